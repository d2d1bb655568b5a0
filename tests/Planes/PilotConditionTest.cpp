// The manoeuvres' end conditions: their boundaries, their records and restoring them.
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "MCondition.h"
#include "PilotTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

struct ConditionTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane();
        ASSERT_TRUE(lua.InitDataState());
    }
    // A record written by the condition, or given as Lua text, read back through the loader.
    MCondition* RoundTrip(MCondition& c)
    {
        Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
        {
            LuaSaveInterface save(root);
            c.Save(save);
        }
        LuaLoadInterface load(root);
        return MCondition::RestoreCondition(load);
    }
    MCondition* FromText(const char* text)
    {
        EXPECT_TRUE(lua.DoString((std::string("R = ") + text).c_str()));
        LuaLoadInterface load(lua.GetGlobalTable().GetVariable("R"));
        return MCondition::RestoreCondition(load);
    }
    Orn::cLua lua;
};

TEST_F(ConditionTest, FarAwayCountsTheExactDistanceAndIgnoresHeight)
{
    Place(plane, {30.0f, 900.0f, 40.0f}, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(FarAwayCondition(plane, {0.0f, 0.0f, 0.0f}, 50.0f).Test());
    EXPECT_FALSE(FarAwayCondition(plane, {0.0f, 0.0f, 0.0f}, 50.01f).Test());
}

TEST_F(ConditionTest, TurningConditionsCompareStrictly)
{
    // Heading 0 (along +z); a point at 45 degrees to the right.
    Place(plane, {0.0f, 500.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    const Orn::cVector3 right45{100.0f, 500.0f, 100.0f};
    EXPECT_TRUE(TurnToCondition(plane, right45, 0.8f).Test());
    EXPECT_FALSE(TurnToCondition(plane, right45, 0.7f).Test());
    EXPECT_FALSE(TurnToCondition(plane, {0.0f, 0.0f, 100.0f}, 0.0f).Test()) << "an angle of 0 never holds";
    EXPECT_TRUE(TurnToHdgCondition(plane, 0.3f, 0.31f).Test());
    EXPECT_FALSE(TurnToHdgCondition(plane, 0.25f, 0.25f).Test());
    EXPECT_FALSE(TurnAwayCondition(plane, {0.0f, 500.0f, 0.0f}).Test()) << "the plane's own position";
    EXPECT_TRUE(TurnAwayCondition(plane, {0.0f, 500.0f, -100.0f}).Test()) << "behind";
    EXPECT_FALSE(TurnAwayCondition(plane, {0.0f, 500.0f, 100.0f}).Test()) << "ahead";
    EXPECT_TRUE(TurnAwayCondition(plane, {100.0f, 500.0f, 99.0f}).Test()) << "just beyond 45 degrees";
    EXPECT_FALSE(TurnAwayCondition(plane, {99.0f, 500.0f, 100.0f}).Test()) << "just inside 45 degrees";
}

TEST_F(ConditionTest, TimedConditionsHoldAfterTheirEnd)
{
    TvExtrapolated::CalcTimeSum = 10.0f;
    MSimpleTimedCondition simple(2.0f);
    TvExtrapolated::CalcTimeSum = 12.0f;
    EXPECT_FALSE(simple.Test()) << "the tick that reaches the end";
    TvExtrapolated::CalcTimeSum = 12.05f;
    EXPECT_TRUE(simple.Test());
    // The decorated condition is asked only while time is left.
    TvExtrapolated::CalcTimeSum = 0.0f;
    MTimedCondition timed(1.0f, new FarAwayCondition(plane, {0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(timed.Test());
    MTimedCondition plain(1.0f, nullptr);
    EXPECT_FALSE(plain.Test());
}

TEST_F(ConditionTest, ATimedConditionKeepsItsTimeLeftAcrossARestore)
{
    TvExtrapolated::CalcTimeSum = 20.0f;
    MTimedCondition timed(3.5f, new TurnAwayCondition(plane, {1.0f, 2.0f, 3.0f}));
    Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
    {
        LuaSaveInterface save(root);
        timed.Save(save);
    }
    TvExtrapolated::CalcTimeSum = 100.0f;
    LuaLoadInterface load(root);
    std::unique_ptr<MCondition> back(MCondition::RestoreCondition(load));
    auto* restored = dynamic_cast<MTimedCondition*>(back.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_FLOAT_EQ(restored->mEndTime, 103.5f);
    auto* inner = dynamic_cast<TurnAwayCondition*>(restored->mDecorated);
    ASSERT_NE(inner, nullptr);
    EXPECT_FLOAT_EQ(inner->mPos.z, 3.0f);
}

TEST_F(ConditionTest, EveryKindRoundTrips)
{
    FarAwayCondition far(plane, {1.0f, 2.0f, 3.0f}, 10.0f);
    TurnToCondition to(plane, {4.0f, 5.0f, 6.0f}, 0.25f);
    TurnToHdgCondition hdg(plane, 1.5f, 0.5f);
    TurnAwayCondition away(plane, {7.0f, 8.0f, 9.0f});
    MSimpleTimedCondition simple(4.0f);
    for (MCondition* c : std::initializer_list<MCondition*>{&far, &to, &hdg, &away, &simple})
    {
        std::unique_ptr<MCondition> back(RoundTrip(*c));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(typeid(*back), typeid(*c));
        EXPECT_EQ(back->Test(), c->Test()) << typeid(*c).name();
    }
    std::unique_ptr<MCondition> farBack(RoundTrip(far));
    EXPECT_FLOAT_EQ(static_cast<FarAwayCondition*>(farBack.get())->mDist2, 100.0f);
}

TEST_F(ConditionTest, RestoringReadsTheKindIgnoringCaseAndRefusesTheRest)
{
    std::unique_ptr<MCondition> away(FromText("{ type = 'TURNaway', pos = {1, 2, 3} }"));
    EXPECT_NE(dynamic_cast<TurnAwayCondition*>(away.get()), nullptr);
    for (const char* bad : {"{ type = 'entity' }", "{ type = 'entityPair' }", "{ type = 'circle' }", "{ type = '' }",
                            "{ pos = {1, 2, 3} }", "{ type = 5 }"})
        EXPECT_EQ(std::unique_ptr<MCondition>(FromText(bad)), nullptr) << bad;
    // A time left that is no number counts as none.
    TvExtrapolated::CalcTimeSum = 5.0f;
    std::unique_ptr<MCondition> timed(FromText("{ type = 'simpletimed', timeLeft = 0/0 }"));
    ASSERT_NE(timed, nullptr);
    EXPECT_FLOAT_EQ(static_cast<MSimpleTimedCondition*>(timed.get())->mEndTime, 5.0f);
}

TEST_F(ConditionTest, ADeepDecoratedChainIsCut)
{
    std::string text = "{ type = 'simpletimed', timeLeft = 1 }";
    for (int i = 0; i < 40; ++i)
        text = "{ type = 'timed', timeLeft = 1, decorated = " + text + " }";
    std::unique_ptr<MCondition> c(FromText(text.c_str()));
    int depth = 0;
    for (MCondition* p = c.get(); p != nullptr; ++depth)
    {
        auto* t = dynamic_cast<MTimedCondition*>(p);
        p = t != nullptr ? t->mDecorated : nullptr;
    }
    EXPECT_LE(depth, MCondition::kMaxDecoratedDepth + 1);
    EXPECT_GT(depth, 1);
}

TEST_F(ConditionTest, AConditionWhoseEntityIsGoneHolds)
{
    FarAwayCondition far(nullptr, {0.0f, 0.0f, 0.0f}, 1e6f);
    TurnToHdgCondition hdg(nullptr, 0.0f, 0.0f);
    TurnAwayCondition away(nullptr, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(far.Test());
    EXPECT_TRUE(hdg.Test());
    EXPECT_TRUE(away.Test());
    // An entity reference is written only for a game entity that exists.
    PilotTest::KeyRecorder keys;
    far.Save(keys);
    EXPECT_EQ(keys.mKeys, (std::vector<std::string>{"type", "pos", "dist2"}));
}

} // namespace
