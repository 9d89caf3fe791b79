#include "platform/engine/Behaviour.h"

#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

Behaviour::~Behaviour() {
    // Normally already done by OnDestroyed; this covers objects freed without the destroy hooks.
    StopAllRoutines();
}

void Behaviour::OnActivated() {
    OnEnable();
    if (!started_ && !startQueued_) {
        startQueued_ = true;
        SceneManager::Instance().QueueStart(*this);
    }
    if (SceneManager::HasInstance()) SceneManager::Instance().RefreshRunning(*this);
}

void Behaviour::OnDeactivated() {
    OnDisable();
    if (SceneManager::HasInstance()) SceneManager::Instance().RefreshRunning(*this);
}

void Behaviour::OnDestroyed() {
    // A behaviour that never woke (a template, a failed load) gets no OnDestroy either.
    if (awoken_) OnDestroy();
    StopAllRoutines();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return RoutineScheduler::Instance().Start(std::move(routine), this);
}

bool Behaviour::StopRoutine(RoutineHandle routine) {
    return RoutineScheduler::HasInstance() && RoutineScheduler::Instance().Stop(routine, this);
}

void Behaviour::StopAllRoutines() {
    if (routineCount_ > 0 && RoutineScheduler::HasInstance()) RoutineScheduler::Instance().StopAll(this);
}

}  // namespace Engine
