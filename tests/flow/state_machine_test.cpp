/*
 * Pins down how SimpleStateMachine keeps a current and a last state and tells subscribers of
 * ONStateChanged about a SetState. The tests call SetState directly and read both states back; no
 * engine or frame is involved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flow/game_state.h"
#include "flow/simple_state_machine.h"

using Framewright::Core::GameState;
using Framewright::SM::SimpleStateMachine;

namespace {

TEST(StateMachine, StartsInItsFirstStateWithTheZeroValueBeforeIt)
{
    SimpleStateMachine<GameState> machine(GameState::Win);
    EXPECT_EQ(machine.CurrentState(), GameState::Win);
    EXPECT_EQ(machine.LastState(), GameState::InMenu);
}

TEST(StateMachine, EverySetStateRemembersTheOldStateAndIsAnnouncedEvenWhenUnchanged)
{
    SimpleStateMachine<GameState> machine(GameState::InMenu);
    std::vector<GameState> heard;
    machine.ONStateChanged.Subscribe([&](GameState s) {
        // The machine has already moved when listeners hear of it.
        EXPECT_EQ(machine.CurrentState(), s);
        heard.push_back(s);
    });

    machine.SetState(GameState::InGame);
    // Setting the same state again is still a full change: InGame is heard a second time and moves
    // into LastState as well.
    machine.SetState(GameState::InGame);
    machine.SetState(GameState::Lose);

    EXPECT_EQ(heard, (std::vector<GameState> {GameState::InGame, GameState::InGame, GameState::Lose}));
    EXPECT_EQ(machine.CurrentState(), GameState::Lose);
    EXPECT_EQ(machine.LastState(), GameState::InGame);
}

TEST(StateMachine, ALateListenerHearsOnlyLaterChanges)
{
    SimpleStateMachine<GameState> machine(GameState::InMenu);
    machine.SetState(GameState::Pause);
    std::vector<GameState> heard;
    machine.ONStateChanged.Subscribe([&](GameState s) { heard.push_back(s); });
    EXPECT_TRUE(heard.empty());
    machine.SetState(GameState::Win);
    EXPECT_EQ(heard, std::vector<GameState> {GameState::Win});
    // Pause was set before anyone subscribed, yet it is kept as the last state, since the history
    // does not depend on listeners.
    EXPECT_EQ(machine.LastState(), GameState::Pause);
}

} // namespace
