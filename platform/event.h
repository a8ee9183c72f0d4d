#pragma once
// Multicast events: subscribers run in subscription order, a callback
// subscribed twice runs twice, and unsubscribing during a raise is safe.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

using EventToken = std::uint64_t;

template <typename... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a callback; the token removes exactly this subscription.
    EventToken Subscribe(Callback callback)
    {
        const EventToken token = ++_lastToken;
        _slots.push_back({token, std::move(callback)});
        return token;
    }

    // Removes one subscription; unknown tokens are ignored.
    void Unsubscribe(EventToken token)
    {
        for (auto& slot : _slots) {
            if (slot.token == token) {
                slot.token = 0;
                slot.callback = nullptr;
                _dirty = true;
                break;
            }
        }
        if (_raising == 0) {
            Compact();
        }
    }

    // Calls every subscriber present when the raise began.
    void Raise(Args... args)
    {
        const std::size_t count = _slots.size();
        ++_raising;
        for (std::size_t i = 0; i < count; ++i) {
            if (_slots[i].token != 0) {
                // Copy: the callback may unsubscribe itself while running.
                Callback callback = _slots[i].callback;
                callback(args...);
            }
        }
        if (--_raising == 0) {
            Compact();
        }
    }

    bool HasSubscribers() const
    {
        for (const auto& slot : _slots) {
            if (slot.token != 0) {
                return true;
            }
        }
        return false;
    }

    std::size_t SubscriberCount() const
    {
        std::size_t n = 0;
        for (const auto& slot : _slots) {
            n += slot.token != 0 ? 1 : 0;
        }
        return n;
    }

    void Clear()
    {
        for (auto& slot : _slots) {
            slot.token = 0;
            slot.callback = nullptr;
        }
        _dirty = true;
        if (_raising == 0) {
            Compact();
        }
    }

private:
    struct Slot {
        EventToken token;
        Callback callback;
    };

    void Compact()
    {
        if (!_dirty) {
            return;
        }
        std::erase_if(_slots, [](const Slot& s) { return s.token == 0; });
        _dirty = false;
    }

    std::vector<Slot> _slots;
    EventToken _lastToken = 0;
    int _raising = 0;
    bool _dirty = false;
};

// Ends its subscription when it goes out of scope, so an event never calls
// into an owner that is gone.
class Subscription {
public:
    Subscription() = default;
    template <typename... Args>
    Subscription(Event<Args...>& event, EventToken token)
        : _unsubscribe([&event, token] { event.Unsubscribe(token); })
    {
    }
    Subscription(Subscription&& other) noexcept
        : _unsubscribe(std::move(other._unsubscribe))
    {
        other._unsubscribe = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _unsubscribe = std::move(other._unsubscribe);
            other._unsubscribe = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (_unsubscribe) {
            auto f = std::move(_unsubscribe);
            _unsubscribe = nullptr;
            f();
        }
    }
    bool Active() const { return static_cast<bool>(_unsubscribe); }

private:
    std::function<void()> _unsubscribe;
};

// Subscribes and returns the scoped connection in one call.
template <typename... Args, typename F> Subscription Connect(Event<Args...>& event, F&& callback)
{
    EventToken token = event.Subscribe(std::forward<F>(callback));
    return Subscription(event, token);
}

} // namespace Platform
