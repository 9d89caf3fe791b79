#pragma once
// The start-up sequence of the outside services and the screen registry (Boot, and every level's
// Game). It shares the Helper namespace with the level loading of core/Helper.h.
namespace Pellwick {
class UI;
}

namespace Pellwick::Helper {

/// The start-up sequence: social SDK, attribution, analytics, screen registry, ad wrapper, in
/// that order. Steps after the first create only what is missing, so it may run at every
/// level start.
void FullInit();
/// The screen registry of the service slot, created from StaticData.UI when the slot is empty
/// or its registry was destroyed with its scene. Null (with an error line) without a template.
UI* InitializeUi();
/// Creates the ad wrapper from StaticData.IronSourceWrapper when its slot is empty.
void InitializeIronSource();
/// Starts the attribution service after a fetch of the remote settings (once per process).
void InitilizeTenjin();
/// Creates the analytics SDK's settings object from StaticData.GameAnalytics and starts the
/// SDK, when its slot is empty.
void InitializeGameAnalytics();

/// Set while the remote-settings fetch before the attribution start is under way.
extern bool _fetchingInProgress;

}  // namespace Pellwick::Helper
