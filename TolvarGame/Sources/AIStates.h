#pragma once
// The small state machines of the computer pilots' commands and of the ship navigator. A
// machine only knows its active state; the owner holds the states as members, names them in a
// state table (for debug texts and for saving which one is active) and decides every change.
// Nothing here owns a state.

#include <vector>

class LoadInterface;
class SaveInterface;

namespace AI
{

class State
{
public:
    virtual ~State() = default;
    virtual void enter() {}
    virtual void leave() {}
    virtual void move(float /*dt*/) {}
    virtual bool isViable() const { return true; }
    virtual void renderDebugInfo() {}
};

class FSM
{
public:
    FSM() = default;
    // Leaves a state still active, so every entered state is left once.
    virtual ~FSM();
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    // Leave the old state, enter the new one; nothing when it is already active.
    void changeState(State* s);

    State* mCurrent = nullptr;
};

class StateCtr
{
public:
    StateCtr();
    virtual ~StateCtr() = default;

    StateCtr& add(const char* name, State* state);
    const char* getStateName(const State* state) const;
    // "undefined state name" for a state not in the table.
    const char* getNiceStateName(const State* state) const;
    // Add order from 0; -1 when the state is not in the table.
    int getStateIndex(const State* state) const;
    // "stateIndex": -1 without an active state or with one the table does not hold.
    void saveState(const FSM& fsm, SaveInterface& s) const;
    // Makes the saved state active and enters it (the machine is new, nothing is left); an
    // index outside the table leaves the machine without a state.
    void loadState(FSM& fsm, LoadInterface& l) const;

private:
    struct Entry
    {
        const char* mName;
        State* mState;
    };
    std::vector<Entry> mEntries;
};

// A periodic countdown; the overshoot carries into the next period.
class Timer
{
public:
    // True when the timer fires on this advance.
    bool advance(float dt);
    // "freq" then "time" in the current table.
    void save(SaveInterface& s) const;
    void load(LoadInterface& l);

    float mFreq = 0.0f;
    float mTime = 0.0f;
};

} // namespace AI
