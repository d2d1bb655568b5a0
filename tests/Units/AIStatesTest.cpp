#include "AIStates.h"

#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace
{

struct CountingState : AI::State
{
    void enter() override { ++entered; }
    void leave() override { ++left; }
    int entered = 0;
    int left = 0;
};

struct Owner
{
    Owner() { table.add("A", &a).add("B", &b).add("C", &c); }
    CountingState a, b, c;
    AI::StateCtr table;
};

TEST(AIStateCtr, NamesAndIndicesFollowTheAddOrder)
{
    Owner o;
    CountingState stray;
    EXPECT_EQ(o.table.getStateIndex(&o.c), 2);
    EXPECT_EQ(o.table.getStateIndex(&stray), -1);
    EXPECT_STREQ(o.table.getStateName(&o.b), "B");
    EXPECT_EQ(o.table.getStateName(&stray), nullptr);
    EXPECT_STREQ(o.table.getNiceStateName(&stray), "undefined state name");
}

TEST(AIStateCtr, ALoadedMachineEntersItsStateOnceAndLeavesNothing)
{
    struct Case { const char* what; int saved; int expected; };
    const Case kCases[] = {{"B", 1, 1}, {"none", -1, -1}, {"outside", 7, -1}};
    for (const Case& c : kCases)
    {
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitDataState());
        {
            LuaSaveInterface out(lua.GetGlobalTable());
            out.SaveValue("stateIndex", c.saved);
        }
        Owner fresh;
        AI::FSM fsm;
        LuaLoadInterface in(lua.GetGlobalTable());
        fresh.table.loadState(fsm, in);
        EXPECT_EQ(fresh.table.getStateIndex(fsm.mCurrent), c.expected) << c.what;
        EXPECT_EQ(fresh.b.entered, c.expected == 1 ? 1 : 0) << c.what;
        EXPECT_EQ(fresh.a.left + fresh.b.left + fresh.c.left, 0) << c.what;
        fsm.mCurrent = nullptr;
    }
}

TEST(AIStateCtr, SavingAStateOutsideTheTableWritesMinusOne)
{
    Owner o;
    CountingState stray;
    AI::FSM fsm;
    fsm.mCurrent = &stray;
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    {
        LuaSaveInterface out(lua.GetGlobalTable());
        o.table.saveState(fsm, out);
    }
    EXPECT_EQ(lua.GetGlobalTable().GetVariable("stateIndex").GetInt(), -1);
    fsm.mCurrent = nullptr;
}

TEST(AIFSM, ChangingToTheCurrentStateDoesNothingAndDestructionLeavesOnce)
{
    CountingState a, b;
    {
        AI::FSM fsm;
        fsm.changeState(&a);
        fsm.changeState(&a);
        EXPECT_EQ(a.entered, 1);
        EXPECT_EQ(a.left, 0);
        fsm.changeState(&b);
        EXPECT_EQ(a.left, 1);
        EXPECT_EQ(b.entered, 1);
    }
    EXPECT_EQ(b.left, 1);
}

TEST(AITimer, CarriesTheOvershootIntoTheNextPeriod)
{
    AI::Timer t;
    t.mFreq = 1.0f;
    t.mTime = -0.5f;
    const bool kFires[] = {true, true, false, false, false, true};
    const float kLeft[] = {0.25f, 1.0f, 0.75f, 0.5f, 0.25f, 1.0f};
    for (size_t i = 0; i < sizeof kFires / sizeof kFires[0]; ++i)
    {
        EXPECT_EQ(t.advance(0.25f), kFires[i]) << i;
        EXPECT_FLOAT_EQ(t.mTime, kLeft[i]) << i;
    }
}

} // namespace
