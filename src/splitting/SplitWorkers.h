#pragma once
// The worker pool that runs split geometry and convex-collider bakes. Results come back only by
// posting to the main thread's queue captured when the work started.

namespace Engine {
class WorkerPool;
}

namespace Orvan::Splitting {

/// The pool to use: the one given to SetSplitWorkerPool, else the one in the WorkerPool service
/// slot, else a pool the library makes on first use (hardware threads - 1). Main thread.
Engine::WorkerPool& SplitWorkerPool();

/// Makes splits and bakes started from now on run on `pool` (null: back to the default choice).
/// The pool must outlive the work submitted to it. Main thread.
void SetSplitWorkerPool(Engine::WorkerPool* pool);

}  // namespace Orvan::Splitting
