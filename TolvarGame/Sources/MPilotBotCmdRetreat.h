#pragma once
// The retreat command: out of the battle through the nearest border zone of the plane's party.
// Once a second the zone is chosen again; the leader flies inside the map toward the nearest
// usable point of the zone's edge, pushed off every map edge within its margin, turns into the
// zone once abreast of the edge (or after loitering near the exit point) and flies straight
// out; wingmen keep formation. The plane's own exit handling removes it outside the map.
//
// Without any border zone for the party (parties 0 and 1 get no fallback to other parties) the
// plane leaves through the nearest map edge along its outward normal. The margin narrows only
// edges that run along x, a kept quirk.

#include "GGame.h"
#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"

#include <optional>
#include <string>

class MPilotBot;

namespace PilotBotCmd
{
namespace Retreat
{

// The map rectangle (metres).
struct MapRect
{
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

class RetreatData : public AI::PilotData
{
public:
    explicit RetreatData(MPlane* plane);
    ~RetreatData() override;

    // Takes the zone's entry edge, direction and leave point, then the nearest exit.
    void setupZone(GGame::MBorderZone* zone);
    // The nearest exit position, the abreast and in-zone flags for the plane's position.
    void updateNearestExitPos();
    // Chooses the zone nearest to the plane again.
    void chooseZone();

    float flightAlt = 0.0f;
    float margin = 500.0f;
    AI::Timer zoneTimer{1.0f, 0.0f};
    GGame::MBorderZone* exitZone = nullptr;
    Orn::cVector2 edge1{0.0f, 0.0f};
    Orn::cVector2 edge2{0.0f, 0.0f};
    Orn::cVector2 leavePoint{0.0f, 0.0f};
    Orn::cVector2 zoneDir{0.0f, 0.0f};
    bool inZone = false;
    bool abreast = false;
    Orn::cVector2 nearestExit{0.0f, 0.0f};
    // The map edge used when the party has no border zone: 0 max z, 1 max x, 2 min z, 3 min x;
    // -1 while a zone is used.
    int fallbackSide = -1;

    // The map rectangle and border zones come from the game object; tests set their own.
    static MapRect (*s_MapRect)();
    static GGame::MBorderZone* (*s_ClosestZone)(const Orn::cVector3& pos, int party);
    static GGame::MBorderZone* (*s_ZoneAt)(const Orn::cVector3& pos);
};

namespace CmdState
{

class RetreatBase : public AI::PilotState
{
public:
    explicit RetreatBase(AI::PilotData* data) : AI::PilotState(data) {}
};

class Retreat : public RetreatBase
{
public:
    using RetreatBase::RetreatBase;
    void enter() override;
    void move(float dt) override;

    float approachTime = 0.0f;
};

class EnterZone : public RetreatBase
{
public:
    using RetreatBase::RetreatBase;
    void move(float dt) override;
};

class LeaveArea : public RetreatBase
{
public:
    using RetreatBase::RetreatBase;
    void move(float dt) override;
};

}  // namespace CmdState

class RetreatBase : public RetreatData, public AI::StateCtr
{
public:
    explicit RetreatBase(MPlane* plane);

    CmdState::Retreat retreatState;
    CmdState::EnterZone enterZoneState;
    CmdState::LeaveArea leaveState;
    MoveTo::CmdState::FollowLeader followState;
};

class RetreatCmd : public MPilotBotCmd, public RetreatBase
{
public:
    explicit RetreatCmd(MPilotBot* bot);
    ~RetreatCmd() override;

    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    void Process(float dt) override;

    AI::Timer stateTimer;
};

// The edge weights and push of the approach: o (capped at 1) and the unit push vector.
void EdgePush(const MapRect& map, float px, float pz, float margin, float& o, Orn::cVector2& push);
// Compass bearing of (x, z): pi/2 for the zero vector.
float CompassBearing(const Orn::cVector2& v);

MPilotBotCmd* CreateCmd(MPilotBot* bot);

}  // namespace Retreat
}  // namespace PilotBotCmd
