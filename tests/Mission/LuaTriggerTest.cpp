#include "MLuaTrigger.h"

#include "../ScriptFunctions/ScriptTestSupport.h"
#include "MissionTestSupport.h"

#include <string>

namespace missiontest
{
namespace
{

using Vec = Orn::cVector3;

// Owners and watched units in a scene, a script function that records its calls as
// "<owner id or nil>:<argument>", and a sight test whose blocker the test chooses.
class LuaTriggerTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        s_Trigger = this;
        StartHost(nullptr);
        ASSERT_EQ(Run("calls = {} function Cb(e, a) calls[#calls + 1] = tostring(e and e.ID) .. ':' .. tostring(a) end"), "");
        MLuaTrigger::s_Services = MLuaTrigger::Services();
        MLuaTrigger::s_Services.SightTest = [](const Vec&, const Vec&, SEntity* ignore) -> SEntity* {
            ++s_Trigger->sightTests;
            s_Trigger->ignored = ignore;
            return s_Trigger->blocker != nullptr ? s_Trigger->blocker : s_Trigger->seen;
        };
    }
    void TearDown() override
    {
        for (TestVehicle* v : units)
            delete v;
        MLuaTrigger::s_Services = MLuaTrigger::Services();
        scripttest::ScriptFixture::TearDown();
        MNetEntity::ResetStatics();
        s_Trigger = nullptr;
    }
    TestVehicle* Unit(const Vec& at, EntityTypes kind = ET_VEHICLE)
    {
        auto* v = new TestVehicle(nullptr, kind);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        v->SetHierarchy(nullptr, &scene, m);
        SEntity::InitEntity(v, false);
        units.push_back(v);
        return v;
    }
    static TvExtrapolated* X(TestVehicle* v) { return static_cast<TvExtrapolated*>(v); }
    MLuaTrigger* Attach(TestVehicle* owner, MLuaTrigger* t, const char* argument)
    {
        t->Setup(argument != nullptr ? Optional<Orn::tString<char>>(argument) : Optional<Orn::tString<char>>(), "Cb");
        MLuaTrigger::AddTrigger(X(owner), t);
        return t;
    }
    void Tick(TestVehicle* owner, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            X(owner)->MoveProcesses(0.05f);
    }
    int Triggers(TestVehicle* owner) { return X(owner)->Processes().mCount; }

    static inline LuaTriggerTest* s_Trigger = nullptr;
    std::vector<TestVehicle*> units;
    SEntity* blocker = nullptr;
    SEntity* seen = nullptr;
    SEntity* ignored = nullptr;
    int sightTests = 0;
};

TEST_F(LuaTriggerTest, ProximityIgnoresHeightAndNeedsToBeInside)
{
    struct Case { Vec owner; bool fires; };
    const Case kCases[] = {
        {Vec(80.0f, 500.0f, 0.0f), true},
        {Vec(100.0f, 0.0f, 0.0f), false},
        {Vec(0.0f, 0.0f, 99.9f), true},
    };
    for (const Case& c : kCases)
    {
        TestVehicle* owner = Unit(c.owner);
        Attach(owner, CreateProximityTrigger(CmdTarget::Point(Vec()), 100.0f), "near");
        Tick(owner);
        EXPECT_EQ(Triggers(owner), c.fires ? 0 : 1) << c.owner.x;
    }
    EXPECT_EQ(Eval("#calls"), "2");
    EXPECT_EQ(Eval("calls[1]"), std::to_string(units[0]->mId) + ":near");
}

TEST_F(LuaTriggerTest, ProximityToAUnitEndsSilentlyWhenItDies)
{
    TestVehicle* owner = Unit(Vec(0.0f, 0.0f, 0.0f));
    TestVehicle* target = Unit(Vec(1000.0f, 0.0f, 0.0f));
    CmdTarget t;
    t.Init(target, 0.0f);
    Attach(owner, CreateProximityTrigger(t, 100.0f), nullptr);
    Tick(owner);
    EXPECT_EQ(Triggers(owner), 1);
    InnerComm::EntityKilled(target);
    Tick(owner);
    EXPECT_EQ(Triggers(owner), 0);
    EXPECT_EQ(Eval("#calls"), "0");
}

TEST_F(LuaTriggerTest, LineOfSightEveryHalfSecondWhileInRange)
{
    TestVehicle* owner = Unit(Vec(0.0f, 0.0f, 0.0f));
    TestVehicle* watched = Unit(Vec(0.0f, 0.0f, 500.0f));
    TestVehicle* island = Unit(Vec(0.0f, 0.0f, 250.0f));
    blocker = island;
    Attach(owner, CreateLineOfSightTrigger(watched, 1000.0f), nullptr);
    // Tested at the first tick in range, then every 0.5 s: ticks 1, 11 and 21.
    Tick(owner, 21);
    EXPECT_EQ(sightTests, 3);
    EXPECT_EQ(ignored, static_cast<SEntity*>(owner));
    blocker = nullptr;
    seen = watched;
    // The next test comes half a second after the last (the countdown is in floats: 9 or 10
    // ticks), and only then does the trigger fire.
    int ticks = 0;
    while (Triggers(owner) != 0 && ticks < 20)
    {
        Tick(owner);
        ++ticks;
    }
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 10);
    // No argument: the callback receives nil.
    EXPECT_EQ(Eval("calls[1]"), std::to_string(owner->mId) + ":nil");
}

TEST_F(LuaTriggerTest, LineOfSightOfASquadronIgnoresItsLeaderAndEndsWithTheWatched)
{
    static TestVehicle* s_Leader = nullptr;
    TestVehicle* squadron = Unit(Vec(0.0f, 1000.0f, 0.0f), ET_PLANESQUADRON);
    s_Leader = Unit(Vec(0.0f, 1000.0f, 10.0f));
    MLuaTrigger::s_Services.SquadronLeader = [](SEntity*) -> SEntity* { return s_Leader; };
    TestVehicle* watched = Unit(Vec(0.0f, 0.0f, 500.0f));
    Attach(squadron, CreateLineOfSightTrigger(watched, 5000.0f), "x");
    blocker = watched;
    Tick(squadron);
    EXPECT_EQ(ignored, static_cast<SEntity*>(s_Leader));
    EXPECT_EQ(Eval("#calls"), "1");
    // A second one on a watched unit that dies: no callback.
    TestVehicle* other = Unit(Vec(0.0f, 0.0f, 100.0f));
    blocker = nullptr;
    Attach(squadron, CreateLineOfSightTrigger(other, 5000.0f), "y");
    InnerComm::EntityKilled(other);
    Tick(squadron);
    EXPECT_EQ(Triggers(squadron), 0);
    EXPECT_EQ(Eval("#calls"), "1");
}

TEST_F(LuaTriggerTest, RemoveByNameInAnyCase)
{
    TestVehicle* owner = Unit(Vec(0.0f, 0.0f, 0.0f));
    for (const char* argument : {"Name", "NAME", "other"})
        Attach(owner, CreateProximityTrigger(CmdTarget::Point(Vec(5000.0f, 0.0f, 0.0f)), 1.0f), argument);
    Attach(owner, CreateProximityTrigger(CmdTarget::Point(Vec(5000.0f, 0.0f, 0.0f)), 1.0f), nullptr);
    EXPECT_TRUE(MLuaTrigger::RemoveTrigger(X(owner), "name"));
    EXPECT_FALSE(MLuaTrigger::RemoveTrigger(X(owner), "nothing"));
    EXPECT_FALSE(MLuaTrigger::RemoveTrigger(X(owner), ""));
    Tick(owner);
    EXPECT_EQ(Triggers(owner), 2);
}

TEST_F(LuaTriggerTest, OrdnanceDropped)
{
    static bool s_Ordnance = true;
    MLuaTrigger::s_Services.HasOrdnance = [](SEntity*) { return s_Ordnance; };
    TestVehicle* squadron = Unit(Vec(), ET_PLANESQUADRON);
    Attach(squadron, CreateOrdnanceDroppedTrigger(), "bombs");
    Tick(squadron, 3);
    EXPECT_EQ(Triggers(squadron), 1);
    s_Ordnance = false;
    Tick(squadron);
    EXPECT_EQ(Triggers(squadron), 0);
    EXPECT_EQ(Eval("#calls"), "1");
    // On an owner that is no squadron it ends without a callback.
    TestVehicle* ship = Unit(Vec());
    Attach(ship, CreateOrdnanceDroppedTrigger(), "bombs");
    Tick(ship);
    EXPECT_EQ(Triggers(ship), 0);
    EXPECT_EQ(Eval("#calls"), "1");
}

} // namespace
} // namespace missiontest
