// The computer pilot flying the sample dive bomber through the flight model against a ship at
// sea: the dive pulls out above the water and the released bombs, flying as real bombs, fall
// on the ship.
#include "BombRunLoop.h"

#include "MPilotBotCmdPrecisionBomb.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace DiveLoop {

using namespace BombLoop;

const char* DiveStateName(MPilotBotCmd* cmd)
{
    auto* dive = dynamic_cast<PilotBotCmd::PrecisionBomb::PrecisionBombCmd*>(cmd);
    return dive != nullptr ? PilotBotCmd::PrecisionBomb::StateName(dive->Current()) : "other";
}

class DiveBombLoop : public BombRunLoop {
protected:
    // The sample dive bomber with its bombs, 4 km from the ship and at its attack height,
    // flies its dive-bombing order until the bombs are gone and it has climbed away.
    RunOutcome Attack(const Orn::cVector3& shipVelocity, int bombs, MSkillLevel skill, bool steep = false)
    {
        RunSetup run;
        run.planeClass = 7;
        run.start = {300.0f, 1300.0f, -4000.0f};
        run.order = &Command_DiveBombAttack;
        run.create = &PilotBotCmd::PrecisionBomb::CreateCmd;
        run.stateName = &DiveStateName;
        // The old-style run flies over the target and rolls into a steep dive behind it.
        run.oldStyle = steep;
        run.bombs = bombs;
        run.skill = skill;
        return Fly(run, shipVelocity);
    }
};

// Half the sample transport's length: a bomb closer to mid-ship along and across meets the hull.
constexpr float kHalfShip = 57.0f;

TEST_F(DiveBombLoop, TheRunPullsOutAboveTheSeaAndTheBombsFallOnTheShip)
{
    // The glide of a straight run-in and the steep dive of an old-style run over the target,
    // against a still ship and ships crossing the run, slowly and at the transport's full
    // speed, each with a few draws of a good pilot's aiming errors.
    const Orn::cVector3 kShipVelocities[] = {{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}};
    for (bool steep : {false, true}) {
        for (unsigned long seed : {7ul, 11ul, 23ul}) {
            for (const Orn::cVector3& v : kShipVelocities) {
                Orn::ThreadRandom::SetSeed(1, seed);
                const RunOutcome o = Attack(v, 2, SKILL_ELITE, steep);
                const std::string at = std::string(steep ? "dive" : "glide") + ", seed " + std::to_string(seed) +
                                       ", ship velocity " + std::to_string(v.x) + "," + std::to_string(v.z) + ": " +
                                       Trace(o);
                EXPECT_FALSE(o.killed) << at;
                EXPECT_GT(o.lowest, 40.0f) << at;
                EXPECT_EQ(o.released, 2) << at;
                if (steep)
                {
                    EXPECT_NE(std::find(o.states.begin(), o.states.end(), std::string("DiveBomb/aimdive")),
                              o.states.end())
                        << at;
                }
                ASSERT_EQ(o.splashes.size(), static_cast<size_t>(o.released)) << at;
                for (const BombSplash& s : o.splashes) {
                    const float miss = std::hypot(s.where.x - s.shipAt.x, s.where.z - s.shipAt.z);
                    EXPECT_LT(miss, kHalfShip) << at << " bomb at " << s.where.x << "," << s.where.z
                                               << " ship at " << s.shipAt.x << "," << s.shipAt.z;
                }
            }
        }
    }
}

} // namespace DiveLoop
