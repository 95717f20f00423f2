#pragma once
// The slot of a program-state class's one installed instance: the program
// installs its own state at start (tests install theirs); until then, and
// after it is taken out, a default-made state answers. A state that goes
// while installed leaves the slot empty when it says so (Forget).
//
// Each state class keeps its slot in its own source file.

#include <utility>

template <class State>
class XInstalledState
{
public:
    constexpr XInstalledState() = default;

    // The installed state, or the default one; never null.
    State& Current()
    {
        static State fallback;
        return m_state ? *m_state : fallback;
    }
    // Installs a state (null: the default again); the previous one, null
    // when the default was in place.
    State* Install(State* state) { return std::exchange(m_state, state); }
    // The state is going: no longer installed.
    void Forget(const State* state)
    {
        if (m_state == state)
            m_state = nullptr;
    }

private:
    State* m_state = nullptr;
};
