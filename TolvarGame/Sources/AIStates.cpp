#include "AIStates.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

namespace AI
{

FSM::~FSM()
{
    if (mCurrent != nullptr)
        mCurrent->leave();
}

void FSM::changeState(State* s)
{
    if (s == mCurrent)
        return;
    if (mCurrent != nullptr)
        mCurrent->leave();
    mCurrent = s;
    if (s != nullptr)
        s->enter();
}

StateCtr::StateCtr()
{
    mEntries.reserve(16);
}

StateCtr& StateCtr::add(const char* name, State* state)
{
    mEntries.push_back(Entry{name, state});
    return *this;
}

const char* StateCtr::getStateName(const State* state) const
{
    const int i = getStateIndex(state);
    return i < 0 ? nullptr : mEntries[static_cast<size_t>(i)].mName;
}

const char* StateCtr::getNiceStateName(const State* state) const
{
    const char* name = getStateName(state);
    return name != nullptr ? name : "undefined state name";
}

int StateCtr::getStateIndex(const State* state) const
{
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].mState == state)
            return static_cast<int>(i);
    return -1;
}

void StateCtr::saveState(const FSM& fsm, SaveInterface& s) const
{
    s.SaveValue("stateIndex", fsm.mCurrent != nullptr ? getStateIndex(fsm.mCurrent) : -1);
}

void StateCtr::loadState(FSM& fsm, LoadInterface& l) const
{
    int index = -1;
    l.LoadValue("stateIndex", index, -1);
    if (index < 0 || static_cast<size_t>(index) >= mEntries.size())
    {
        fsm.mCurrent = nullptr;
        return;
    }
    fsm.mCurrent = mEntries[static_cast<size_t>(index)].mState;
    if (fsm.mCurrent != nullptr)
        fsm.mCurrent->enter();
}

bool Timer::advance(float dt)
{
    if (dt >= mTime)
    {
        mTime += mFreq - dt;
        return true;
    }
    mTime -= dt;
    return false;
}

void Timer::save(SaveInterface& s) const
{
    s.SaveValue("freq", mFreq);
    s.SaveValue("time", mTime);
}

void Timer::load(LoadInterface& l)
{
    l.LoadValue("freq", mFreq);
    l.LoadValue("time", mTime);
}

} // namespace AI
