/*
 * Draws the ads and drives their clock. Open makes one root object in the persistent scene, and
 * Build hangs a banner canvas and a full-screen canvas under it, both with their contents hidden.
 * Each frame Update first advances AdMediation, then Show copies its state to the objects. Presses
 * go the other way, from a button to a Press method of the agent, and their effect is seen when
 * Show next reads the state. The overlay decides nothing about the ads itself; it remembers only
 * what the countdown last showed.
 */
#include "platform/sdk/AdOverlay.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine::Sdk {

namespace {

using Ui::RectTransform;

// A function-local static is built on first use, so it does not depend on the order in which other
// statics are initialised.
Ref<AdOverlay>& Live() {
    static Ref<AdOverlay> overlay;
    return overlay;
}

// Above every canvas of the game.
constexpr std::int32_t kBannerSortOrder = 29000;
// Higher than the banner's, because Show leaves a loaded banner active while a full-screen ad is
// up.
constexpr std::int32_t kFullScreenSortOrder = 30000;

constexpr Color kBackdrop{0.063f, 0.078f, 0.094f, 1.0f};
constexpr Color kPicture{1.0f, 0.62f, 0.106f, 1.0f};
constexpr Color kBannerColor{0.176f, 0.424f, 0.875f, 1.0f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.08f, 0.09f, 0.11f, 1.0f};

GameObject& Element(Scene& scene, GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject& go = scene.CreateGameObject(name, &parent.GetTransform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return go;
}

// Anchors on opposite corners with a zero size delta make the element fill its parent and follow
// its size.
GameObject& Stretched(Scene& scene, GameObject& parent, const char* name) {
    return Element(scene, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Ui::Text& Label(GameObject& go, std::string text, float size, const Color& color, Ui::TextAlignH align) {
    Ui::Text& label = go.AddComponent<Ui::Text>();
    label.text = std::move(text);
    label.fontSize = size;
    label.color = color;
    label.bold = true;
    label.alignment = align;
    label.verticalAlignment = Ui::TextAlignV::Middle;
    return label;
}

Ui::Image& Panel(GameObject& go, const Color& color, float cornerRadius) {
    Ui::Image& image = go.AddComponent<Ui::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

// The method pointer is captured by value and the agent looked up at each press, so the button
// holds no reference to either.
void OnClick(GameObject& go, void (AdMediation::*press)()) {
    go.AddComponent<Ui::Button>().onClick.AddListener([press] { (AdMediation::Agent().*press)(); });
}

}  // namespace

// Does nothing while an overlay is live, so repeated calls keep a single one, and nothing without
// a SceneManager, where there is no scene to build in.
void AdOverlay::Open() {
    if (!SceneManager::HasInstance() || Live().Get()) return;
    Scene& scene = SceneManager::Instance().PersistentScene();
    GameObject& root = scene.CreateGameObject("AdNetwork");
    AdOverlay& overlay = root.AddComponent<AdOverlay>();
    Live() = Ref<AdOverlay>(&overlay);
    overlay.Build();
}

// Both canvases are children of the root, so destroying it removes the whole overlay. The
// reference is reset even when there is nothing to destroy, so a later Open builds afresh.
void AdOverlay::Close() {
    if (AdOverlay* overlay = Live().Get(); overlay && SceneManager::HasInstance()) {
        SceneManager::Instance().DestroyImmediate(overlay->GetGameObject());
    }
    Live().Reset();
}

AdOverlay* AdOverlay::Current() { return Live().Get(); }

// The banner is 320 x 50 units of 1/160 inch: at 160 dpi that is 320 x 50 pixels, at 480 dpi 960 x
// 150.
Vector2 AdOverlay::BannerPixels(float dpi) {
    const float pixelsPerUnit = dpi / 160.0f;
    return {320.0f * pixelsPerUnit, 50.0f * pixelsPerUnit};
}

void AdOverlay::Build() {
    Scene& scene = *GetGameObject().GetScene();
    GameObject& root = GetGameObject();

    // The banner canvas counts in pixels, as the network sizes its banner.
    GameObject& bannerCanvas = scene.CreateGameObject("AdBannerCanvas", &root.GetTransform());
    bannerCanvas.AddComponent<RectTransform>();
    Ui::Canvas& pixels = bannerCanvas.AddComponent<Ui::Canvas>();
    pixels.sortOrder = kBannerSortOrder;
    pixels.scaleMode = Ui::CanvasScaleMode::ConstantPixelSize;
    pixels.scaleFactor = 1.0f;
    // 160 dpi gives a starting size of 320 x 50; Show sets the real one from the screen's dpi once
    // the banner is shown.
    GameObject& banner = Element(scene, bannerCanvas, "Banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, BannerPixels(160));
    Panel(banner, kBannerColor, 0);
    OnClick(banner, &AdMediation::PressBanner);
    Label(Stretched(scene, banner, "Text"), "Test ad  |  320 x 50", 20, kWhite, Ui::TextAlignH::Center);
    banner.SetActive(false);
    banner_ = Ref<GameObject>(&banner);
    bannerRect_ = Ref<RectTransform>(banner.GetComponent<RectTransform>());

    // Sets no scale mode, so the sizes below are in the canvas's default units, not the raw pixels
    // of the banner canvas.
    GameObject& fullScreen = scene.CreateGameObject("AdFullScreenCanvas", &root.GetTransform());
    fullScreen.AddComponent<RectTransform>();
    fullScreen.AddComponent<Ui::Canvas>().sortOrder = kFullScreenSortOrder;
    // The backdrop takes every press that misses the controls, so none reaches the game.
    Panel(Stretched(scene, fullScreen, "Backdrop"), kBackdrop, 0);
    Label(Element(scene, fullScreen, "Title", {0, 1}, {0, 1}, {0, 1}, {48, -40}, {620, 110}), "Advertisement", 56, kWhite,
          Ui::TextAlignH::Left);
    GameObject& picture = Element(scene, fullScreen, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {880, 1240});
    Panel(picture, kPicture, 40);
    OnClick(picture, &AdMediation::PressFullScreenAd);
    Label(Stretched(scene, picture, "Text"), "Sample ad\n\nyour game here", 88, kInk, Ui::TextAlignH::Center);
    Ui::Text& countdown = Label(Element(scene, fullScreen, "Countdown", {1, 1}, {1, 1}, {1, 1}, {-190, -40}, {520, 110}), "",
                                52, kWhite, Ui::TextAlignH::Right);
    GameObject& close = Element(scene, fullScreen, "Close", {1, 1}, {1, 1}, {1, 1}, {-40, -35}, {120, 120});
    Panel(close, kWhite, 60);
    OnClick(close, &AdMediation::PressClose);
    Label(Stretched(scene, close, "Text"), "X", 64, kInk, Ui::TextAlignH::Center);
    // Hidden as a whole until Show finds an ad; the references kept below are what Show uses to
    // reach the parts that change.
    fullScreen.SetActive(false);
    fullScreen_ = Ref<GameObject>(&fullScreen);
    closeControl_ = Ref<GameObject>(&close);
    countdown_ = Ref<Ui::Text>(&countdown);
}

void AdOverlay::Update() {
    // The clock moves before Show, so an ad that starts or ends in this Update appears or
    // disappears in the same frame.
    AdMediation::Agent().Update(Time::UnscaledGameTime());
    Show();
}

void AdOverlay::Show() {
    const AdMediation& ads = AdMediation::Agent();
    if (GameObject* banner = banner_.Get()) {
        banner->SetActive(ads.BannerShown());
        if (RectTransform* rect = bannerRect_.Get(); rect && ads.BannerShown()) {
            // Size and position are set again each frame while the banner is up, so a change of
            // dpi or safe area is followed. The safe area's y lifts the banner off the bottom
            // edge.
            rect->sizeDelta = BannerPixels(Screen::Dpi());
            rect->anchoredPosition = {0, Screen::SafeArea().y};
        }
    }
    GameObject* fullScreen = fullScreen_.Get();
    if (!fullScreen) return;
    const FullScreenAd showing = ads.Showing();
    fullScreen->SetActive(showing != FullScreenAd::None);
    if (showing == FullScreenAd::None) {
        // CountdownSeconds is never negative, so -1 matches no count and the next ad writes its
        // text even if it starts at the number the last one ended on.
        shownCountdown_ = -1;
        return;
    }
    if (GameObject* close = closeControl_.Get()) close->SetActive(ads.CloseOffered());
    const int seconds = ads.CountdownSeconds();
    // The text is set only when it changes, about once a second. The grant is compared as well
    // because the count can reach 0 a frame before the reward step runs, and the text must still
    // change then.
    if (seconds == shownCountdown_ && ads.RewardGranted() == shownGranted_) return;
    shownCountdown_ = seconds;
    shownGranted_ = ads.RewardGranted();
    if (Ui::Text* countdown = countdown_.Get()) {
        if (showing == FullScreenAd::Rewarded) {
            countdown->SetText(shownGranted_ ? "Reward granted" : "Reward in " + std::to_string(seconds));
        } else {
            // At 0 the text goes empty, just as the close control takes over.
            countdown->SetText(seconds > 0 ? "Close in " + std::to_string(seconds) : "");
        }
    }
}

}  // namespace Engine::Sdk
