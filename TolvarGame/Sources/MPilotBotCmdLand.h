#pragma once
// The land command: to a carrier or an air field with the squadron, wait in the landing
// pattern the base hands out, line up behind the leader, fly the glide path to the touch-down
// point, roll out and taxi to the parking place, where the plane leaves play. A failed
// approach or touch-down becomes a go-around that climbs away and rejoins the pattern.
//
// The base decides who may approach (the landing state of the pattern position); the command
// only reacts. Air bases, runways and traffic control answer through BaseLink; unset, no base
// is found, so no land command is made and a restored one lapses at once.
//
// An order that lapses (another order or target, the base gone, dead or refusing the
// squadron) freezes the command until the bot drops it.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"

#include <optional>
#include <string>

class LoadInterface;
class MAirBase;
class MNetEntity;
class MPilotBot;
class MPlaneSquadron;
class MRunway;
class SaveInterface;
class SEntity;

namespace PilotBotCmd
{
namespace Land
{

// A plane's place in the base's landing pattern, as its runway hands it out.
struct LandingQueuePos
{
    Orn::cVector3 pos{0.0f, 0.0f, 0.0f};
    bool side = false;
    float radius = 1.0f;
    float speedFactor = 1.0f;
    int landingState = 1;  // 1 far, 2 in line, 3 stand by, 4 cleared to approach
};

// A runway's touch-down point in world space and its landing heading.
struct TouchDownPoint
{
    Orn::cVector3 pos{0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
};

// What the command needs of air bases, their runways and traffic control.
struct BaseLink
{
    MAirBase* (*find)(SEntity* entity, bool usable) = nullptr;
    SEntity* (*owner)(MAirBase* base) = nullptr;
    bool (*supportSquad)(MAirBase* base, MPlaneSquadron* squadron) = nullptr;
    MRunway* (*requestLanding)(MAirBase* base, MPlaneSquadron* squadron) = nullptr;
    void (*cancelLanding)(MPlaneSquadron* squadron) = nullptr;
    // Clears the squadron's landing state (and hands the lead on when its leader has landed).
    void (*resetLand)(MPlaneSquadron* squadron) = nullptr;
    void (*abortLand)(MAirBase* base, MPlane* plane, bool aborting) = nullptr;
    void (*queuePos)(MRunway* runway, MPlane* plane, LandingQueuePos& out) = nullptr;
    void (*touchDownPoint)(MRunway* runway, TouchDownPoint& out, float secondsAhead) = nullptr;
    // A world point in the landing frame relative to the touch-down point.
    Orn::cVector3 (*relativeLand)(MRunway* runway, const Orn::cVector3& world) = nullptr;
    float (*touchDownPosLength)(MRunway* runway) = nullptr;
    float (*width)(MRunway* runway) = nullptr;
    // The plane's height in the frame of the runway it is linked to.
    float (*heightOverRunway)(MRunway* runway, MPlane* plane) = nullptr;
    // Traffic control, positions in the base's frame.
    Orn::cVector3 (*bornPos)(MRunway* runway) = nullptr;
    Orn::cVector3 (*parkPos)(MRunway* runway, MPlane* plane) = nullptr;
    bool (*wayClear)(MRunway* runway, MPlane* plane, bool flag, const Orn::cVector2& point) = nullptr;
    bool (*onElevator)(MRunway* runway, MPlane* plane) = nullptr;
    void (*setIncomingToHangar)(MPlane* plane) = nullptr;
};

class LandData : public AI::PilotData
{
public:
    LandData(MPlane* plane, MAirBase* base);
    LandData(MPlane* plane, LoadInterface& l);
    ~LandData() override;
    Orn::cVector3 getTargetPos() const override { return queuePos.pos; }

    // The per-step update: order check, standby height, touch-down point, pattern refresh.
    void move(bool onFinal, float dt);
    void updateTouchDownPoint(bool predict);
    // The base's runway in world terms, or nothing while the order has lapsed.
    bool hasBase() const { return airBase != nullptr; }

    MAirBase* airBase = nullptr;
    MEntityPtr<SEntity> airBaseEntity;
    MRunway* runway = nullptr;
    LandingQueuePos queuePos;
    float approachAngle = 0.0f;
    float approachPitch = 0.0f;
    float approachSpeed = 0.0f;
    float standbyheightadd = 0.0f;
    float noAvoidTime = 10.0f;
    Orn::cVector3 planePos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 touchDownRel{0.0f, 0.0f, 0.0f};
    TouchDownPoint touchDown;
    float touchDownDist = 0.0f;
    AI::Timer updateLandQueueTimer{0.5f, 0.0f};
    int stepAvoidFlags = 255;

    static BaseLink s_Base;

private:
    void lapse();
};

namespace CmdState
{

class LandBase : public AI::PilotState
{
public:
    using AI::PilotState::PilotState;
    void enter() override { done = false; }
    void leave() override { done = false; }
    // The glide-path law of the approach.
    void SetControlsToLand(float dt);

    bool done = false;

protected:
    LandData& data() const { return *static_cast<LandData*>(mData); }
};

class Line : public LandBase
{
public:
    using LandBase::LandBase;
    void move(float dt) override;
};

class Standby : public LandBase
{
public:
    using LandBase::LandBase;
    void move(float dt) override;
};

class BeginApproach : public LandBase
{
public:
    using LandBase::LandBase;
    void enter() override;
    void move(float dt) override;
};

class FinalApproach : public LandBase
{
public:
    using LandBase::LandBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool touched = false;
};

class Park : public LandBase
{
public:
    using LandBase::LandBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    Orn::cVector2 lastParkPos{0.0f, 0.0f};
    float stuckTimer = 3.0f;

private:
    bool firstStep = true;
};

class Abort : public LandBase
{
public:
    using LandBase::LandBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool finished = false;
    bool touchedGround = false;
};

}  // namespace CmdState

class LandCmdBase : public LandData, public AI::StateCtr
{
public:
    LandCmdBase(MPlane* plane, MAirBase* base);
    LandCmdBase(MPlane* plane, LoadInterface& l);

    MoveTo::CmdState::MoveTowards moveState;
    MoveTo::CmdState::FollowLeader followState;
    CmdState::Line lineState;
    CmdState::Standby standbyState;
    CmdState::BeginApproach beginState;
    CmdState::FinalApproach finalState;
    CmdState::Park parkState;
    CmdState::Abort abortState;

protected:
    void addStates();
};

class LandCmd : public MPilotBotCmd, public LandCmdBase
{
public:
    LandCmd(MPilotBot* bot, MAirBase* base);
    LandCmd(MPilotBot* bot, LoadInterface& l);
    ~LandCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool HandleNeedBombing() override;
    bool IsAirMode() const override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    int WantedBayDoorState() const override;
    void Enter() override;
    void Leave() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    void moveStateChange(float dt);

private:
    bool onFinal() const;
};

class LandCmdCreator : public MPilotBotCmdCreator
{
public:
    LandCmdCreator() : MPilotBotCmdCreator("Land") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static LandCmdCreator* msCreator;
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MAirBase* base);

}  // namespace Land
}  // namespace PilotBotCmd
