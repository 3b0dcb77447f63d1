#pragma once
// A list of subscribers called in subscription order. Subscribing hands back a Subscription that
// removes its entry when reset or destroyed, so a subscriber that keeps it as a member leaves
// the list when it dies; the entry list lives in shared state, so a Subscription that outlives
// its Event is harmless too. Invoke may run while subscribers come and go: it calls exactly the
// subscribers present when it began that are still subscribed when their turn comes.
// Main thread only. What a subscriber throws ends the Invoke and reaches its caller.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dirtline {

template <class... Args>
class Event {
    struct Entry {
        std::uint64_t id;
        std::function<void(Args...)> handler;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        void remove(std::uint64_t id) {
            std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
        }
    };

public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept
            : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                _state = std::move(other._state);
                _id = std::exchange(other._id, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset() {
            if (auto state = _state.lock()) state->remove(_id);
            _state.reset();
            _id = 0;
        }
        bool active() const {
            auto state = _state.lock();
            return state && std::any_of(state->entries.begin(), state->entries.end(),
                                        [this](const Entry& e) { return e.id == _id; });
        }

    private:
        friend class Event;
        Subscription(std::weak_ptr<State> state, std::uint64_t id) : _state(std::move(state)), _id(id) {}
        std::weak_ptr<State> _state;
        std::uint64_t _id = 0;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
        std::uint64_t id = _state->nextId++;
        _state->entries.push_back({id, std::move(handler)});
        return Subscription(_state, id);
    }

    bool empty() const { return _state->entries.empty(); }
    std::size_t subscriberCount() const { return _state->entries.size(); }

    void Invoke(Args... args) const {
        std::vector<std::uint64_t> ids;
        ids.reserve(_state->entries.size());
        for (const Entry& e : _state->entries) ids.push_back(e.id);
        // Keeps the state alive should a subscriber destroy the Event's owner.
        std::shared_ptr<State> state = _state;
        for (std::uint64_t id : ids) {
            auto it = std::find_if(state->entries.begin(), state->entries.end(),
                                   [id](const Entry& e) { return e.id == id; });
            if (it == state->entries.end()) continue;
            std::function<void(Args...)> handler = it->handler;  // the list may change during the call
            handler(args...);
        }
    }

private:
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace dirtline
