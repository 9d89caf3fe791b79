#pragma once

#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/Subscription.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {

template <class T>
struct SingleState {
    struct Subscriber {
        std::shared_ptr<DisposeFlag> flag;
        SyncContext context;
        std::function<void(const T&)> onValue;
        std::function<void(const std::string&)> onError;
        std::function<void()> onCompleted;
    };

    std::mutex mutex;
    std::optional<T> value;           ///< written once, under the mutex, then only read
    std::optional<std::string> error; ///< likewise
    std::vector<std::shared_ptr<Subscriber>> subscribers;

    [[nodiscard]] bool SettledLocked() const { return value.has_value() || error.has_value(); }

    /// Runs one subscriber's callbacks unless it was disposed meanwhile; the result is final by now.
    static void Deliver(const std::shared_ptr<SingleState>& state, Subscriber& subscriber)
    {
        if (!subscriber.flag->TrySet()) {
            return; // disposed meanwhile
        }
        // Moved out so that captures are released once delivered, whatever the callbacks hold.
        auto onValue = std::move(subscriber.onValue);
        auto onError = std::move(subscriber.onError);
        auto onCompleted = std::move(subscriber.onCompleted);
        if (state->value.has_value()) {
            if (onValue) {
                onValue(*state->value);
            }
            if (onCompleted) {
                onCompleted();
            }
        } else if (onError) {
            onError(*state->error);
        }
    }

    /// Hands a subscriber its delivery: posted to its context, or inline when it has none.
    static void Dispatch(const std::shared_ptr<SingleState>& state, std::shared_ptr<Subscriber> subscriber)
    {
        if (subscriber->context.IsEmpty()) {
            Deliver(state, *subscriber);
            return;
        }
        SyncContext context = subscriber->context;
        if (!context.Post([state, subscriber] { Deliver(state, *subscriber); })) {
            subscriber->flag->Set(); // the queue is gone: nobody will ever be told
        }
    }
};

} // namespace Detail

/// The subscriber side of a one-shot asynchronous result: exactly one value then completion, or
/// one error (no completion), or nothing if the producer never settles.
///
/// Deliveries run through the SyncContext recorded at Subscribe() (by default the subscribing
/// thread's current main-thread queue), so they happen in a later Drain() on the main thread, also
/// when the result was already there at Subscribe(). A subscriber with no context (no current
/// queue, none given) is called inline: by the thread that settles the result, or at once inside
/// Subscribe() if it is already settled. Disposing the subscription before its delivery runs stops
/// it. Copies of a Single share one result; a default-constructed Single never delivers.
template <class T>
class Single {
public:
    using ValueHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const std::string&)>;
    using CompletedHandler = std::function<void()>;

    Single() = default;

    /// A Single that already holds `value`.
    [[nodiscard]] static Single Just(T value);
    /// A Single that already failed with `message`.
    [[nodiscard]] static Single Fail(std::string message);

    /// Subscribes with the calling thread's current main-thread queue as the delivery context.
    Subscription Subscribe(ValueHandler onValue, ErrorHandler onError = {}, CompletedHandler onCompleted = {}) const
    {
        return SubscribeOn(MainThreadQueue::Current(), std::move(onValue), std::move(onError), std::move(onCompleted));
    }
    /// Subscribes with deliveries posted to `context` (empty: inline, see above).
    Subscription SubscribeOn(SyncContext context, ValueHandler onValue, ErrorHandler onError = {},
                             CompletedHandler onCompleted = {}) const;

    /// Whether a value or an error has been set (the deliveries may still be queued).
    [[nodiscard]] bool IsSettled() const;
    /// Whether this Single is connected to a producer at all.
    [[nodiscard]] bool IsValid() const { return state_ != nullptr; }

private:
    template <class>
    friend class SingleSource;
    explicit Single(std::shared_ptr<Detail::SingleState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<Detail::SingleState<T>> state_;
};

/// The producer side of a one-shot result: settles it once with a value or an error, from any
/// thread. Later attempts are refused and change nothing.
template <class T>
class SingleSource {
public:
    SingleSource() : state_(std::make_shared<Detail::SingleState<T>>()) {}

    /// The result subscribers listen to.
    [[nodiscard]] Single<T> GetSingle() const { return Single<T>(state_); }
    /// Settles with `value`; false (and `value` dropped) when already settled.
    bool SetValue(T value) { return Settle(std::move(value), std::nullopt); }
    /// Settles with an error `message`; false when already settled.
    bool SetError(std::string message) { return Settle(std::nullopt, std::move(message)); }
    /// Whether a value or an error has been set.
    [[nodiscard]] bool IsSettled() const { return GetSingle().IsSettled(); }

private:
    bool Settle(std::optional<T> value, std::optional<std::string> error)
    {
        std::vector<std::shared_ptr<typename Detail::SingleState<T>::Subscriber>> waiting;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->SettledLocked()) {
                return false;
            }
            state_->value = std::move(value);
            state_->error = std::move(error);
            waiting.swap(state_->subscribers);
        }
        for (auto& subscriber : waiting) {
            Detail::SingleState<T>::Dispatch(state_, std::move(subscriber));
        }
        return true;
    }

    std::shared_ptr<Detail::SingleState<T>> state_;
};

template <class T>
Single<T> Single<T>::Just(T value)
{
    SingleSource<T> source;
    source.SetValue(std::move(value));
    return source.GetSingle();
}

template <class T>
Single<T> Single<T>::Fail(std::string message)
{
    SingleSource<T> source;
    source.SetError(std::move(message));
    return source.GetSingle();
}

template <class T>
Subscription Single<T>::SubscribeOn(SyncContext context, ValueHandler onValue, ErrorHandler onError,
                                    CompletedHandler onCompleted) const
{
    auto flag = std::make_shared<DisposeFlag>();
    if (state_ == nullptr) {
        flag->Set();
        return Subscription(flag);
    }
    using Subscriber = typename Detail::SingleState<T>::Subscriber;
    auto subscriber = std::make_shared<Subscriber>(
        Subscriber{flag, std::move(context), std::move(onValue), std::move(onError), std::move(onCompleted)});
    bool settled = false;
    {
        std::lock_guard lock(state_->mutex);
        settled = state_->SettledLocked();
        if (!settled) {
            // Disposed subscribers of a long-pending result would otherwise pile up.
            std::erase_if(state_->subscribers, [](const auto& other) { return other->flag->IsSet(); });
            state_->subscribers.push_back(subscriber);
        }
    }
    if (settled) {
        Detail::SingleState<T>::Dispatch(state_, std::move(subscriber));
    }
    return Subscription(flag);
}

template <class T>
bool Single<T>::IsSettled() const
{
    if (state_ == nullptr) {
        return false;
    }
    std::lock_guard lock(state_->mutex);
    return state_->SettledLocked();
}

} // namespace Engine
