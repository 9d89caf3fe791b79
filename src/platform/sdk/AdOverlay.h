#pragma once
// What the stand-in ad network puts on screen, above everything the game draws: the full-screen
// ad (an interstitial or a rewarded video: "Advertisement", a picture, a countdown and a close
// control; it takes every press, so nothing reaches the game below) and the banner, a strip of the
// standard 320 x 50 density-independent units at the bottom of the safe area. One object kept
// across scene loads; its update drives the network's clock (unscaled game time, so headless runs
// repeat frame by frame) and shows what the network says is on screen.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace Engine::Ui {
class RectTransform;
class Text;
}  // namespace Engine::Ui

namespace Engine::Sdk {

class AdOverlay final : public Behaviour {
    ENGINE_COMPONENT(AdOverlay)
public:
    /// Builds the overlay in the scene of objects kept across loads; nothing without a running
    /// scene manager (the network then waits for Update calls of its own), nothing when one exists.
    static void Open();
    /// Destroys the overlay now, if there is one.
    static void Close();
    /// The overlay, or null.
    static AdOverlay* Current();

    /// The banner strip's size in pixels for a screen density.
    static Vector2 BannerPixels(float dpi);

protected:
    void Update() override;

private:
    void Build();
    void Show();

    Ref<GameObject> fullScreen_;
    Ref<GameObject> closeControl_;
    Ref<Ui::Text> countdown_;
    Ref<GameObject> banner_;
    Ref<Ui::RectTransform> bannerRect_;
    int shownCountdown_ = -1;
    bool shownGranted_ = false;
};

}  // namespace Engine::Sdk
