/*
 * Animates the award of a win as a small state machine driven by Update. Play resets everything
 * and arms the flight, Update waits out Delay, fixes both end points and then moves each coin by
 * its own clock, and Finish writes the full award. The punch of the counter has its own age,
 * separate from the flight, so the last coin's punch can run out after the flight has ended.
 * Disabling the component ends both at once.
 */
#include "menus/CoinFlight.h"

#include <cmath>

#include "core/Sounds.h"
#include "menus/Screen.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Pellwick {

namespace {
constexpr float kPunchTime = 0.25f;
constexpr float kPunchSize = 0.22f;

// Smooth step: 0, 0.5 and 1 map to themselves, and the slope is zero at both ends, so coins start
// and stop gently.
float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

void CoinFlight::Play(std::int32_t amount) {
    // Clears any earlier flight before the amount is checked, so Play with 0 also serves to stop
    // and hide coins still in the air.
    for (const auto& coin : Coins) {
        if (coin) coin->GetGameObject().SetActive(false);
    }
    _playing = false;
    _counting = false;
    _landed = 0;
    _elapsed = 0.0f;
    _amount = amount;
    if (amount <= 0) return;
    if (Coins.empty() || !From || !To) {
        Engine::Log::Error("CoinFlight: Coins, From or To is not set; no coins fly to the balance", this);
        return;
    }
    _playing = true;
}

void CoinFlight::Place(Engine::Ui::RectTransform& coin, const Engine::Vector2& pixel) const {
    // The coin's frame maps its parent's space to pixels: move its centre onto `pixel`.
    const Engine::Ui::RectFrame frame = coin.ComputeFrame();
    // The floor keeps the division below finite when the frame is scaled to zero on an axis.
    const Engine::Vector2 scale = glm::max(glm::abs(frame.scale), Engine::Vector2(1e-6f));
    coin.anchoredPosition += (pixel - frame.offset) / scale - frame.local.Center();
}

void CoinFlight::Update() {
    const float dt = Engine::Time::DeltaTime();
    if (_punchAge >= 0.0f && To) {
        _punchAge += dt;
        // Half a sine wave: the scale rises from 1 to 1.22 at 0.125 s and is set back to exactly 1
        // once 0.25 s have passed.
        const float k = _punchAge < kPunchTime ? std::sin(_punchAge / kPunchTime * 3.14159265f) * kPunchSize : 0.0f;
        To->GetTransform().SetLocalScale({1.0f + k, 1.0f + k, 1.0f});
        if (_punchAge >= kPunchTime) _punchAge = -1.0f;
    }
    if (!_playing) return;
    if (!From || !To) {
        Finish();
        return;
    }
    _elapsed += dt;
    const float flown = _elapsed - Delay;
    if (flown < 0.0f) return;
    if (!_counting) {
        // The end points are read once, in pixels, when the delay is over, and stay fixed for the
        // whole flight.
        _counting = true;
        _from = From->ScreenRect().Center();
        _to = To->ScreenRect().Center();
        if (Counter) Counter->text = FormatNumber("<sprite=0>{0}", 0);
    }
    const std::size_t count = Coins.size();
    const float pixelsPerUnit = From->ComputeFrame().scale.y;
    for (std::size_t i = 0; i < count; ++i) {
        Engine::Ui::RectTransform* coin = Coins[i].Get();
        if (!coin || i < _landed) continue;
        // Each coin's progress from 0 to 1. With the default values coin 2 leaves 0.18 s after the
        // first and lands at 0.83 s.
        const float t = (flown - Stagger * static_cast<float>(i)) / FlightTime;
        if (t < 0.0f) break;
        if (t >= 1.0f) {
            coin->GetGameObject().SetActive(false);
            ++_landed;
            if (Counter) {
                // Multiplied in 64 bits before dividing, so a large award does not overflow. An
                // award of 100 over 8 coins shows 12, 25, 37 and so on, and exactly 100 at the
                // eighth.
                const long long share = static_cast<long long>(_amount) * static_cast<long long>(_landed) / static_cast<long long>(count);
                Counter->text = FormatNumber("<sprite=0>{0}", share);
            }
            _punchAge = 0.0f;
            Engine::Audio::PlayEffect(Sounds::CollectableTaken);
            continue;
        }
        coin->GetGameObject().SetActive(true);
        // A curve through a scatter point around the card: out first, then into the counter.
        const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const Engine::Vector2 scatter = _from + Engine::Vector2(std::cos(angle), std::sin(angle)) * BurstRadius * pixelsPerUnit;
        const float e = EaseInOut(t);
        // A quadratic Bezier curve: the scatter point pulls the path outwards but is not passed
        // through. Halfway, the weights are 0.25, 0.5 and 0.25.
        const Engine::Vector2 p = (1 - e) * (1 - e) * _from + 2 * (1 - e) * e * scatter + e * e * _to;
        Place(*coin, p);
        // Grows from 0.4 to full size in the first fifth of the flight, then shrinks to 0.65 on
        // arrival; both parts give 1 at t = 0.2.
        const float size = t < 0.2f ? 0.4f + 3.0f * t : 1.0f - 0.35f * (t - 0.2f) / 0.8f;
        coin->GetTransform().SetLocalScale({size, size, 1.0f});
    }
    if (_landed >= count) Finish();
}

void CoinFlight::Finish() {
    _playing = false;
    if (Counter && _counting) Counter->text = FormatNumber("<sprite=0>{0}", _amount);
}

void CoinFlight::OnDisable() {
    for (const auto& coin : Coins) {
        if (coin) coin->GetGameObject().SetActive(false);
    }
    // Cut short in mid-flight, the counter jumps to the full award; if no coin has left yet,
    // Finish leaves its text alone.
    if (_playing) Finish();
    _punchAge = -1.0f;
    // Update may have been stopped in the middle of a punch, so the scale is put back here.
    if (To) To->GetTransform().SetLocalScale({1, 1, 1});
}

void CoinFlight::DescribeFields(Engine::FieldVisitor& v) {
    v("Coins", Coins);
    v("From", From);
    v("To", To);
    v("Counter", Counter);
    v("Delay", Delay);
    v("FlightTime", FlightTime);
    v("Stagger", Stagger);
    v("BurstRadius", BurstRadius);
}

}  // namespace Pellwick
