#include "MPilotBotCmdMoveOnPath.h"

#include "CmdTarget.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPathCursor.h"
#include "MPathInterface.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PathBaseEntity.h"
#include "PilotFlightCommon.h"
#include "SGameEntity.h"
#include "TvCompatibility.h"

#include "Math/cColRGBAf.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cFileSystem.h"

#include <cmath>
#include <iterator>

namespace PilotBotCmd
{
namespace MoveOnPath
{
namespace
{
const char* const kPathStateNames[3] = {"path (path)", "follow (path)", "circle (path)"};

// The path cursor of the unit's path order; a cursor without a path counts as none.
MPathCursor* PathCursorOf(MGameUnit* unit)
{
    if (unit == nullptr || unit->GetCurrentCommand() != &Command_MoveOnPath)
        return nullptr;
    MPathCursor* cursor = unit->GetPathCursor(0);
    return cursor != nullptr && cursor->GetPath() ? cursor : nullptr;
}
}  // namespace

MoveOnPathData::MoveOnPathData(MPlane* plane)
    : AI::PilotData(plane, PilotFlightCommon::Tuning().MoveTo.ReferenceSpeed)
{
}

MoveOnPathData::~MoveOnPathData() = default;

void MoveOnPathData::move()
{
    if (mSquadron == nullptr)
        return;
    MGameUnit* unit = mSquadron->GetGameUnitData();
    MPathCursor* cursor = PathCursorOf(unit);
    const Orn::cVector3 squadPos = mSquadron->WPosition();
    if (cursor == nullptr)
    {
        setCircleAltManage(1.0f, squadPos);
        return;
    }
    const MPathEndPoint end = cursor->EndPoint();
    takePathPoint(cursor->GetPos(-1), end.mValid, end.mPos);
}

void MoveOnPathData::takePathPoint(const Orn::cVector3& point, bool hasEnd, const Orn::cVector3& end)
{
    targetPos = point;
    const Orn::cVector3 squadPos = mSquadron->WPosition();
    if (hasEnd)
        setCircleAltManage(PilotFlightCommon::FlatDist(squadPos, end), end);
    else
        setCircleAltManage(-1.0f, squadPos);
    const MPlaneSquadron::PilotBotSettings& s = mSquadron->pilotSettings;
    if (!s.enablealtrnd)
    {
        travelAltOffset = 0.0f;
        altOffset = 0.0f;
    }
    // A point of its own height is flown there; a point on the water, or the path's end
    // while circling, at the squadron's travel altitude.
    if (targetPos.y >= 10.0f && !(mCircleAltFactor > 0.0f))
    {
        targetPos.y += altOffset;
        return;
    }
    targetPos.y = s.maxtravelalt - travelAltOffset;
    if (mCircleAltFactor > 0.0f)
        targetPos.y = AI::CirclingAltManager::Instance().GetSafeAlt(mPlane, targetPos, mCircleAltFactor);
}

namespace CmdState
{

void MoveOnPath::move(float)
{
    AI::PilotData* d = mData;
    if (d->mDecision == nullptr || d->mSquadron == nullptr)
        return;
    d->mDecision->mMoveMode = 1;
    const Orn::cVector3 goal = d->getTargetPos();
    PilotFlightCommon::SetSpeed(*d->mDecision, d->mSquadron->pilotSettings.travelspeed);
    SetTrgAlt(goal.y, 1.0f);
    SetTrgPos(goal);
}

void Circle::move(float)
{
    AI::PilotData* d = mData;
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const Orn::cVector3 goal = d->getTargetPos();
    PilotFlightCommon::SetSpeed(dec, d->mPlaneClass->TravelSpeed);
    SetTrgAlt(goal.y, 1.0f);
    handleMoveCircle(Orn::cVector2(goal.x, goal.z), d->mPlaneClass->TurnCircleRadius, circleSide, nullptr);
    MGameUnit* unit = d->mSquadron != nullptr ? d->mSquadron->GetGameUnitData() : nullptr;
    if (unit != nullptr)
        unit->SetCommandReady(&Command_MoveOnPath, true);
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_MoveTo;
        d->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void Circle::renderDebugInfo()
{
    if (mData->mPlaneClass != nullptr)
        DebugLines::AddDebugCircle(mData->getTargetPos(), mData->mPlaneClass->TurnCircleRadius,
                                   Orn::cColRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace CmdState

void MoveOnPathCmd::buildStates()
{
    add(kPathStateNames[0], &pathState).add(kPathStateNames[1], &followState).add(kPathStateNames[2], &circleState);
    circleState.circleSide = PilotFlightCommon::Random(0.0f, 1.0f) < 0.5f;
    stateTimer = PilotFlightCommon::PhasedTimer(1.0f);
}

MoveOnPathCmd::MoveOnPathCmd(MPilotBot* bot)
    : MPilotBotCmd(bot, CMD_MOVEONPATH)
    , MoveOnPathCmdBase(MPilotBotDecision::mPlane)
    , pathState(this)
    , followState(this, 100.0f)
    , circleState(this)
{
    altOffset = PilotFlightCommon::Random(0.0f, PilotFlightCommon::Tuning().General.MaxAltOffset);
    travelAltOffset = 50.0f;
    buildStates();
    mFSM.changeState(chooseState());
    setCommand(this);
}

MoveOnPathCmd::MoveOnPathCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_MOVEONPATH)
    , MoveOnPathCmdBase(MPilotBotDecision::mPlane)
    , pathState(this)
    , followState(this, 100.0f)
    , circleState(this)
{
    float v = 0.0f;
    if (l.LoadValue("altOffset", v) && std::isfinite(v))
        altOffset = v;
    v = travelAltOffset;
    if (l.LoadValue("travelAltOffset", v) && std::isfinite(v))
        travelAltOffset = v;
    buildStates();
    setCommand(this);
    int index = -1;
    l.LoadValue("stateIndex", index);
    if (index < 0 || index >= static_cast<int>(std::size(kPathStateNames)))
    {
        Orn::cFileSystem::Log("MoveOnPathCmd: saved state %d is not a state of the command; starting afresh", index);
        mFSM.changeState(chooseState());
    }
    else
    {
        loadState(mFSM, l);
    }
}

MoveOnPathCmd::~MoveOnPathCmd()
{
    PilotFlightCommon::LeaveActiveState(mFSM);
}

AI::State* MoveOnPathCmd::chooseState()
{
    MPlane* plane = MoveOnPathData::mPlane;
    if (plane != nullptr && plane->IsLeader())
        return &pathState;
    return &followState;
}

void MoveOnPathCmd::RenderDebugInfo()
{
    DebugLines::AddMarker(targetPos, 30.0f, Orn::cColRGBAf(1.0f, 1.0f, 0.0f, 1.0f), Orn::cColRGBAf(0.0f, 0.0f, 1.0f, 1.0f),
                          true);
}

std::optional<Orn::cVector3> MoveOnPathCmd::GetTrgPos() const
{
    return getTargetPos();
}

int MoveOnPathCmd::Doing2() const
{
    return 3;
}

const char* MoveOnPathCmd::Doing() const
{
    return "moveonpath";
}

std::string MoveOnPathCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

const MCommand* MoveOnPathCmd::GetUnitCommand() const
{
    return &Command_MoveOnPath;
}

int MoveOnPathCmd::CheckUnitCommand() const
{
    MPlaneSquadron* squadron = MoveOnPathData::mSquadron;
    if (squadron == nullptr)
        return 2;
    MGameUnit* unit = squadron->GetGameUnitData();
    if (unit == nullptr || unit->GetCurrentCommand() != &Command_MoveOnPath)
        return 0;
    SEntity* pathEntity = nullptr;
    MPathCursor* cursor = PathCursorOf(unit);
    if (cursor != nullptr && cursor->GetPath())
        pathEntity = PathToEntity(cursor->GetPath()->GetPathEntity());
    CmdTarget target = unit->GetCurrentTarget();
    SEntity* orderEntity = target.mHasEntity ? target.Resolve() : nullptr;
    return pathEntity == orderEntity ? 1 : 0;
}

float MoveOnPathCmd::GetWingmanLag() const
{
    return mFSM.mCurrent == &followState ? followState.getWingmanLag() : -1.0f;
}

void MoveOnPathCmd::Enter()
{
    travelAltOffset = PilotFlightCommon::Random(0.0f, PilotFlightCommon::Tuning().MoveTo.TravelAltRandom);
    MoveTo::chooseTravelAltitude(MoveOnPathData::mPlane, MoveOnPathData::mSquadron);
}

void MoveOnPathCmd::Leave()
{
    setCircleAltManage(-1.0f, Orn::cVector3(0.0f, 0.0f, 0.0f));
    MPilotBotCmd::Leave();
}

void MoveOnPathCmd::Process(float dt)
{
    if (MoveOnPathData::mSquadron == nullptr)
        return;
    MoveOnPathData::move();
    if (stateTimer.advance(dt))
        mFSM.changeState(chooseState());
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
}

void MoveOnPathCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveValue("altOffset", altOffset);
    s.SaveValue("travelAltOffset", travelAltOffset);
    saveState(mFSM, s);
}

MoveOnPathCmd::Creator* MoveOnPathCmd::msCreator = nullptr;

MPilotBotCmdCreator* MoveOnPathCmd::getCreator() const
{
    return msCreator;
}

MPilotBotCmd* MoveOnPathCmd::Creator::create(MPilotBot* bot, LoadInterface& l)
{
    return new MoveOnPathCmd(bot, l);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot)
{
    return new MoveOnPathCmd(bot);
}

}  // namespace MoveOnPath
}  // namespace PilotBotCmd
