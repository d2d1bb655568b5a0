// The computer pilot flying the sample level bomber through the flight model against a ship at
// sea: it lines up at its bombing height and releases as the bombs' impact point draws abreast
// of the ship; the bombs, flying as real bombs, meet the sea where the plane foresaw them.
#include "BombRunLoop.h"

#include "MPilotBotCmdLevelBomb.h"

#include "System/OrnRandom.h"

#include <cmath>
#include <string>

namespace LevelLoop {

using namespace BombLoop;

const char* LevelStateName(MPilotBotCmd* cmd)
{
    auto* level = dynamic_cast<PilotBotCmd::LevelBomb::LevelBombCmd*>(cmd);
    return level != nullptr ? PilotBotCmd::LevelBomb::StateName(level->Current()) : "other";
}

class LevelBombLoop : public BombRunLoop {
protected:
    // The sample level bomber 5 km from the ship above its bombing height, heading for it,
    // flies its order until both bombs have met the sea and 20 s more.
    RunOutcome Attack(const Orn::cVector3& shipVelocity)
    {
        RunSetup run;
        run.planeClass = 6;
        run.start = {200.0f, 1000.0f, -5000.0f};
        run.order = &Command_LevelBombAttack;
        run.create = &PilotBotCmd::LevelBomb::CreateCmd;
        run.stateName = &LevelStateName;
        run.bombs = 2;
        run.skill = SKILL_ELITE;
        run.maxTicks = 8000;
        run.ticksAfterRun = 400;
        return Fly(run, shipVelocity);
    }
};

// Half the sample transport's length.
constexpr float kHalfHull = 57.0f;

TEST_F(LevelBombLoop, TheBombsMeetTheSeaWhereForeseenAndTheFirstFallsOnTheShip)
{
    // A still ship and ships crossing the run, each with a few draws of a good pilot's errors.
    // The bomber drops one bomb a pass and comes round for the second.
    const Orn::cVector3 kShipVelocities[] = {{0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}};
    for (unsigned long seed : {5ul, 13ul, 29ul}) {
        for (const Orn::cVector3& v : kShipVelocities) {
            Orn::ThreadRandom::SetSeed(0, seed);
            Orn::ThreadRandom::SetSeed(1, seed);
            const RunOutcome o = Attack(v);
            const std::string at = "seed " + std::to_string(seed) + ", ship velocity " + std::to_string(v.x) + ": " +
                                   Trace(o);
            EXPECT_FALSE(o.killed) << at;
            EXPECT_EQ(o.released, 2) << at;
            ASSERT_EQ(o.splashes.size(), 2u) << at;
            // The fall the pilot reckons with is the fall the bomb flies: from about a kilometre
            // a bomb that left 3 m/s faster downwards than reckoned fell 30 m short.
            for (const BombSplash& s : o.splashes) {
                EXPECT_LT(std::hypot(s.where.x - s.foreseen.x, s.where.z - s.foreseen.z), 5.0f)
                    << at << " bomb at " << s.where.x << "," << s.where.z << " foreseen at " << s.foreseen.x << ","
                    << s.foreseen.z;
            }
            const BombSplash& first = o.splashes.front();
            EXPECT_LT(std::hypot(first.where.x - first.shipAt.x, first.where.z - first.shipAt.z), kHalfHull)
                << at << " bomb at " << first.where.x << "," << first.where.z << " ship at " << first.shipAt.x << ","
                << first.shipAt.z;
        }
    }
}

} // namespace LevelLoop
