#pragma once
// The slow-worker knob of the test build: with PELLWICK_TEST_WORKER_DELAY_MS set (CTest sets it
// for the tests registered a second time with the suffix "/slow_worker"), every job of the pools
// the fixtures use waits that long before it runs, so a test that cuts shows whether it depends
// on how fast the machine's workers are.
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/reactive/WorkerPool.h"

namespace Pellwick::Testing {

/// The delay PELLWICK_TEST_WORKER_DELAY_MS asks for; zero when unset or not a whole number.
inline std::chrono::milliseconds WorkerDelay() {
    const char* text = std::getenv("PELLWICK_TEST_WORKER_DELAY_MS");
    if (!text || !*text) return std::chrono::milliseconds(0);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? std::chrono::milliseconds(value) : std::chrono::milliseconds(0);
}

/// Gives `pool` the delay of WorkerDelay().
inline void ApplyWorkerDelay(Engine::WorkerPool& pool) { pool.SetJobDelay(WorkerDelay()); }

}  // namespace Pellwick::Testing
