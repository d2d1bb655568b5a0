#pragma once
// The take-off command: from a carrier deck (preparation, control check, clearance), a land
// air field (as soon as the wings are spread), the water in front of a shipyard (a slow slide
// out), the water or a runway straight away. It is temporary: never dropped for a newer order,
// it ends itself once the plane is high or fast enough after five seconds of flight.
//
// Air bases, runways and their traffic control answer through RunwayLink; unset, a runway has
// no owner, no size and never blocks. Parking after a landing ("takeoff/parking") holds the
// brakes until the traffic control can taxi the plane to its place.

#include "MPilotBotCmd.h"
#include "PilotHelpers.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"

#include <string>

class MPilotBot;
class MPlane;
class MRunway;
class SEntity;

namespace PilotBotCmd
{
namespace Takeoff
{

// What the command needs of a runway, its air base and the base's traffic control.
struct RunwayLink
{
    // The carrier or air field owning the runway's base; null when it has none.
    SEntity* (*owner)(MRunway* runway) = nullptr;
    float (*length)(MRunway* runway) = nullptr;
    float (*width)(MRunway* runway) = nullptr;
    bool (*takeoffClearance)(MRunway* runway, MPlane* plane) = nullptr;
    bool (*incomingToHangar)(MRunway* runway) = nullptr;
    bool (*wayClear)(MRunway* runway, MPlane* plane, bool flag, const Orn::cVector2& point) = nullptr;
    // A world point in the runway's take-off frame: x sideways (sign reversed), z runway left.
    Orn::cVector3 (*relativeTakeoff)(MRunway* runway, const Orn::cVector3& world) = nullptr;
    // Where the base's planes appear, in the owner's frame.
    Orn::cVector3 (*planeBornPos)(MRunway* runway) = nullptr;
    // The carrier's speed (m/s).
    float (*carrierSpeed)(SEntity* owner) = nullptr;
};

class TakeoffData : public AI::PilotData
{
public:
    explicit TakeoffData(MPlane* plane);
    ~TakeoffData() override;

    float climbOutAlt = 0.0f;
    float climbMargin = 15.0f;
    float runwayAlt = 0.0f;
    int stepAvoidFlags = 255;

    static RunwayLink s_Runway;
};

namespace CmdState
{

class Prepare : public AI::PilotState
{
public:
    using AI::PilotState::PilotState;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool clearanceGranted = false;
    bool prepared = false;
    float prepareTime = 0.0f;
    float stickPhase = 0.0f;
    float stickTimeScale = 0.0f;
};

class Takeoff : public AI::PilotState
{
public:
    using AI::PilotState::PilotState;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    float lineUpScale = -1.0f;
    float rollTime = 0.0f;

private:
    float climbPitch(float v, float runwayLeft, float obstacle, bool heavy) const;
    void fullPowerClimb(float pitch);
};

class SlowTakeoff : public AI::PilotState
{
public:
    using AI::PilotState::PilotState;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    Orn::cVector3 startPos{0.0f, 0.0f, 0.0f};
    float yawOffset = 0.0f;
};

// Stands in for the base's taxi-to-parking: the plane holds its brakes.
class Park : public AI::PilotState
{
public:
    using AI::PilotState::PilotState;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool done = false;
};

}  // namespace CmdState

class TakeoffBase : public TakeoffData, public AI::StateCtr
{
public:
    explicit TakeoffBase(MPlane* plane);

    CmdState::Prepare prepareState;
    CmdState::Takeoff takeoffState;
    CmdState::SlowTakeoff slowState;
    CmdState::Park parkState;
};

class TakeoffCmd : public MPilotBotCmd, public TakeoffBase
{
public:
    TakeoffCmd(MPilotBot* bot, bool prepare);
    ~TakeoffCmd() override;

    void RenderDebugInfo() override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool HandleNeedBombing() override;
    bool IsAirMode() const override;
    bool IsTemporary() const override;
    float GetWingmanLag() const override;
    void Process(float dt) override;

private:
    void switchTo(AI::State* next, float dt);
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, bool prepare);

}  // namespace Takeoff
}  // namespace PilotBotCmd
