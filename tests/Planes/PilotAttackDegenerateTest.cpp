// Every attack command stepped on zero tuning, with its target on top of the plane and then
// far off: no decision value may come out NaN or infinite.
#include "PilotAttackScene.h"

#include "MPilotBotCmd.h"
#include "MPilotBotCmdDogfight.h"
#include "MPilotBotCmdKamikaze.h"
#include "MPilotBotCmdRocket.h"
#include "MPilotBotCmdStrafe.h"
#include "MPlaneSquadron.h"
#include "PilotAttackLink.h"
#include "PlaneGlobals.h"

#include <cmath>
#include <functional>
#include <memory>

namespace
{

class PilotAttackDegenerate : public PlanesTest::PilotAttackScene
{
protected:
    void SetUp() override
    {
        PilotAttackScene::SetUp();
        PlaneGlobals& g = PlaneGlobals::Instance();
        g.Dogfight = {};
        g.Strike = {};
        g.Strafe = {};
        g.RocketLike = {};
        g.FighterLike = {};
        g.LevelBomb.ReferenceSpeed = 0.0f;
        skill = MPilotSkill();
        for (MPilotSkill& level : static_cast<MPilotBotClass*>(PilotBotClass)->mLevels)
            level = skill;
        PilotAttackLink::s_Hooks.muzzleSpeed = [](const MPlane&) { return 0.0f; };
        PilotAttackLink::s_Hooks.maxTurnRadius = [](const MPlane&) { return 1000.0f; };
    }

    static void ExpectFinite(const MPilotBotCmd& cmd, const char* what, int step)
    {
        const float values[] = {cmd.mTrgHeading, cmd.mTrgPitch, cmd.mTrgRoll, cmd.mTrgSpeed, cmd.mPower.mTrg,
                                cmd.mYaw.mTrg, cmd.mRoll.mTrg, cmd.mPitch.mTrg, cmd.mAirBrake.mTrg};
        for (const float v : values)
            EXPECT_TRUE(std::isfinite(v)) << what << " step " << step;
    }
};

TEST_F(PilotAttackDegenerate, ZeroTuningNeverGivesNaN)
{
    MPlane* lead = Fly({0.0f, 300.0f, 0.0f}, 0.0f, 100.0f);
    MPlane* wing = Fly({30.0f, 300.0f, -30.0f}, 0.0f, 100.0f);
    MPlaneSquadron* own = Squad({lead, wing});
    own->attackRun = 2;
    MPlane* enemyPlane = Fly({0.0f, 300.0f, 0.0f}, 3.14159f, 100.0f);
    MPlaneSquadron* enemy = Squad({enemyPlane});

    struct Kind
    {
        const char* what;
        std::function<MPilotBotCmd*(MPilotBot*)> make;
    };
    const Kind kKinds[] = {
        {"dogfight", [&](MPilotBot* b) { return PilotBotCmd::Dogfight::CreateCmd(b, enemy); }},
        {"rocket", [&](MPilotBot* b) { return PilotBotCmd::Strike::CreateCmd(b, enemyPlane); }},
        {"dive", [&](MPilotBot* b) { return PilotBotCmd::Kamikaze::CreateCmd(b, enemyPlane); }},
        {"carried", [&](MPilotBot* b) { return PilotBotCmd::DropKamikaze::CreateCmd(b, enemyPlane); }},
        {"strafe", [&](MPilotBot* b) { return PilotBotCmd::Strafe::CreateCmd(b, enemyPlane); }},
    };
    for (const Kind& k : kKinds)
    {
        for (MPlane* plane : {lead, wing})
        {
            Place(enemyPlane, {0.0f, 300.0f, 0.0f}, 3.14159f);
            std::unique_ptr<MPilotBotCmd> cmd(k.make(plane->GetPilotBot()));
            cmd->Enter();
            for (int step = 0; step < 40; ++step)
            {
                if (step == 20)
                    Place(enemyPlane, {5000.0f, 300.0f, 5000.0f}, 3.14159f);
                cmd->Init();
                cmd->Process(0.25f);
                ExpectFinite(*cmd, k.what, step);
            }
            cmd->Leave();
        }
    }
}

} // namespace
