#pragma once
// A squadron of hand-placed planes with pilot bots, an order unit the test sets directly, a
// plane type of round numbers and a tuning table the test writes; plus a save store that
// keeps keys in writing order and sub-tables by path.
#include "CmdTarget.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace PilotCommandsTest
{

class TestPlaneKind : public MPlaneClass
{
public:
    const char* GetTypeStr() const override { return "TestPlaneKind"; }
};

// The squadron's order unit: the test sets the order; "ready" reports are counted.
class TestUnit : public MGameUnit
{
public:
    explicit TestUnit(MPlaneSquadron* squadron) : MGameUnit(squadron) {}
    void CheckCommandsReady() override {}
    void SetOrder(const MCommand* command, const CmdTarget& target)
    {
        while (GetNumPrimaryCommands() > 0)
            InternalClearPrimaryCommand(0);
        ASSERT_TRUE(InternalAddPrimaryCommand(command, target));
    }
};

// Keys in writing order ("table/key"), values by the same name; loading walks the same paths.
struct OrderedStore : SaveInterface, LoadInterface
{
    void PushTable(const ScriptKey& key) override { path.push_back(key.m_Str.GetText()); }
    void ExitTable() override
    {
        if (!path.empty())
            path.pop_back();
    }
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override
    {
        const std::string name = Name(key);
        order.push_back(name);
        values[name] = value;
    }
    bool EnterTable(const ScriptKey& key) override
    {
        path.push_back(key.m_Str.GetText());
        return true;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override
    {
        auto it = values.find(Name(key));
        if (it == values.end())
            return false;
        target.Store(it->second);
        return true;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override
    {
        if (!LoadValue(key, target))
            target.Store(def);
        return true;
    }
    bool KeyExists(const ScriptKey& key) override { return values.count(Name(key)) != 0; }
    int GetKeySet(ScriptKeySet&) override { return 0; }

    std::string Name(const ScriptKey& key) const
    {
        std::string name;
        for (const std::string& p : path)
            name += p + "/";
        return name + key.m_Str.GetText();
    }
    int IndexOf(const std::string& name) const
    {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == name)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<std::string> path;
    std::vector<std::string> order;
    std::map<std::string, ScriptValue> values;
};

class PilotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MPlaneClass::ResetLinks();
        PlaneGlobals::ResetInstance();
        Tune(PlaneGlobals::Instance());
        type = new TestPlaneKind;
        type->MaxSpd = 150.0f;
        type->TravelSpeed = 100.0f;
        type->ScaledTravelSpeed = 100.0f;
        type->StallSpd = 50.0f;  // level-flight, stall-begin and safe control speed alike
        type->TurnCircleRadius = 400.0f;
        type->TurnRate = 0.25f;
        type->SafeClimbAngleTravel = 0.3f;
        type->SafeClimbAngle = 0.5f;
        type->DropAngle = 0.4f;
        type->YawSpd = 0.5f;
        squadron = new MPlaneSquadron(0);
        squadron->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        squadron->psFormation = 1;
        unit = new TestUnit(squadron);
        squadron->gameUnit = unit;
        squadron->pilotSettings.maxtravelalt = 1000.0f;
        squadron->pilotSettings.travelspeed = 90.0f;
    }

    void TearDown() override
    {
        for (MPilotBot* bot : bots)
            delete bot;
        bots.clear();
        for (MPlane* plane : planes)
        {
            plane->m_PilotBot = nullptr;
            delete plane;
        }
        planes.clear();
        squadron->gameUnit = nullptr;
        delete unit;
        unit = nullptr;
        delete squadron;
        squadron = nullptr;
        type->Release();
        type = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
        PlaneGlobals::ResetInstance();
        MPlaneClass::ResetLinks();
    }

    // Round numbers for every value the flight commands read.
    static void Tune(PlaneGlobals& g)
    {
        g.Dynamics.Ceiling = 5000.0f;
        g.Dynamics.NewTravelSpeedMul = 1.0f;
        g.MoveTo.SmallPlaneTravelAlt = 800.0f;
        g.MoveTo.LargePlaneTravelAlt = 1500.0f;
        g.MoveTo.TravelAltRandom = 100.0f;
        g.MoveTo.FollowDist[0] = 30.0f;
        g.MoveTo.FollowDist[1] = 60.0f;
        g.MoveTo.ClosingDist = 300.0f;
        g.MoveTo.CircleAltDiff = 100.0f;
        g.MoveTo.ReferenceSpeed = 150.0f;
        g.General.MaxAltOffset = 50.0f;
        g.General.WingmenWaitDist[0] = 500.0f;
        g.General.WingmenWaitDist[1] = 1500.0f;
        g.General.ClimbDist = 500.0f;
        g.General.DropDist = 500.0f;
        g.General.CruisingAlt = 1200.0f;
        g.General.MoveCircleMinAngle = 0.1f;
        g.General.MoveCircleMaxAngle = 0.5f;
        g.General.MoveCircleFollowedDist = 100.0f;
        g.Follow.FollowedPointDist = 150.0f;
        g.Follow.LeaderFollowAlt = 0.0f;
        g.Follow.SafeAlt = 100.0f;
        g.Follow.SmallPlaneTurnMul = 1.0f;
        g.Follow.LargePlaneTurnMul = 1.0f;
        g.Follow.GoodPositionDir = 0.9f;
        g.Follow.GoodPositionDist = 50.0f;
        g.Follow.DontWaitForHdgDiff = 1.0f;
        g.Follow.WaitForHdgDiff = 2.0f;
        g.Follow.NearbyDist = 300.0f;
        g.Follow.TightTurn = 1.5f;
        g.Follow.LeaderHeadingSpdTime[0] = 1.0f;
        g.Follow.LeaderHeadingSpdTime[1] = 3.0f;
        g.Follow.LeaderHeadingSpdDist[0] = 100.0f;
        g.Follow.LeaderHeadingSpdDist[1] = 1000.0f;
        g.Follow.FollowTurboMultiplier = 1.5f;
        g.Follow.MaxFollowSpdTargetAngle = 0.5f;
        g.Follow.MinFollowSpdTargetAngle = 2.0f;
        g.Follow.SmallPlaneDisplacement = Orn::cVector3(30.0f, 5.0f, -20.0f);
        g.AutoStrafeAngle.Angle_MoveTo = 0.05f;
        g.AutoStrafeAngle.Angle_Prepare = 0.1f;
        g.CloseToShip.CruisingAlt = 600.0f;
        g.CloseToShip.DropAlt = 300.0f;
        g.CloseToShip.ReferenceSpeed = 150.0f;
        g.Landing.ReferenceSpeed = 150.0f;
        g.TakeOff.PrepareTime = 3.0f;
        g.Retreat.ExitTime = 10.0f;
    }

    // A plane of the test type at a position with a compass heading, flying level at a speed,
    // in the squadron at the index (none for a negative index), with its own pilot bot.
    MPlane* AddPlane(const Orn::cVector3& pos, float heading, float speed, int index)
    {
        auto* plane = new MPlane(static_cast<unsigned short>(0), type);
        planes.push_back(plane);
        plane->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        Place(plane, pos, heading);
        plane->m_State = MPlane::PLANE_FLYING;
        plane->GetDynamics()->SetVelocity(Orn::cVector3(std::sin(heading) * speed, 0.0f, std::cos(heading) * speed));
        if (index >= 0)
        {
            squadron->AddPlane(plane, index);
            squadron->UpdatePlaneIndices();
        }
        auto* bot = new MPilotBot;
        bots.push_back(bot);
        bot->Init(plane);
        plane->m_PilotBot = bot;
        return plane;
    }

    static void Place(MPlane* plane, const Orn::cVector3& pos, float heading)
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(0, {std::cos(heading), 0.0f, -std::sin(heading)});
        m.SetRow(1, {0.0f, 1.0f, 0.0f});
        m.SetRow(2, {std::sin(heading), 0.0f, std::cos(heading)});
        m.SetRow(3, pos);
        plane->SetLocal(m);
        plane->m_Heading = heading;
    }

    // One decision of a command as the bot runs it: reset, process.
    static void Step(MPilotBotCmd* cmd, float dt)
    {
        cmd->Init();
        cmd->Process(dt);
    }

    SScene scene;
    TestPlaneKind* type = nullptr;
    MPlaneSquadron* squadron = nullptr;
    TestUnit* unit = nullptr;
    std::vector<MPlane*> planes;
    std::vector<MPilotBot*> bots;
};

}  // namespace PilotCommandsTest
