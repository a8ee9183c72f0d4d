#pragma once
// A minimal state machine over an enumeration: any state may follow any
// state, and every change is announced, also a change to the same state.

#include "platform/event.h"

namespace Framewright::SM {

template <typename T> class SimpleStateMachine {
public:
    // Sets the first state; nobody can be listening yet.
    explicit SimpleStateMachine(T initState) { SetState(initState); }
    virtual ~SimpleStateMachine() = default;
    SimpleStateMachine(const SimpleStateMachine&) = delete;
    SimpleStateMachine& operator=(const SimpleStateMachine&) = delete;

    // The state set last.
    T CurrentState() const { return _currentState; }
    // The state before the last SetState; the zero value until the second.
    T LastState() const { return _lastState; }

    // Remembers the old state, takes the new one, then tells the listeners.
    void SetState(T newState)
    {
        _lastState = _currentState;
        _currentState = newState;
        if (ONStateChanged.HasSubscribers()) {
            ONStateChanged.Raise(newState);
        }
    }

    // Raised after every SetState with the new state.
    Platform::Event<T> ONStateChanged;

protected:
    void SetCurrentState(T state) { _currentState = state; }
    void SetLastState(T state) { _lastState = state; }

private:
    T _currentState {};
    T _lastState {};
};

} // namespace Framewright::SM
