#include "MLuaTrigger.h"

#include "../Mission/MissionTestSupport.h"
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include <string>
#include <vector>

namespace scripttest
{
namespace
{

using TrigVec = Orn::cVector3;

// Units in a scene that scripts hand to the trigger functions, a callback that records its
// calls as "<owner id or nil>:<name>", a sight test that sees what the test chooses, and the
// log of the calls refused.
class TriggerFunctionsTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        s_TriggerTest = this;
        StartHost(nullptr);
        ASSERT_EQ(Run("calls = {} function Cb(e, a) calls[#calls + 1] = tostring(e and e.ID) .. ':' .. tostring(a) end"), "");
        MLuaTrigger::s_Services = MLuaTrigger::Services();
        MLuaTrigger::s_Services.SightTest = [](const TrigVec&, const TrigVec&, SEntity*) -> SEntity* {
            return s_TriggerTest->seen;
        };
    }
    void TearDown() override
    {
        for (missiontest::TestVehicle* v : units)
            delete v;
        MLuaTrigger::s_Services = MLuaTrigger::Services();
        ScriptFixture::TearDown();
        MNetEntity::ResetStatics();
        s_TriggerTest = nullptr;
    }
    missiontest::TestVehicle* Unit(const TrigVec& at, EntityTypes kind = ET_VEHICLE)
    {
        auto* v = new missiontest::TestVehicle(nullptr, kind);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        v->SetHierarchy(nullptr, &scene, m);
        SEntity::InitEntity(v, false);
        units.push_back(v);
        return v;
    }
    static TvExtrapolated* Sim(missiontest::TestVehicle* v) { return static_cast<TvExtrapolated*>(v); }
    void Tick(missiontest::TestVehicle* owner, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            Sim(owner)->MoveProcesses(0.05f);
    }
    int Triggers(missiontest::TestVehicle* owner) { return Sim(owner)->Processes().mCount; }
    int Calls() { return std::stoi(Eval("#calls")); }

    static inline TriggerFunctionsTest* s_TriggerTest = nullptr;
    std::vector<missiontest::TestVehicle*> units;
    ScriptLogCapture capture;
    std::vector<std::string>& log = capture.lines;
    SEntity* seen = nullptr;
};

TEST_F(TriggerFunctionsTest, ProximityFiresOnceInsideTheHorizontalRadius)
{
    struct Case { TrigVec owner; bool fires; };
    const Case kCases[] = {
        {TrigVec(0.0f, 900.0f, 0.0f), true},    // straight above the target
        {TrigVec(100.0f, 0.0f, 0.0f), false},   // exactly at the radius
        {TrigVec(60.0f, 0.0f, 79.9f), true},
        {TrigVec(60.0f, 0.0f, 80.1f), false},
    };
    int expected = 0;
    for (const Case& c : kCases)
    {
        missiontest::TestVehicle* owner = Unit(c.owner);
        ASSERT_EQ(Run("AddProximityTrigger(" + Key(owner) + ", 'near', 'Cb', {x = 0, y = 0, z = 0}, 100)"), "");
        ASSERT_EQ(Triggers(owner), 1);
        Tick(owner, 3);
        expected += c.fires ? 1 : 0;
        EXPECT_EQ(Triggers(owner), c.fires ? 0 : 1) << c.owner.x << "," << c.owner.z;
        EXPECT_EQ(Calls(), expected) << c.owner.x << "," << c.owner.z;
    }
    EXPECT_EQ(Eval("calls[1]"), std::to_string(units[0]->mId) + ":near");
}

TEST_F(TriggerFunctionsTest, ProximityToAUnitFollowsItAndANilNameReachesTheCallback)
{
    missiontest::TestVehicle* owner = Unit(TrigVec(0.0f, 0.0f, 0.0f));
    missiontest::TestVehicle* target = Unit(TrigVec(0.0f, 0.0f, 30.0f));
    ASSERT_EQ(Run("AddProximityTrigger(" + Key(owner) + ", nil, 'Cb', " + Key(target) + ", 50)"), "");
    Tick(owner);
    EXPECT_EQ(Eval("calls[1]"), std::to_string(owner->mId) + ":nil");
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerFunctionsTest, LineOfSightAndOrdnanceTriggersAttachToTheirOwners)
{
    missiontest::TestVehicle* owner = Unit(TrigVec(0.0f, 0.0f, 0.0f));
    missiontest::TestVehicle* watched = Unit(TrigVec(0.0f, 0.0f, 400.0f));
    ASSERT_EQ(Run("AddLineOfSightTrigger(" + Key(owner) + ", 'los', 'Cb', " + Key(watched) + ", 500)"), "");
    Tick(owner);
    EXPECT_EQ(Calls(), 0);
    seen = watched;
    Tick(owner, 10);
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(Triggers(owner), 0);

    static bool s_Loaded = true;
    MLuaTrigger::s_Services.HasOrdnance = [](SEntity*) { return s_Loaded; };
    missiontest::TestVehicle* squadron = Unit(TrigVec(), ET_PLANESQUADRON);
    ASSERT_EQ(Run("AddSquadOrdnanceDroppedTrigger(" + Key(squadron) + ", 7, 'Cb')"), "");
    Tick(squadron);
    EXPECT_EQ(Triggers(squadron), 1);
    s_Loaded = false;
    Tick(squadron);
    EXPECT_EQ(Eval("calls[2]"), std::to_string(squadron->mId) + ":7");
    // A ship is no squadron: refused and logged, nothing attached.
    ASSERT_EQ(Run("AddSquadOrdnanceDroppedTrigger(" + Key(owner) + ", 'x', 'Cb')"), "");
    EXPECT_EQ(Triggers(owner), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("AddSquadOrdnanceDroppedTrigger failed:"), std::string::npos) << log[0];
}

TEST_F(TriggerFunctionsTest, RemoveTriggerKillsEveryMatchInAnyCase)
{
    missiontest::TestVehicle* owner = Unit(TrigVec(0.0f, 0.0f, 0.0f));
    const std::string o = Key(owner);
    for (const char* name : {"'Near'", "'NEAR'", "'Nearby'", "nil"})
        ASSERT_EQ(Run(std::string("AddProximityTrigger(") + o + ", " + name + ", 'Cb', {x = 9000, y = 0, z = 0}, 1)"), "");
    struct Case { const char* name; const char* removed; int before; int after; };
    const Case kCases[] = {
        {"'near'", "true", 4, 2},   // both spellings, not the longer name
        {"'near'", "false", 2, 2},  // gone after the owner's tick
        {"'nil'", "false", 2, 2},   // an unnamed trigger matches no text
        {"'NEARBY'", "true", 2, 1},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(Triggers(owner), c.before) << c.name;
        EXPECT_EQ(Eval("RemoveTrigger(" + o + ", " + c.name + ")"), c.removed) << c.name;
        Tick(owner);
        EXPECT_EQ(Triggers(owner), c.after) << c.name;
    }
    // Before the tick, a killed trigger is still listed and matches again.
    ASSERT_EQ(Run("AddProximityTrigger(" + o + ", 'twice', 'Cb', {x = 9000, y = 0, z = 0}, 1)"), "");
    EXPECT_EQ(Eval("RemoveTrigger(" + o + ", 'twice')"), "true");
    EXPECT_EQ(Eval("RemoveTrigger(" + o + ", 'TWICE')"), "true");
    Tick(owner);
    EXPECT_EQ(Eval("RemoveTrigger(" + o + ", 'twice')"), "false");
    EXPECT_EQ(Calls(), 0);
}

TEST_F(TriggerFunctionsTest, BadOwnersAndArgumentsAddNothing)
{
    missiontest::TestVehicle* owner = Unit(TrigVec(0.0f, 0.0f, 0.0f));
    missiontest::TestVehicle* dead = Unit(TrigVec(0.0f, 0.0f, 5.0f));
    const std::string o = Key(owner);
    const std::string d = Key(dead);
    ASSERT_EQ(Run("deadTable = " + d), "");
    dead->mKilled = true;  // finally killed; the fixture deletes it
    struct Case { std::string call; bool raises; };
    const Case kCases[] = {
        {"AddProximityTrigger()", false},
        {"AddProximityTrigger(5, 'a', 'Cb', {x = 0, y = 0, z = 0}, 1)", true},
        {"AddProximityTrigger('x', 'a', 'Cb', {x = 0, y = 0, z = 0}, 1)", true},
        {"AddProximityTrigger({}, 'a', 'Cb', {x = 0, y = 0, z = 0}, 1)", false},
        {"AddProximityTrigger(deadTable, 'a', 'Cb', {x = 0, y = 0, z = 0}, 1)", false},
        {"AddProximityTrigger(" + o + ", 'a', nil, {x = 0, y = 0, z = 0}, 1)", false},
        {"AddProximityTrigger(" + o + ", 'a', 'Cb', 5, 1)", true},
        {"AddProximityTrigger(" + o + ", 'a', 'Cb', {x = 0/0, y = 0, z = 0}, 1)", false},
        {"AddProximityTrigger(" + o + ", 'a', 'Cb', {x = 0, y = 0, z = 0}, 0/0)", false},
        {"AddProximityTrigger(" + o + ", {}, 'Cb', {x = 0, y = 0, z = 0}, 1)", false},
        {"AddLineOfSightTrigger(" + o + ", 'a', 'Cb', deadTable, 10)", false},
        {"AddLineOfSightTrigger(" + o + ", 'a', 'Cb', 'x', 10)", true},
        {"AddLineOfSightTrigger(" + o + ", 'a', 'Cb', {}, 10)", false},
        {"AddSquadOrdnanceDroppedTrigger(nil, 'a', 'Cb')", true},
        {"AddSquadOrdnanceDroppedTrigger({ID = 'x'}, 'a', 'Cb')", false},
    };
    for (const Case& c : kCases)
    {
        const size_t logged = log.size();
        const std::string error = Run(c.call);
        EXPECT_EQ(!error.empty(), c.raises) << c.call << ": " << error;
        EXPECT_EQ(log.size(), logged + (c.raises ? 0u : 1u)) << c.call;
        EXPECT_EQ(Triggers(owner), 0) << c.call;
    }
    // RemoveTrigger always answers one value; only a non-table owner raises.
    EXPECT_EQ(Eval("RemoveTrigger()"), "false");
    EXPECT_EQ(Eval("select('#', RemoveTrigger(deadTable, 'a'))"), "1");
    EXPECT_EQ(Eval("RemoveTrigger(" + o + ")"), "false");
    EXPECT_NE(Eval("RemoveTrigger(5, 'a')").find("RemoveTrigger failed:"), std::string::npos);
}

} // namespace
} // namespace scripttest
