#pragma once
// Waiting routines: C++20 coroutines that do a step, wait, and go on.
//
//     Routine Blink(Renderer& r) {
//         for (int i = 0; i < 3; ++i) {
//             r.SetVisible(false);
//             co_await WaitSeconds(0.1);
//             r.SetVisible(true);
//             co_await NextFrame();
//         }
//         co_await FadeOut(r);   // a nested routine: runs here, this one goes on when it ends
//     }
//     StartRoutine(Blink(renderer));  // inside a Behaviour; RoutineRunner::Start elsewhere
//
// A routine does nothing until it is started; starting it runs its first step at once, up to its
// first wait. Waits end in step 4 of a later frame (never the frame they began in, even for zero
// seconds), when their condition holds. Routines whose waits end in the same frame resume in the
// order they were started.
//
// Lifetime: a coroutine's parameters are copied into it, but a lambda's captures are not; write
// routines as functions or member functions, not as capturing lambdas called in place.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Engine {

/// Names one started routine; a zero id names none. Reads as not running once the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool IsNull() const { return id == 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace Detail {

enum class RoutineWait : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until, Routine };

/// What a started routine (with all the routines nested in it) is doing; lives in its outermost
/// coroutine.
struct RoutineState {
    /// The innermost coroutine, the one to resume.
    std::coroutine_handle<> current;
    RoutineWait wait = RoutineWait::None;
    /// Frame in which the wait began; it ends in a later one.
    std::uint64_t waitFrame = 0;
    /// GameSeconds / RealSeconds: the time to reach.
    double waitUntil = 0.0;
    /// Routine: the routine waited for.
    std::uint64_t waitRoutine = 0;
    /// Until: the condition.
    std::function<bool()> predicate;
    /// Set when a step threw; the routine then ends.
    bool failed = false;
    std::string failure;
};

/// Records a wait from the current frame and time (Time.h).
void BeginWait(RoutineState& state, RoutineWait wait, double seconds, std::uint64_t routine);

struct NestedAwaiter;

}  // namespace Detail

/// The return type of a routine function. Owns its coroutine until it is started or awaited.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        /// The outermost routine's state, shared by every routine nested in it.
        Detail::RoutineState* state = nullptr;
        /// Used when this coroutine is the outermost one.
        Detail::RoutineState ownState;
        /// The routine that awaits this one, when nested.
        std::coroutine_handle<> continuation;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        /// Coroutine frames live in kept blocks (BlockPool.h): a door or gate that starts a routine
        /// takes nothing from the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    /// False for a default or moved-from routine.
    explicit operator bool() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    friend struct Detail::NestedAwaiter;
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace Detail {
struct NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.handle_; }
    std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept;
    void await_resume() const noexcept {}
};

struct WaitAwaiter {
    RoutineWait wait;
    double seconds = 0.0;
    std::uint64_t routine = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) { BeginWait(*self.promise().state, wait, seconds, routine); }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) {
        self.promise().state->predicate = std::move(predicate);
        BeginWait(*self.promise().state, RoutineWait::Until, 0.0, 0);
    }
    void await_resume() const noexcept {}
};
}  // namespace Detail

/// Awaiting a routine runs it nested: its first step at once, and the awaiting routine goes on right
/// after it ends (in the same frame). Stopping the outer routine stops the nested one.
inline Detail::NestedAwaiter operator co_await(Routine&& routine) noexcept { return {std::move(routine)}; }

/// Waits until the next frame.
inline Detail::WaitAwaiter NextFrame() { return {Detail::RoutineWait::NextFrame}; }
/// Waits `seconds` of game time (scaled by the time scale). 0 or less waits one frame.
inline Detail::WaitAwaiter WaitSeconds(double seconds) { return {Detail::RoutineWait::GameSeconds, seconds}; }
/// Waits `seconds` of real time, whatever the time scale.
inline Detail::WaitAwaiter WaitRealSeconds(double seconds) { return {Detail::RoutineWait::RealSeconds, seconds}; }
/// Waits until `predicate` returns true; it is asked once a frame, from the next frame on.
inline Detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }
/// Waits until the started routine `routine` has ended (or stopped); a null handle waits one frame.
inline Detail::WaitAwaiter WaitFor(RoutineHandle routine) { return {Detail::RoutineWait::Routine, 0.0, routine.id}; }

}  // namespace Engine
