/*
 * Ties the UI to the runtime's hook and the renderer's overlay. Install remembers what it
 * registered with, so that Uninstall, which the destructor also runs, can take it back.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/Runtime.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace Engine::Ui {

UiSystem::~UiSystem() { Uninstall(); }

void UiSystem::Install(Runtime& runtime, Renderer* renderer) {
    // Dropping earlier registrations first lets Install be called again without leaving a second
    // painter behind.
    Uninstall();
    runtime_ = &runtime;
    runtime.SetUiHook(this);
    renderer_ = renderer;
    if (renderer) painterId_ = renderer->AddOverlayPainter([this](DrawList2D& list) { Paint(list); });
}

void UiSystem::Uninstall() {
    if (runtime_) runtime_->SetUiHook(nullptr);
    if (renderer_ && painterId_ != 0) renderer_->RemoveOverlayPainter(painterId_);
    runtime_ = nullptr;
    renderer_ = nullptr;
    painterId_ = 0;
}

void UiSystem::RouteInput() {
    if (EventSystem* es = EventSystem::Current()) es->Process();
}

void UiSystem::Paint(DrawList2D& list) { painter_.Paint(list, UiScreenSize()); }

}  // namespace Engine::Ui
