/*
 * Runs started routines across frames, with one entry per routine in start order. Start takes over
 * the coroutine and runs its first step; its waits are recorded in the RoutineState of the
 * outermost coroutine, and ResumeDue later checks them and steps the routines that are due. Nested
 * routines share that state, whose `current` handle names the innermost coroutine to resume. A
 * step can re-enter the scheduler to start or stop routines, so a finished entry is emptied at
 * once but erased only when passDepth_ is back at zero.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/reactive/BlockPool.h"

namespace Engine {

namespace {
RoutineScheduler* theScheduler = nullptr;
}

void* Routine::promise_type::operator new(std::size_t size) { return TakeBlock(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { GiveBlock(frame, size); }

// The coroutine side.

void Detail::BeginWait(RoutineState& state, RoutineWait wait, double seconds, std::uint64_t routine) {
    if (!(seconds > 0.0)) seconds = 0.0;  // also NaN
    state.wait = wait;
    state.waitFrame = Time::FrameCount();
    state.waitRoutine = routine;
    if (wait == RoutineWait::GameSeconds) state.waitUntil = Time::GameTime() + seconds;
    if (wait == RoutineWait::RealSeconds) state.waitUntil = Time::RealTimeSinceStartup() + seconds;
    // Drops the previous condition together with whatever it captured.
    if (wait != RoutineWait::Until) state.predicate = nullptr;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    // A nested routine that ended normally passes control straight to its parent, within the same
    // step. After a failure the parent must not go on, so control returns to Step, which sees
    // `failed`.
    if (promise.continuation && !promise.state->failed) {
        promise.state->current = promise.continuation;
        return promise.continuation;
    }
    // The outermost routine ended (or a step threw): back to whoever resumed it.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    if (!state) return;
    try {
        // Rethrown only to learn its type; the text is kept in the shared state because Step logs
        // it after resume() returns.
        throw;
    } catch (const std::exception& error) {
        state->failure = error.what();
    } catch (...) {
        state->failure = "unknown exception";
    }
    state->failed = true;
}

std::coroutine_handle<> Detail::NestedAwaiter::await_suspend(Routine::Handle parent) noexcept {
    Routine::Handle nested = child.handle_;
    RoutineState* state = parent.promise().state;
    // Sharing the outer state lets a wait or failure at any depth reach the one entry the
    // scheduler knows. Returning `nested` runs its first step at once.
    nested.promise().state = state;
    nested.promise().continuation = parent;
    state->current = nested;
    state->wait = RoutineWait::None;
    return nested;
}

// The scheduler.

RoutineScheduler::RoutineScheduler() {
    assert(theScheduler == nullptr && "one RoutineScheduler at a time");
    theScheduler = this;
    entries_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    // Runs while theScheduler is still set, because locals destroyed here may call Instance().
    StopEverything();
    if (theScheduler == this) theScheduler = nullptr;
}

RoutineScheduler& RoutineScheduler::Instance() {
    assert(theScheduler != nullptr && "no RoutineScheduler");
    return *theScheduler;
}

bool RoutineScheduler::HasInstance() { return theScheduler != nullptr; }

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    if (!routine) {
        Log::Error("cannot start an empty routine", owner);
        return {};
    }
    if (owner && !owner->GetGameObject().ActiveInHierarchy()) {
        Log::Error("cannot start a routine: the object is not active", owner);
        return {};  // `routine` is destroyed unrun
    }
    // From here the entry owns the coroutine, and Finish destroys it.
    Routine::Handle root = routine.Release();
    root.promise().state = &root.promise().ownState;
    root.promise().ownState.current = root;
    const std::uint64_t id = nextId_++;
    entries_.push_back(Entry{root, owner, id, owner == nullptr});
    if (owner) ++owner->routineCount_;
    ++live_;
    Step(entries_.size() - 1);
    Compact();
    // The routine may have ended in its first step; the id then simply reads as not running.
    return {id};
}

void RoutineScheduler::Step(std::size_t index) {
    Routine::Handle root = entries_[index].root;
    Detail::RoutineState& state = *root.promise().state;
    entries_[index].running = true;
    state.wait = Detail::RoutineWait::None;
    // Keeps Compact from shifting entries while `index` is in use, including calls made from
    // inside the step.
    ++passDepth_;
    state.current.resume();
    --passDepth_;
    // The step may have started routines: the vector may have moved.
    Entry& entry = entries_[index];
    entry.running = false;
    // Checked first: when a nested routine throws, the root is still suspended at its co_await and
    // not done().
    if (state.failed) {
        Log::Error("routine stopped by an exception: " + state.failure, entry.owner);
        Finish(index);
    } else if (root.done() || entry.stopRequested) {
        Finish(index);
    }
}

bool RoutineScheduler::IsDue(const Entry& entry, std::uint64_t frame, double gameTime, double realTime) const {
    const Detail::RoutineState& state = *entry.root.promise().state;
    // A wait begun in frame 10 can end in frame 11 at the earliest, even for zero seconds.
    if (frame <= state.waitFrame) return false;
    switch (state.wait) {
        case Detail::RoutineWait::None:
        case Detail::RoutineWait::NextFrame: return true;
        case Detail::RoutineWait::GameSeconds: return gameTime + Time::kTolerance >= state.waitUntil;
        case Detail::RoutineWait::RealSeconds: return realTime + Time::kTolerance >= state.waitUntil;
        case Detail::RoutineWait::Until: return !state.predicate || state.predicate();
        // Entries are visited in start order, so a waiter can go on in the same pass if the
        // awaited routine was started before it and ended earlier in that pass; otherwise it
        // notices on the next one.
        case Detail::RoutineWait::Routine: return !IsRunning({state.waitRoutine});
    }
    return true;
}

void RoutineScheduler::ResumeDue(std::uint64_t frame, double gameTime, double realTime) {
    // Routines started during the pass ran their first step already and wait for a later frame.
    ++passDepth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        // An earlier routine in this pass may have finished or stopped this one.
        if (!entry.root || entry.running || entry.stopRequested) continue;
        // An inactive owner ends the routine rather than pausing it; activating the object again
        // does not bring it back.
        if (entry.owner && !entry.owner->GetGameObject().ActiveInHierarchy()) {
            Finish(i);
            continue;
        }
        bool due = false;
        try {
            // A condition runs outside the coroutine, so its exception never reaches
            // unhandled_exception and has to be caught here.
            due = IsDue(entry, frame, gameTime, realTime);
        } catch (const std::exception& error) {
            Log::Error(std::string("routine stopped by an exception in its wait condition: ") + error.what(), entry.owner);
            Finish(i);
            continue;
        }
        if (due) Step(i);
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::RequestStop(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.running) {
        Finish(index);
        return;
    }
    // Destroying a coroutine that is executing is undefined: it goes when its step returns. Its owner
    // may be gone by then, so it is let go of now.
    entry.stopRequested = true;
    // The count drops now, and the null owner keeps Finish from lowering it a second time.
    if (entry.owner) --entry.owner->routineCount_;
    entry.owner = nullptr;
}

void RoutineScheduler::Finish(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.root) return;
    Routine::Handle root = entry.root;
    // Cleared before destroy() so that a re-entrant call finds the entry already finished.
    // Destroying the root also destroys its nested routines, as each awaiting frame holds its
    // child.
    entry.root = {};
    if (entry.owner) --entry.owner->routineCount_;
    entry.owner = nullptr;
    --live_;
    dirty_ = true;
    // Last: the coroutine's locals are destroyed here and may call back into the scheduler.
    root.destroy();
}

void RoutineScheduler::Compact() {
    // Loops and steps hold indices into the list; it is compacted only when none is under way.
    if (!dirty_ || passDepth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.root; });
    dirty_ = false;
}

std::size_t RoutineScheduler::IndexOf(std::uint64_t id) const {
    // Entries stay in start order, so ids are ascending.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t value) { return e.id < value; });
    // A finished entry can still be found until it is compacted, so callers must check `root` as
    // well.
    return it != entries_.end() && it->id == id ? static_cast<std::size_t>(it - entries_.begin()) : entries_.size();
}

bool RoutineScheduler::Stop(RoutineHandle routine, const Behaviour* owner) {
    const std::size_t index = IndexOf(routine.id);
    if (index == entries_.size()) return false;
    const Entry& entry = entries_[index];
    if (!entry.root || entry.stopRequested) return false;
    // An owner can stop only its own routines, and a null owner only those started without one.
    if (owner ? entry.owner != owner : !entry.global) return false;
    RequestStop(index);
    Compact();
    return true;
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // routineCount_ spares a scan of the list for a Behaviour with nothing running.
    if (owner && owner->routineCount_ == 0) return;
    ++passDepth_;
    // The size is read again each time because locals destroyed by a stop may start routines,
    // which are appended and then visited too.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (!entry.root || entry.stopRequested) continue;
        if (owner ? entry.owner == owner : entry.global) RequestStop(i);
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::StopEverything() {
    ++passDepth_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // A routine in the middle of its step is only marked here; Step finishes it on return.
        if (entries_[i].root && !entries_[i].stopRequested) RequestStop(i);
    }
    --passDepth_;
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
    const std::size_t index = IndexOf(routine.id);
    // A routine asked to stop counts as ended even while its last step is still executing.
    return index < entries_.size() && entries_[index].root && !entries_[index].stopRequested;
}

}  // namespace Engine
