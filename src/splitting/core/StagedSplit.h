#pragma once
// The staged split: the snapshot on the calling thread (MeshSplitterBase::AllocateMemory), the
// compute stage on any one thread (MeshSplitterBase::ComputeSplit), the outcome handed back.
// These helpers run the compute stage on a thread of its own; an engine with a worker pool calls
// ComputeSplit from its pool instead and posts the outcome to its main thread.

#include <functional>
#include <future>

#include "splitting/core/MeshSplitterBase.h"

namespace Orvan::Splitting {

/// Starts splitter.ComputeSplit() on a new thread; the future yields the outcome. The splitter
/// must not be used by anyone else until the future is ready.
std::future<SplitOutcome> ComputeSplitAsync(MeshSplitterBase& splitter);

/// Starts splitter.ComputeSplit() on a new detached thread and calls handBack(outcome) on that
/// thread when done (an engine posts it to its main thread from there).
void ComputeSplitDetached(MeshSplitterBase& splitter, std::function<void(SplitOutcome&&)> handBack);

}  // namespace Orvan::Splitting
