#include "obstacles/doors/ChangeHeadSystem.h"

#include <cmath>

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "core/StaticData.h"
#include "menus/UI.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"

namespace Pellwick {

std::string IQCounterText(float iq) { return "IQ " + std::to_string(static_cast<long long>(std::round(iq))); }

namespace {
void PlayEffect(const std::vector<Engine::Ref<Engine::GameObject>>& effects, const CharacterView& view) {
    Engine::GameObject* effect = Helper::Random(effects).Get();
    if (!effect || !view.HatPosition) return;
    Engine::Instantiate(*effect, nullptr, view.HatPosition->Position(), Engine::IdentityRotation());
}
}  // namespace

void ChangeHeadSystem::Run() {
    Engine::Ecs::World& world = _filter.GetWorld();
    for (Engine::Ecs::Entity e : _filter) {
        const UpdateAmount request = _filter.Get<UpdateAmount>(e);
        float& iq = _filter.Get<Taken>(e).value;
        iq = std::max(iq + static_cast<float>(request.value), 0.0f);

        if (GameScreen* game = _ui->GameScreen.Get(); game && game->IQCounter) game->IQCounter->SetText(IQCounterText(iq));

        CharacterView* view = _filter.Get<CharacterRef>(e).value.Get();
        if (view) {
            if (!request.skipAnimation) {
                PlayEffect(request.value > 0 ? _staticData->HeadGrowEffect : _staticData->HeadShrinkEffect, *view);
                if (request.value < 0 && !request.skipStumble) view->Stumble();
                view->SetHeadAnimated(iq);
            } else if (!request.dontChangeScale) {
                view->SetHeadNotAnimated(iq);
            }
            if (request.value >= 1 && world.Has<HeadCutted>(e)) {
                if (view->Splittable) view->Splittable->GetGameObject().SetActive(true);
                if (Engine::GameObject* piece = world.Get<HeadCutted>(e).go.Get()) Engine::Destroy(*piece);
                world.Del<HeadCutted>(e);
                if (view->TopHead) view->TopHead->SetActive(true);
            }
        }
        world.Del<UpdateAmount>(e);
        if (iq <= 0.0f) world.Get<MakeDead>(e);
    }
}

}  // namespace Pellwick
