#pragma once
// Multicast events: subscribers run in subscription order, a callback
// subscribed twice runs twice, and unsubscribing during a raise is safe.
//
// An event keeps its subscribers in a small shared core that connections
// watch without owning: a Connection that outlives its event does nothing
// when it ends, and an event never calls a subscriber whose connection has
// ended. Destroying the event from inside one of its own callbacks is safe
// too: the raise stops after that callback.
//
//   Connection c = event.Connect(callback);   // ends when c goes
//   Component::Connect(event, callback);      // ends at OnDisable / destroy
//   EventToken t = event.Subscribe(callback); // for listeners that live as
//   event.Unsubscribe(t);                     //   long as the event itself

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {

using EventToken = std::uint64_t;

namespace Detail {
// The part of an event's core that a connection sees, whatever the
// event's arguments.
class EventCoreBase {
public:
    virtual ~EventCoreBase() = default;
    virtual void Remove(EventToken token) = 0;
    virtual bool Contains(EventToken token) const = 0;
};
} // namespace Detail

// One subscription; ends it when it goes out of scope or is assigned over.
// Movable, so it can be a member that is re-pointed at whatever the owner
// listens to now.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<Detail::EventCoreBase> core, EventToken token)
        : _core(std::move(core))
        , _token(token)
    {
    }
    Connection(Connection&& other) noexcept
        : _core(std::move(other._core))
        , _token(std::exchange(other._token, 0))
    {
    }
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            _core = std::move(other._core);
            _token = std::exchange(other._token, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    // Ends the subscription; nothing happens if it already ended or the
    // event is gone.
    void Disconnect()
    {
        if (auto core = _core.lock()) {
            core->Remove(_token);
        }
        _core.reset();
        _token = 0;
    }

    // The event is still there and still calls this subscription.
    bool Connected() const
    {
        auto core = _core.lock();
        return core != nullptr && core->Contains(_token);
    }

private:
    std::weak_ptr<Detail::EventCoreBase> _core;
    EventToken _token = 0;
};

template <typename... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        if (_core != nullptr) {
            // A raise in progress holds the core; it sees this and stops.
            _core->alive = false;
            _core->RemoveAll();
        }
    }

    // Adds a callback and returns the connection that owns the subscription.
    [[nodiscard]] Connection Connect(Callback callback)
    {
        const EventToken token = Subscribe(std::move(callback));
        return Connection(std::weak_ptr<Detail::EventCoreBase>(_core), token);
    }

    // Adds a callback; the token removes exactly this subscription. Only for
    // listeners that outlive the event: prefer Connect.
    EventToken Subscribe(Callback callback)
    {
        if (_core == nullptr) {
            _core = std::make_shared<Core>();
        }
        const EventToken token = ++_core->lastToken;
        _core->slots.push_back(std::make_unique<Slot>(Slot {token, std::move(callback)}));
        return token;
    }

    // Removes one subscription; unknown tokens are ignored.
    void Unsubscribe(EventToken token)
    {
        if (_core != nullptr) {
            _core->Remove(token);
        }
    }

    // Calls every subscriber present when the raise began, unless it was
    // removed before its turn.
    void Raise(Args... args)
    {
        if (_core == nullptr) {
            return;
        }
        // Held here: a callback may destroy this event.
        const std::shared_ptr<Core> core = _core;
        const std::size_t count = core->slots.size();
        ++core->raising;
        for (std::size_t i = 0; i < count && core->alive; ++i) {
            // Slots do not move and removed ones keep their callback until
            // the raise ends, so the callback may end itself while running.
            Slot& slot = *core->slots[i];
            if (slot.token != 0) {
                slot.callback(args...);
            }
        }
        if (--core->raising == 0) {
            core->Compact();
        }
    }

    bool HasSubscribers() const { return SubscriberCount() > 0; }

    std::size_t SubscriberCount() const
    {
        std::size_t n = 0;
        if (_core != nullptr) {
            for (const auto& slot : _core->slots) {
                n += slot->token != 0 ? 1 : 0;
            }
        }
        return n;
    }

    // Removes every subscription; their connections then do nothing.
    void Clear()
    {
        if (_core != nullptr) {
            _core->RemoveAll();
        }
    }

private:
    struct Slot {
        EventToken token; // 0 once removed
        Callback callback;
    };

    class Core final : public Detail::EventCoreBase {
    public:
        void Remove(EventToken token) override
        {
            if (token == 0) {
                return;
            }
            for (auto& slot : slots) {
                if (slot->token == token) {
                    slot->token = 0;
                    dirty = true;
                    break;
                }
            }
            if (raising == 0) {
                Compact();
            }
        }

        bool Contains(EventToken token) const override
        {
            if (token == 0 || !alive) {
                return false;
            }
            for (const auto& slot : slots) {
                if (slot->token == token) {
                    return true;
                }
            }
            return false;
        }

        void RemoveAll()
        {
            for (auto& slot : slots) {
                slot->token = 0;
            }
            dirty = true;
            if (raising == 0) {
                Compact();
            }
        }

        void Compact()
        {
            if (!dirty) {
                return;
            }
            dirty = false;
            // Swap the removed slots to the end, keeping order, and free them
            // one by one: a callback's captures may end other subscriptions
            // of this event as they go.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i]->token != 0) {
                    if (i != kept) {
                        std::swap(slots[i], slots[kept]);
                    }
                    ++kept;
                }
            }
            while (slots.size() > kept) {
                std::unique_ptr<Slot> gone = std::move(slots.back());
                slots.pop_back();
                gone.reset();
            }
        }

        std::vector<std::unique_ptr<Slot>> slots;
        EventToken lastToken = 0;
        int raising = 0;
        bool dirty = false;
        bool alive = true;
    };

    // Made with the first subscription, so events nobody listens to cost
    // nothing.
    std::shared_ptr<Core> _core;
};

} // namespace Platform
