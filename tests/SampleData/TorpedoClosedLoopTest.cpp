// The computer pilot flying the sample torpedo bomber through the flight model against a ship
// at sea: it comes down to its drop height, drops within its torpedo's limits, and the torpedo,
// falling as a real one, goes into the sea whole.
#include "BombRunLoop.h"

#include "BombRunLink.h"
#include "MPilotBotCmdTorpedo.h"
#include "MTorpedoClass.h"

#include "System/OrnRandom.h"

#include <cmath>
#include <string>

namespace TorpedoLoop {

using namespace BombLoop;

const char* TorpedoStateName(MPilotBotCmd* cmd)
{
    auto* run = dynamic_cast<PilotBotCmd::Torpedo::TorpedoCmd*>(cmd);
    return run != nullptr ? PilotBotCmd::Torpedo::StateName(run->Current()) : "other";
}

MTorpedoClass* g_LoopTorpedo = nullptr;

class TorpedoRunLoop : public BombRunLoop {
protected:
    void SetUp() override
    {
        BombRunLoop::SetUp();
        m_Torpedo = Orn::tRefPtr<MTorpedoClass>(new MTorpedoClass());
        m_Torpedo->Release();
        m_Torpedo->FlyTime = 120.0f;
        m_Torpedo->TimeScale = 1.0f;
        m_Torpedo->m_WaterTravelSpeed = 20.0f;
        m_Torpedo->m_MaxWaterHitVel = 110.0f;
        m_Torpedo->m_MaxFall = 60.0f;
        m_Torpedo->m_HeadingTurn = 10.0f;
        ASSERT_TRUE(m_Torpedo->Check());
        g_LoopTorpedo = m_Torpedo.Get();
        g_BombType = g_LoopTorpedo;
        g_BayKind = ET_TORPEDO;
        BombRunLink::s_Link.maxTorpSpeed = [](const MPlane*) { return g_LoopTorpedo->m_MaxWaterHitVel; };
        BombRunLink::s_Link.torpedoTravelSpeed = [](const MPlane*) { return g_LoopTorpedo->m_WaterTravelSpeed; };
    }
    void TearDown() override
    {
        BombRunLink::s_Link = BombRunLink();
        g_LoopTorpedo = nullptr;
        BombRunLoop::TearDown();
        m_Torpedo = Orn::tRefPtr<MTorpedoClass>();
    }

    // The sample torpedo bomber 5 km from the ship at its travel height, heading for it.
    RunOutcome Attack(const Orn::cVector3& shipVelocity)
    {
        RunSetup run;
        run.planeClass = 8;
        run.start = {300.0f, 400.0f, -5000.0f};
        run.order = &Command_TorpedoAttack;
        run.create = &PilotBotCmd::Torpedo::CreateCmd;
        run.stateName = &TorpedoStateName;
        run.bombs = 1;
        run.skill = SKILL_ELITE;
        run.maxTicks = 6000;
        run.ticksAfterRun = 20;
        return Fly(run, shipVelocity);
    }

    Orn::tRefPtr<MTorpedoClass> m_Torpedo;
};

TEST_F(TorpedoRunLoop, TheDropIsLowWithinTheTorpedosSpeedAndTheTorpedoGoesInWhole)
{
    // A still ship and ships crossing the run, each with a few draws of a good pilot's errors.
    // The torpedo takes the bomber's full speed and its fall from the drop height, so the pilot
    // drops at full power.
    const Orn::cVector3 kShipVelocities[] = {{0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}};
    int withoutDrop = 0;
    for (unsigned long seed : {3ul, 17ul, 31ul}) {
        for (const Orn::cVector3& v : kShipVelocities) {
            Orn::ThreadRandom::SetSeed(0, seed);
            Orn::ThreadRandom::SetSeed(1, seed);
            const RunOutcome o = Attack(v);
            const std::string at = "seed " + std::to_string(seed) + ", ship velocity " + std::to_string(v.x) + ": " +
                                   Trace(o);
            EXPECT_FALSE(o.killed) << at;
            EXPECT_GT(o.lowest, 5.0f) << at;
            ASSERT_EQ(o.splashes.size(), static_cast<size_t>(o.released)) << at;
            withoutDrop += o.released == 0 ? 1 : 0;
            for (const BombSplash& s : o.splashes) {
                EXPECT_LT(s.dropHeight, 50.0f) << at;
                EXPECT_LE(s.dropSpeed, m_Torpedo->m_MaxWaterHitVel) << at;
                EXPECT_TRUE(s.whole) << at << " entry " << s.entryVelocity.x << "," << s.entryVelocity.y << ","
                                     << s.entryVelocity.z;
                // Dropped short of the ship, ahead of it.
                EXPECT_LT(std::hypot(s.where.x - s.shipAt.x, s.where.z - s.shipAt.z), 400.0f) << at;
            }
        }
    }
    // Against a ship crossing at 5 m/s one draw comes round three times without finding its
    // drop window; every other run drops.
    EXPECT_LE(withoutDrop, 1);
}

} // namespace TorpedoLoop
