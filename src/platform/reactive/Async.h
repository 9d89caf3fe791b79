#pragma once

#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/Single.h"
#include "platform/reactive/WorkerPool.h"

#include <exception>
#include <type_traits>
#include <utility>

namespace Engine {

/// Runs `work()` on a worker of `pool` and returns its result as a Single whose subscribers are
/// told on their own contexts (by default the main thread that subscribes). A `work` that throws
/// settles the Single with the exception's message. When the pool refuses the job (shut down) the
/// Single fails with "worker pool is shut down".
template <class Work>
auto RunAsync(WorkerPool& pool, Work work) -> Single<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    SingleSource<Result> source;
    Single<Result> single = source.GetSingle();
    const bool accepted = pool.Submit([source, work = std::move(work)]() mutable {
        try {
            source.SetValue(work());
        } catch (const std::exception& error) {
            source.SetError(error.what());
        } catch (...) {
            source.SetError("unknown exception");
        }
    });
    if (!accepted) {
        source.SetError("worker pool is shut down");
    }
    return single;
}

} // namespace Engine
