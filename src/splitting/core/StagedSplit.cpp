/*
 * Runs ComputeSplit on a new thread that holds the splitter by reference, so the splitter must
 * outlive the run.
 */
#include "splitting/core/StagedSplit.h"

#include <thread>

#include "splitting/core/LogWrapper.h"

namespace Orvan::Splitting {

std::future<SplitOutcome> ComputeSplitAsync(MeshSplitterBase& splitter) {
    // Destroying the returned future waits for the split, so discarding it makes the call
    // blocking.
    return std::async(std::launch::async, [&splitter] { return splitter.ComputeSplit(); });
}

void ComputeSplitDetached(MeshSplitterBase& splitter, std::function<void(SplitOutcome&&)> handBack) {
    std::thread([&splitter, handBack = std::move(handBack)]() mutable {
        SplitOutcome outcome = splitter.ComputeSplit();
        // Logged before handBack may move the outcome's contents away.
        if (outcome.status == SplitOutcome::Status::Failed) LogWrapper::LogError(outcome.error);
        if (handBack) handBack(std::move(outcome));
    }).detach();
}

}  // namespace Orvan::Splitting
