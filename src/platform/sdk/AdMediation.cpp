#include "platform/sdk/AdMediation.h"

#include "platform/engine/Log.h"

namespace Engine::Sdk {

namespace {
const char* SizeName(BannerSize size) {
    switch (size) {
        case BannerSize::Banner: return "BANNER";
        case BannerSize::Large: return "LARGE";
        case BannerSize::Rectangle: return "RECTANGLE";
        case BannerSize::Smart: return "SMART";
    }
    return "BANNER";
}
}  // namespace

AdMediation& AdMediation::Agent() {
    static AdMediation agent;
    return agent;
}

void AdMediation::Record(std::string call) {
    Log::Info("Ads: " + call);
    calls_.push_back(std::move(call));
}

void AdMediation::ValidateIntegration() { Record("validate integration: stand-in SDK, no ad networks"); }

void AdMediation::Init(std::string_view appKey) {
    initialized_ = true;
    Record("init app key " + std::string(appKey));
}

void AdMediation::LoadInterstitial() { Record("load interstitial"); }

void AdMediation::ShowInterstitial() { Record("show interstitial: none ready"); }

void AdMediation::ShowRewardedVideo() { Record("show rewarded video: none available"); }

void AdMediation::LoadBanner(BannerSize size, BannerPosition position) {
    Record(std::string("load banner ") + SizeName(size) + (position == BannerPosition::Bottom ? " BOTTOM" : " TOP"));
}

void AdMediation::DestroyBanner() { Record("destroy banner"); }

void AdMediation::Reset() {
    calls_.clear();
    initialized_ = false;
}

}  // namespace Engine::Sdk
