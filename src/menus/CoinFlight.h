#pragma once
// Coins that burst from the reward card on a win and fly, one after another, into the balance
// counter, which punches and counts up to the award as they land. The coins are made with the
// screen and reused: a win moves them, it creates nothing.
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Pellwick {

class CoinFlight final : public Engine::Behaviour {
    ENGINE_COMPONENT(CoinFlight)
public:
    /// The coin images, hidden while they rest; each flies once per win.
    std::vector<Engine::Ref<Engine::Ui::RectTransform>> Coins;
    /// Where they burst from (the reward card) and where they land (the balance counter).
    Engine::Ref<Engine::Ui::RectTransform> From;
    Engine::Ref<Engine::Ui::RectTransform> To;
    /// Counts "<sprite=0>{0}" up to the award as the coins land.
    Engine::Ref<Engine::Ui::Text> Counter;
    /// Seconds from Play to the first coin (the screen fading in), of one coin's flight, and between two coins.
    float Delay = 1.0f;
    float FlightTime = 0.65f;
    float Stagger = 0.09f;
    /// How far the coins scatter from the card before they turn to the counter, canvas units.
    float BurstRadius = 260.0f;

    /// Starts the flight of `amount` (no coins fly for 0 or less); the counter stays as it is until the first coin leaves.
    void Play(std::int32_t amount);
    /// Coins in the air or yet to leave.
    bool Flying() const { return _playing; }
    /// Coins landed in this flight.
    std::size_t Landed() const { return _landed; }

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Place(Engine::Ui::RectTransform& coin, const Engine::Vector2& pixel) const;
    void Finish();

    bool _playing = false;
    bool _counting = false;
    std::int32_t _amount = 0;
    std::size_t _landed = 0;
    float _elapsed = 0.0f;
    float _punchAge = -1.0f;
    Engine::Vector2 _from{0}, _to{0};
};

}  // namespace Pellwick
