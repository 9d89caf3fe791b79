/*
 * Chooses the pool anew at each call, so a changed override or service slot affects only later
 * work; the fallback pool is made only when both are empty.
 */
#include "splitting/SplitWorkers.h"

#include <memory>

#include "platform/engine/Service.h"
#include "platform/reactive/WorkerPool.h"

namespace Orvan::Splitting {

namespace {
Engine::WorkerPool* g_override = nullptr;
}

Engine::WorkerPool& SplitWorkerPool() {
    if (g_override) return *g_override;
    if (Engine::WorkerPool* service = Engine::Service<Engine::WorkerPool>::Get()) return *service;
    static Engine::WorkerPool own;  // joined at exit; finishes what was queued
    return own;
}

void SetSplitWorkerPool(Engine::WorkerPool* pool) { g_override = pool; }

}  // namespace Orvan::Splitting
