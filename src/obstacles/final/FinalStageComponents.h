#pragma once
// Content registration of the final stage behaviours (finish, stage, meter board, result views).
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the final stage behaviours (finish, stage, meter board, result views) under their content names.
void RegisterFinalStageComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
