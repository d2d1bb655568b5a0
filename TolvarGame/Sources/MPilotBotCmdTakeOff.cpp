#include "MPilotBotCmdTakeOff.h"

#include "CmdTarget.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneDynamics.h"
#include "MPlaneSquadron.h"
#include "MVehicleMsgs.h"
#include "PilotFlightCommon.h"
#include "SScene.h"
#include "TerrainGridLayer.h"
#include "TvCompatibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace PilotBotCmd
{
namespace Takeoff
{
namespace
{
const char* const kTakeoffStateNames[4] = {"takeoff/prepare", "takeoff/Takeoff", "takeoff/SlowTakeoff",
                                           "takeoff/parking"};

float ClampEither(float v, float a, float b)
{
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

float Heading2Pi(float x, float z)
{
    float h = std::atan2(x, z);
    if (h < 0.0f)
        h += 6.28318531f;
    return h;
}

SEntity* RunwayOwner(MRunway* runway)
{
    const RunwayLink& link = TakeoffData::s_Runway;
    return runway != nullptr && link.owner != nullptr ? link.owner(runway) : nullptr;
}

bool IsHeavy(const MPlane* plane)
{
    return plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE);
}

// The take-off climb angle of the type: 0.6 of its safe climb angle at level-flight speed.
float ClimbAngle(const MPlaneClass* type)
{
    return type != nullptr ? type->SafeClimbAngleTravel : 0.0f;
}
}  // namespace

RunwayLink TakeoffData::s_Runway;

TakeoffData::TakeoffData(MPlane* plane)
    : AI::PilotData(plane, 9999.0f)
{
}

TakeoffData::~TakeoffData() = default;

TakeoffBase::TakeoffBase(MPlane* plane)
    : TakeoffData(plane)
    , prepareState(this)
    , takeoffState(this)
    , slowState(this)
    , parkState(this)
{
}

namespace CmdState
{

void Prepare::enter()
{
    prepareTime = 0.0f;
    prepared = false;
    clearanceGranted = false;
    stickPhase = PilotFlightCommon::Random(0.0f, 6.28318531f);
    const float t = PilotFlightCommon::Tuning().TakeOff.PrepareTime;
    const float base = t >= 1.5f ? t : 1.5f;
    stickTimeScale = PilotFlightCommon::Random(0.0954929665f * base, 0.151197195f * base);
    if (PilotFlightCommon::Random(0.0f, 1.0f) > 0.5f)
        stickTimeScale = -stickTimeScale;
}

void Prepare::leave() {}

void Prepare::move(float dt)
{
    TakeoffData* d = static_cast<TakeoffData*>(mData);
    MPlane* plane = d->mPlane;
    if (plane == nullptr || d->mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    d->stepAvoidFlags = 0;
    if (plane->IsFlying())
    {
        prepared = true;
        return;
    }
    if (prepared)
        return;
    dec.mPower.Set(0.01f);
    dec.mSpeedMode = 0;
    dec.mAirBrake.Set(1.0f);
    dec.mYaw.Set(0.0f);
    dec.mYawMode = 0;
    if (!plane->AreWingsUnfolded())
        return;
    prepareTime += dt;
    MRunway* runway = plane->GetCurrentRunway();
    SEntity* owner = RunwayOwner(runway);
    if (owner != nullptr && owner->IsA(ET_AIRFIELD))
    {
        // A land air field needs no control check.
        prepared = true;
        return;
    }
    if (prepareTime < 0.1f)
        return;
    const float angle = (prepareTime - 0.1f) / stickTimeScale + stickPhase;
    dec.mRoll.Set(std::cos(angle));
    dec.mPitch.Set(std::sin(angle));
    dec.mHdgMode = 0;
    dec.mPitchMode = 0;
    MPlaneSquadron* squadron = d->mSquadron;
    if (squadron != nullptr)
    {
        const Orn::cVector3 p = plane->WPosition();
        for (int i = 0; i < squadron->planeCount && i < MPlaneSquadron::kMaxPlanes; ++i)
        {
            const MPlane* other = squadron->planes[i];
            if (other == nullptr || other == plane)
                continue;
            const Orn::cVector3 q = other->WPosition();
            const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            // A mate this close leaves without finishing the check.
            if (dx * dx + dy * dy + dz * dz < 100.0f)
            {
                prepared = true;
                return;
            }
        }
    }
    if (!(prepareTime > PilotFlightCommon::Tuning().TakeOff.PrepareTime))
        return;
    if (!clearanceGranted)
    {
        const RunwayLink& link = TakeoffData::s_Runway;
        clearanceGranted = runway == nullptr ||
                           (link.takeoffClearance != nullptr && link.takeoffClearance(runway, plane));
        if (!clearanceGranted)
            return;
    }
    prepared = true;
}

void SlowTakeoff::enter()
{
    startPos = mData->mPlane != nullptr ? mData->mPlane->WPosition() : Orn::cVector3(0.0f, 0.0f, 0.0f);
    yawOffset = PilotFlightCommon::Random(-0.3f, 0.3f);
}

void SlowTakeoff::leave() {}

void SlowTakeoff::move(float)
{
    TakeoffData* d = static_cast<TakeoffData*>(mData);
    if (d->mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    d->stepAvoidFlags = 0;
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
    dec.mYaw.Set(yawOffset);
    dec.mYawMode = 0;
    PilotFlightCommon::SetSpeed(dec, 20.0f);
}

void Park::enter()
{
    done = false;
}

void Park::leave() {}

void Park::move(float)
{
    TakeoffData* d = static_cast<TakeoffData*>(mData);
    d->stepAvoidFlags = 0;
    MPlane* plane = d->mPlane;
    if (plane == nullptr || d->mDecision == nullptr)
        return;
    if (plane->m_State != MPlane::PLANE_RUNWAY_ON_PATH || plane->GetCurrentRunway() == nullptr)
    {
        done = true;
        return;
    }
    // Until the base's traffic control taxis planes to their places, the plane waits.
    d->mDecision->mPower.Set(0.0f);
    d->mDecision->mAirBrake.Set(1.0f);
    d->mDecision->mSpeedMode = 0;
}

void Takeoff::enter()
{
    lineUpScale = -1.0f;
    rollTime = 0.0f;
    if (mData->mPlane != nullptr)
        mData->mPlane->AbortLanding();
}

void Takeoff::leave() {}

float Takeoff::climbPitch(float v, float runwayLeft, float obstacle, bool heavy) const
{
    const MPlane* plane = mData->mPlane;
    const MPlaneClass* type = mData->mPlaneClass;
    const float C = ClimbAngle(type);
    if (plane->IsFlying())
    {
        const float b = type->MinWaterSpd != 0.0f ? 0.05f : 0.1f;
        return ClampEither(b + (C - b) * (5.0f * obstacle + plane->m_PlaneFlown - 2.0f) / 4.0f, b, C);
    }
    const float S = type->GetStallBeginSpd();
    const float vs = S > 0.0f ? v / S : 0.0f;
    auto lh = [C](float x) { return ClampEither(x, 0.05f, C); };
    if (heavy)
    {
        const float a = lh(0.05f + 2.0f * (vs - 1.0f) * (C - 0.05f));
        const float b = lh(0.05f + 0.01f * (150.0f - runwayLeft - 150.0f * obstacle) * (C - 0.05f));
        const float c = ClampEither(-2.0f * C + (3.0f * C / 7.0f) * rollTime, -2.0f * C, C);
        return std::max(a, std::max(b, c));
    }
    const float a = lh(0.05f + 2.5f * (vs - 1.4f) * (C - 0.05f));
    const float b = lh(0.05f + 0.02f * (80.0f - runwayLeft) * (C - 0.05f));
    return std::max(a, b);
}

void Takeoff::fullPowerClimb(float pitch)
{
    MPilotBotDecision& dec = *mData->mDecision;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
    dec.mTrgPitch = pitch;
    dec.mPitchMode = 1;
    dec.mYaw.Set(0.0f);
    dec.mYawMode = 0;
}

void Takeoff::move(float dt)
{
    TakeoffData* d = static_cast<TakeoffData*>(mData);
    MPlane* plane = d->mPlane;
    const MPlaneClass* type = d->mPlaneClass;
    if (plane == nullptr || type == nullptr || d->mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const RunwayLink& link = TakeoffData::s_Runway;
    plane->m_PlaneLanded = false;
    MRunway* runway = plane->IsFlying() ? nullptr : plane->GetCurrentRunway();
    const float v = plane->GetVelocityMagnitude();
    const bool heavy = IsHeavy(plane);
    SEntity* owner = RunwayOwner(runway);
    bool onCarrier = false;
    float runwayLeft = 150.0f;
    const Orn::cVector3 p = plane->WPosition();
    if (owner != nullptr)
    {
        onCarrier = owner->IsA(ET_MOTHERSHIP);
        const float len = link.length != nullptr ? link.length(runway) : 0.0f;
        runwayLeft = 0.5f * len - PilotFlightCommon::FlatDist(p, owner->WPosition());
    }
    // Ships ahead push the nose up sooner.
    float obstacle = 0.0f;
    if (plane->mScene != nullptr)
    {
        const Orn::cMatrix4x4& inv = plane->IXFWorld();
        const CLIST<SEntity>& ships = plane->mScene->TypeList(ET_SHIP);
        for (const auto* node = ships.GetHead(); node != nullptr; node = node->m_Next)
        {
            SEntity* ship = node->m_Item;
            if (ship == nullptr || ship == owner)
                continue;
            const Orn::cVector3 q = inv.TransformPoint(ship->WPosition());
            if (q.z > 5.0f && q.z < 100.0f && std::fabs(q.x) < 50.0f)
                obstacle = std::max(obstacle, std::clamp((100.0f - q.z) / 60.0f, 0.0f, 1.0f));
        }
    }
    float pitch = climbPitch(v, runwayLeft, obstacle, heavy);
    if (runway != nullptr)
    {
        if (type->MinWaterSpd != 0.0f)
        {
            const float minAlt = owner != nullptr && !owner->mDeadMeat
                                     ? 0.0f
                                     : 2.5f + 0.5f * type->m_Width * std::fabs(std::sin(plane->m_Bank));
            if (minAlt > p.y)
            {
                plane->ForcePowerLost();
                return;
            }
        }
        if (!plane->m_OverRunway && link.incomingToHangar != nullptr && link.incomingToHangar(runway))
        {
            dec.mPower.Set(0.0f);
            dec.mAirBrake.Set(1.0f);
            dec.mSpeedMode = 0;
            return;
        }
    }
    if (plane->IsFlying())
        pitch = std::max(pitch, plane->m_Pitch - 0.052359879f);
    if (type->MinWaterSpd == 0.0f && p.y < 5.0f)
    {
        d->stepAvoidFlags = 3;
        fullPowerClimb(pitch);
        return;
    }
    if (plane->IsFlying())
    {
        d->stepAvoidFlags = v > type->GetLevelFlightSpd() && plane->m_PlaneFlown > 3.0f ? 255 : 0;
        fullPowerClimb(pitch);
        return;
    }
    d->stepAvoidFlags = 0;
    if (runway == nullptr)
    {
        fullPowerClimb(pitch);
        return;
    }
    if (owner == nullptr || owner->mDeadMeat)
    {
        if (!plane->m_OverRunway)
            plane->ForceExplosion();
        if (owner == nullptr)
            return;
    }
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
    dec.mTrgPitch = pitch;
    dec.mPitchMode = 1;
    const Orn::cVector3 P = owner->IXFWorld().TransformPoint(p);
    const bool wayClear = link.wayClear == nullptr ||
                          link.wayClear(runway, plane, !onCarrier && !plane->m_OverRunway, Orn::cVector2(P.x, P.z));
    const Orn::cVector3 R = link.relativeTakeoff != nullptr ? link.relativeTakeoff(runway, p) : Orn::cVector3(0, 0, 0);
    float lateral = R.x;
    if (onCarrier && lateral > 0.0f)
        lateral = std::max(lateral - 3.0f, 0.0f);
    const Orn::cVector3 fwd = plane->ValidateWorld().GetRow(2);
    const float planeHeading = Heading2Pi(fwd.x, fwd.z);
    const float aimHeading = Heading2Pi(lateral, R.z);
    const float alignErr = std::fabs(AngleSub(aimHeading, planeHeading));
    const float safeSpd = type->GetSafeControlSpd();
    float look = std::max(safeSpd > 0.0f ? 8.0f * v / safeSpd : 2.5f, 2.5f);
    const float bornZ = link.planeBornPos != nullptr ? link.planeBornPos(runway).z : 0.0f;
    if (P.z > bornZ + 40.0f)
        look = std::max(look, (P.z - bornZ - 40.0f) / 4.0f);
    const float width = link.width != nullptr ? link.width(runway) : 0.0f;
    look = std::min(look, width / 2.0f - 1.0f);
    if (alignErr < 0.8f)
        look = std::max(look, heavy ? (width + 2.0f - type->m_Width) / 2.0f : (width - 1.0f - type->m_Width) / 2.0f);
    const float latExcess = lateral > look ? lateral - look : (lateral < -look ? lateral + look : 0.0f);
    float D = (onCarrier ? 3.0f : 15.0f) + (heavy ? 1.4f * v : 0.0f);
    if (!onCarrier)
    {
        if (lineUpScale < 0.0f)
            lineUpScale = PilotFlightCommon::Random(0.5f, 1.0f);
        D = D * lineUpScale - std::fabs(latExcess);
    }
    float aimFwd = 0.0f;
    if (D > 0.0f)
    {
        lineUpScale = 1.0f;
        aimFwd = std::min(D + 0.1f * D * D, 2.5f + 6.0f * std::fabs(latExcess));
    }
    const float steerErr = AngleSub(Heading2Pi(latExcess, aimFwd), planeHeading);
    float E = std::fabs(steerErr);
    if (P.z > bornZ + 40.0f)
        E = std::max(0.0f, E - 0.05f * (P.z - bornZ - 40.0f));
    const bool lined = std::fabs(latExcess) <= (onCarrier ? 1.0f : 6.0f) &&
                       E <= (onCarrier ? 0.0872664675f : 0.139626354f);
    bool go = wayClear && (lined || rollTime > 0.8f);
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    const float lim1 = g.Dynamics.RunwayYawTurnSpdLimit[0], lim2 = g.Dynamics.RunwayYawTurnSpdLimit[1];
    const float yawSpd = type->YawSpd;
    const float K1 = std::max(yawSpd != 0.0f ? g.AirField.MinTurnSpd / yawSpd : 0.0f,
                              yawSpd * g.Dynamics.RunwayYawTurnSpdMul);
    const float K = lim1 == lim2 ? K1 : ClampEither(K1 + (1.0f - K1) * (v - lim1) / (lim2 - lim1), 1.0f, K1);
    const float maxYaw = std::min(lim2 / std::max(v, 1.0f), 1.0f) * yawSpd * K * 0.6f;
    dec.mYaw.Set(maxYaw != 0.0f ? std::clamp(steerErr / maxYaw, -1.0f, 1.0f) : -1.0f);
    dec.mYawMode = 0;
    if (!plane->AreWingsUnfolded())
    {
        plane->SetWingsUnfolded();
        go = false;
    }
    if (go)
    {
        rollTime += dt;
        plane->ClearPath();
        float t0 = heavy ? 1.0f : 0.9f;
        if (onCarrier)
            t0 = std::max(1.2f - 0.05f * (link.carrierSpeed != nullptr ? link.carrierSpeed(owner) : 0.0f), 0.8f);
        // The schedule's power figure: the airflow over 1.4 times the stall-begin speed asks
        // for no extra throttle.
        const float stallBegin = type->GetStallBeginSpd();
        const float power = stallBegin > 0.0f ? plane->GetDynamics()->GetFlowSpd() / stallBegin : 1.4f;
        const float k = plane->HasOrdnance(false) ? 0.16f : 0.25f;
        float x = t0 + std::max(k * (1.4f - power), 0.0f);
        x = std::max(x, std::min(0.2f * rollTime, 1.0f));
        const bool shortRun = onCarrier ? runwayLeft < 40.0f : runwayLeft < 400.0f - 8.0f * v;
        dec.mPower.Set(x < 1.0f && shortRun ? 1.0f : std::clamp(x, 0.4f, 1.0f));
        dec.mAirBrake.Set(0.0f);
        dec.mSpeedMode = 0;
        return;
    }
    if (!wayClear)
    {
        dec.mPower.Set(0.01f);
        dec.mAirBrake.Set(1.0f);
        dec.mSpeedMode = 0;
        return;
    }
    if (onCarrier)
    {
        PilotFlightCommon::SetSpeed(dec, std::clamp(2.7777779f - 2.314981f * (E - 0.0872665f), 0.5555556f, 2.7777779f));
        return;
    }
    const float moveSpd = g.AirField.MoveSpd;
    const float s1 = ClampEither(moveSpd + (0.6f * lim1 - moveSpd) * (E - 0.1745329f) * 3.8197186f, moveSpd, 0.6f * lim1);
    const float f = std::clamp(1.0f - 0.91673243f * (E - 0.5235988f), 0.2f, 1.0f);
    PilotFlightCommon::SetSpeed(dec, std::max(s1 * f, 0.8333334f));
}

}  // namespace CmdState

TakeoffCmd::TakeoffCmd(MPilotBot* bot, bool prepare)
    : MPilotBotCmd(bot, CMD_TAKEOFF)
    , TakeoffBase(MPilotBotDecision::mPlane)
{
    MPlane* plane = TakeoffData::mPlane;
    runwayAlt = 0.0f;
    if (plane != nullptr && plane->GetCurrentRunway() != nullptr)
        runwayAlt = plane->WPosition().y;
    climbMargin = plane != nullptr && plane->IsA(ET_LEVELBOMBER) ? 25.0f : 15.0f;
    climbOutAlt = runwayAlt + climbMargin;
    add(kTakeoffStateNames[0], &prepareState)
        .add(kTakeoffStateNames[1], &takeoffState)
        .add(kTakeoffStateNames[2], &slowState)
        .add(kTakeoffStateNames[3], &parkState);
    AI::State* first = &takeoffState;
    if (plane != nullptr && plane->m_PlaneLanded && plane->m_State == MPlane::PLANE_RUNWAY_ON_PATH)
        first = &parkState;
    else if (prepare)
        first = &prepareState;
    else if (plane != nullptr && plane->m_LaunchTimer > 0.0f)
        first = &slowState;
    mFSM.changeState(first);
    setCommand(this);
}

TakeoffCmd::~TakeoffCmd()
{
    PilotFlightCommon::LeaveActiveState(mFSM);
}

void TakeoffCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
}

int TakeoffCmd::Doing2() const
{
    return 1;
}

const char* TakeoffCmd::Doing() const
{
    return "takeoff";
}

std::string TakeoffCmd::Desc() const
{
    char speed[48];
    const MPlane* plane = TakeoffData::mPlane;
    std::snprintf(speed, sizeof speed, " spd:%f", plane != nullptr ? plane->GetVelocityMagnitude() : 0.0f);
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent) + speed;
}

bool TakeoffCmd::HandleNeedBombing()
{
    return true;
}

bool TakeoffCmd::IsAirMode() const
{
    return false;
}

bool TakeoffCmd::IsTemporary() const
{
    return true;
}

float TakeoffCmd::GetWingmanLag() const
{
    const MPlane* plane = TakeoffData::mPlane;
    const MPlaneSquadron* squadron = TakeoffData::mSquadron;
    if (plane != nullptr && squadron != nullptr && squadron->GetLeader() != plane)
        return 0.0f;
    return -1.0f;
}

void TakeoffCmd::switchTo(AI::State* next, float dt)
{
    mFSM.changeState(next);
    next->move(dt);
}

void TakeoffCmd::Process(float dt)
{
    MPlane* plane = TakeoffData::mPlane;
    if (plane == nullptr)
        return;
    stepAvoidFlags = 255;
    const Orn::cVector3 p = plane->WPosition();
    MPlaneSquadron* squadron = TakeoffData::mSquadron;
    // Without a squadron the climb-out counts from the runway alone.
    float ground = runwayAlt;
    if (squadron != nullptr && squadron->avoidGridLayer != nullptr)
        ground = squadron->avoidGridLayer->GetHeight(p.x, p.z);
    climbOutAlt = std::max(ground + climbMargin, runwayAlt + climbMargin);
    MGameUnit* unit = squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
    if (unit != nullptr && unit->GetCurrentCommand() == &Command_MoveTo)
    {
        CmdTarget target = unit->GetCurrentTarget();
        SGameEntity* e = target.mHasEntity ? target.Resolve() : nullptr;
        if (e != nullptr && e == squadron->homeBase.Get())
            unit->SetCommandReady(&Command_MoveTo, false);
    }
    const MPlaneClass* type = TakeoffData::mPlaneClass;
    if (plane->IsFlying() && plane->m_PlaneFlown > 5.0f &&
        (p.y > climbOutAlt || (type != nullptr && plane->GetVelocityMagnitude() > type->GetSafeControlSpd())))
        SetCompleted();
    AI::State* cur = mFSM.mCurrent;
    if (cur == &prepareState)
    {
        if (prepareState.prepared)
            switchTo(&slowState, dt);
        else
            prepareState.move(dt);
    }
    else if (cur == &slowState)
    {
        if (!(plane->m_LaunchTimer > 0.0f))
        {
            switchTo(&takeoffState, dt);
        }
        else
        {
            const float dx = p.x - slowState.startPos.x, dz = p.z - slowState.startPos.z;
            if (dx * dx + dz * dz > 3600.0f)
            {
                plane->DoCmd(MVehicle::MShipYardLaunchCmdMsg(false), 0, nullptr);
                switchTo(&takeoffState, dt);
            }
            else
            {
                slowState.move(dt);
            }
        }
    }
    else if (cur != nullptr)
    {
        cur->move(dt);
    }
    mAvoidFlags = stepAvoidFlags;
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, bool prepare)
{
    return new TakeoffCmd(bot, prepare);
}

}  // namespace Takeoff
}  // namespace PilotBotCmd
