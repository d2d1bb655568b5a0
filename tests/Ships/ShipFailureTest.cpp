// Named failures: requests become failure messages that every machine applies; control factors;
// what running out of hit points does.
#include "ShipSessionFixture.h"

#include "ShipRepair.h"

#include "System/OrnRandom.h"

namespace
{

using namespace shiptest;

class ShipFailureTest : public ShipSessionFixture
{
protected:
    // Runs what the requests queued; the number of messages.
    size_t RunLoop()
    {
        const size_t n = Session().GetMsgCount();
        Session().NetworkProcMsgs();
        return n;
    }
    static Orn::tString<char> N(const char* s) { return Orn::tString<char>(s); }
};

TEST_F(ShipFailureTest, RequestsActOnlyWhenTheirMessageArrives)
{
    MShip* ship = Make();
    struct Step
    {
        const char* name;
        bool set;
        bool steering;
        bool engine;
        size_t messages;
    };
    const Step kSteps[] = {
        {"steeringjam", true, true, false, 1}, {"EngineJam", true, true, true, 1},
        {"STEERINGJAM", false, false, true, 1}, {"Fire", true, false, true, 0},
        {"Explosion", false, false, true, 0},  {"Unknown", true, false, true, 0},
        {"Periscope", true, false, true, 0},    {"enginejam", false, false, false, 1},
    };
    for (const Step& s : kSteps)
    {
        const bool handled = s.set ? ship->SetFailure(N(s.name), static_cast<const Orn::cLua::cVariable*>(nullptr))
                                   : ship->ClearFailure(N(s.name), nullptr);
        EXPECT_TRUE(handled) << s.name;
        EXPECT_EQ(RunLoop(), s.messages) << s.name;
        EXPECT_EQ(ship->SteeringJam, s.steering) << s.name;
        EXPECT_EQ(ship->EngineJam, s.engine) << s.name;
    }
    bool value = false;
    EXPECT_TRUE(ship->GetFailure(N("steeringJam"), nullptr, value));
    EXPECT_FALSE(value);
    // Ships have no periscope: the vehicle answers, which knows none.
    EXPECT_FALSE(ship->GetFailure(N("Periscope"), nullptr, value));
}

TEST_F(ShipFailureTest, AScriptedEngineJamStopsTheSmokeAndMendsItself)
{
    MShip* ship = Make();
    ship->SetFailure(N("EngineJam"), static_cast<const Orn::cLua::cVariable*>(nullptr));
    ASSERT_EQ(ship->GetRepair()->GetTimedFailures().size(), 1u);
    EXPECT_FLOAT_EQ(ship->GetRepair()->GetTimedFailures()[0].m_TimeLeft, 1e10f) << "no time given";
    RunLoop();
    EXPECT_TRUE(ship->EngineJam);
    ship->GetRepair()->GetTimedFailures();
    // A timed one with 2 s: worked off by the repair state, cleared through the ship.
    const_cast<std::vector<ShipRepair::TimedFailure>&>(ship->GetRepair()->GetTimedFailures())[0].m_TimeLeft = 2.0f;
    ship->GetRepair()->Update(1.0f);
    EXPECT_EQ(RunLoop(), 0u);
    ship->GetRepair()->Update(1.5f);
    EXPECT_TRUE(ship->GetRepair()->GetTimedFailures().empty());
    // The clearing command and the engine room's effect switched off.
    EXPECT_EQ(RunLoop(), 2u);
    EXPECT_FALSE(ship->EngineJam);
}

TEST_F(ShipFailureTest, HitFailuresUseTheGlobalsAndTheHit)
{
    ShipGlobals::Instance().ExplosionDamagePercentage = 0.05f;
    ShipGlobals::Instance().FireFailureDamageDuration = 7.0f;
    MShip* ship = Make();
    ASSERT_FLOAT_EQ(ship->GetMaxHP(), 1000.0f);
    const float before = ship->GetHP();
    ship->SetFailure(N("Explosion"), static_cast<const cEntityHit*>(nullptr));
    EXPECT_EQ(RunLoop(), 1u);
    ship->MoveProcesses(0.05f);
    EXPECT_FLOAT_EQ(before - ship->GetHP(), 50.0f);
    ship->SetFailure(N("Fire"), static_cast<const cEntityHit*>(nullptr));
    EXPECT_EQ(RunLoop(), 0u) << "fire sends no failure message";
    EXPECT_FLOAT_EQ(ship->GetRepair()->GetFireDamage(), 7.0f);
}

TEST_F(ShipFailureTest, ControlFactorsByName)
{
    MShip* ship = Make();
    struct Case
    {
        const char* name;
        float value;
        bool known;
    };
    const Case kCases[] = {{"engine", 0.0f, true}, {"Steering", 0.5f, true}, {"rudder", 0.3f, false}};
    for (const Case& c : kCases)
    {
        EXPECT_EQ(ship->SetControlFactor(N(c.name), 0, c.value), c.known) << c.name;
        float read = -1.0f;
        EXPECT_EQ(ship->GetControlFactor(N(c.name), 0, read), c.known) << c.name;
        if (c.known)
        {
            EXPECT_FLOAT_EQ(read, c.value) << c.name;
        }
    }
    EXPECT_FALSE(ship->EngineJam) << "a stopped engine is no jam";
    EXPECT_FLOAT_EQ(ship->ThrustMod, 0.0f);
    EXPECT_FALSE(ship->SetControlFactor(N("engine"), 0, std::nanf("")));
    EXPECT_FLOAT_EQ(ship->ThrustMod, 0.0f);
}

TEST_F(ShipFailureTest, OutOfHitPointsALightShipBlowsApart)
{
    struct Case
    {
        const char* body;
        int type;  // the message queued; 0 none
    };
    const Case kCases[] = {
        {"{ Length = 20, Height = 3, MaxSpeed = 20, HP = 100, Mass = 50 }", MMultiMsg::MT_SHIP_EXPLODETOPARTS},
        // Heavier, but the kinematic hull has no wreck halves: nothing.
        {"{ Length = 100, Height = 10, MaxSpeed = 10, HP = 100, Mass = 5000 }", 0},
    };
    ShipGlobals::Instance().WreckChance = 1.0f;
    for (const Case& c : kCases)
    {
        MShip* ship = Make(c.body);
        ship->AddDamage(50.0f);
        EXPECT_EQ(Session().GetMsgCount(), 0u) << "hit points left";
        ship->AddDamage(100.0f);
        ASSERT_EQ(Session().GetMsgCount(), c.type != 0 ? 1u : 0u) << c.body;
        RunLoop();
        if (c.type != 0)
        {
            EXPECT_TRUE(ship->GetPhysics()->IsExplodedToParts());
        }
    }
}

} // namespace
