#pragma once
// The events of the widgets (a button's click, a slider's value change): a list of listeners
// called in the order they were added. Listeners may add or remove listeners, themselves included,
// while the event runs: a listener removed during a run is not called afterwards, one added during
// a run is first called by the next run.
//
// Listeners are kept in place (InplaceFunction) and every event has room for a few from the start:
// a screen that wires its buttons when it first shows, long after the level loaded, takes nothing
// from the heap.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/reactive/InplaceFunction.h"

namespace Engine::Ui {

/// Names one listener of one event, for removing it; 0 is no listener.
using ListenerId = std::uint32_t;

template <class... Args>
class UiEvent {
public:
    using Listener = InplaceFunction<void(Args...)>;

    UiEvent() { entries_.reserve(kKeptListeners); }
    // Listeners capture the objects that own them; a copied widget starts without any.
    UiEvent(const UiEvent&) : UiEvent() {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    /// Adds a listener; returns the id that removes it.
    ListenerId AddListener(Listener listener) {
        const ListenerId id = ++lastId_;
        // While the event runs, the running entries must not move: new ones wait aside.
        (depth_ > 0 ? pending_ : entries_).push_back({id, std::move(listener)});
        return id;
    }
    /// Removes one listener; false when it is not (or no longer) there.
    bool RemoveListener(ListenerId id) {
        if (id == 0) return false;
        for (std::vector<Entry>* list : {&entries_, &pending_}) {
            for (Entry& e : *list) {
                if (e.id == id) {
                    e.id = 0;
                    Compact();
                    return true;
                }
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        for (Entry& e : entries_) e.id = 0;
        for (Entry& e : pending_) e.id = 0;
        Compact();
    }
    /// Number of listeners currently added.
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.id != 0 ? 1 : 0;
        for (const Entry& e : pending_) n += e.id != 0 ? 1 : 0;
        return n;
    }

    /// Calls every listener with `args`.
    void Invoke(Args... args) {
        ++depth_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id != 0) entries_[i].listener(args...);
        }
        --depth_;
        Compact();
    }

private:
    static constexpr std::size_t kKeptListeners = 4;

    struct Entry {
        ListenerId id;
        Listener listener;
    };

    // Removed entries keep their place while the event runs, so the running loop's indices hold.
    void Compact() {
        if (depth_ > 0) return;
        for (Entry& e : pending_) {
            if (e.id != 0) entries_.push_back(std::move(e));
        }
        pending_.clear();
        std::size_t out = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id == 0) continue;
            if (out != i) entries_[out] = std::move(entries_[i]);
            ++out;
        }
        entries_.resize(out);
    }

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
};

}  // namespace Engine::Ui
