// The plane's fixed-tick movement step: which mode step runs (flight, runway, water), the
// flight model's part of it, and around it bomb timing, turbo, the ordnance slow-down, water
// touch and ditching, wreck checks, collisions and the commands they send.
#include "MPlane.h"

#include "MPlaneClass.h"
#include "MPlaneInternals.h"
#include "MPlaneMsgs.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "TerrainGridLayer.h"
#include "Tv3DMath.h"

#include "Physics/Body.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
const PlaneGlobalsDynamics& StepTuning()
{
    return PlaneGlobals::Instance().Dynamics;
}
} // namespace

void MPlane::SetDynInputsFromPlane()
{
    sInputs& in = m_DynInputs;
    in.yawInput = m_YawInput;
    in.pitchInput = m_PitchInput;
    in.pwrInput = m_PwrInput;
    in.boost = m_TurboF;
    in.turbo = m_WingManTurboF;
    in.yawF = m_YawF;
    in.pitchF = m_PitchF;
    in.rollF = m_RollF;
    in.pwrF = m_PwrF;
    in.airBrakeF = m_AirBrakeF;
    in.controlLimit = ControlLimit();
    in.state = m_State;
    in.timeInState = m_PlaneFlown;
    in.timeSinceDeath = m_DeadTime;
    in.deadMeat = mDeadMeat;
    in.wingLost = m_LeftWingLost || m_RightWingLost;
    in.rightWingLost = m_RightWingLost;
    in.landed = m_PlaneLanded;
    in.flying = IsFlying();
    in.takingOff = IsOnTakingOff();
    in.bigPlane = IsLargePlane();
    in.pitch = m_Pitch;
    in.roll = m_Bank;
    in.heading = m_Heading;
    in.hasRunway = m_CurrentRunway != nullptr;
    in.onRunway = m_OverRunway;
    in.runwayHeight = m_RunwayHeight;
    in.wanderRoll = m_Wanderer.mRoll;
    in.wanderVelocity = m_Wanderer.mOffsetVector;
    in.networkMode = NetworkMode();
    // The thrust follows the engines' spool; a plane without engine data pulls in full.
    in.engineRpm = m_EngineManager->type != nullptr ? m_EngineManager->rpm : 1.0f;
}

void MPlane::MoveCalcMovement(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    const bool client = NetworkMode() == 2;
    if (m_LeaderCreditTimer >= 0.0f)
        m_LeaderCreditTimer -= dt;
    MVehicle::MoveCalcMovement(dt);
    m_LaunchTimer -= dt;
    if (!m_FormationLocked)
    {
        if (NetworkMode() == 0)
            m_Wanderer.move(dt);
        if (!client && !mMovieControlled)
        {
            const float killDepth = -30.0f;
            if (ValidateWorld().GetTranslation().y < killDepth)
                SetKill(static_cast<KillReason>(1));
        }
        m_Dynamics.mDragMul = 1.0f;
        const int loaded = PlatformHas(ET_BOMB, false);
        if (loaded >= 0)
        {
            const PlaneGlobalsDynamics& d = StepTuning();
            auto is = [this, loaded](EntityTypes k) {
                return s_PlaneLink.platformClassIs != nullptr &&
                       s_PlaneLink.platformClassIs(m_BombPlatforms[loaded], k, false);
            };
            if (IsLargePlane())
                m_Dynamics.mDragMul = d.LevelBombSlowMul;
            else if (is(ET_TORPEDO))
                m_Dynamics.mDragMul = d.TorpedoBombSlowMul;
            else if (is(ET_DEPTHCHARGE))
                m_Dynamics.mDragMul = d.DepthChargeSlowMul;
            else
                m_Dynamics.mDragMul = d.DiveBombSlowMul;
        }
    }
    if (!client && m_State < PLANE_RUNWAY && mDeadMeat)
        m_ForcedFailure = 2;
    if (client)
    {
        if (m_AmmoTypeChanged && dt > 0.0f)
            m_AmmoTypeChanged = false;
    }
    else if (m_PlaneLanded)
    {
        const bool squadLanding = m_Squadron != nullptr && s_PlaneLink.squadronLanding != nullptr &&
                                  s_PlaneLink.squadronLanding(m_Squadron);
        if (m_State == PLANE_WATER || m_State == PLANE_FLYING ||
            (m_State == PLANE_RUNWAY && m_SquadronIndex != 0 && !squadLanding))
            m_PlaneLanded = false;
    }
    if (!m_RemoteDriven && !m_FormationLocked)
    {
        if (m_PendingDisappear)
        {
            MDisappearCmdMsg msg;
            SEntity* base = m_CurrentRunway != nullptr && s_PlaneLink.runwayBase != nullptr
                                ? s_PlaneLink.runwayBase(m_CurrentRunway)
                                : nullptr;
            msg.mBaseId = base != nullptr ? static_cast<SGameEntity*>(base)->mId : 0;
            SendCmd(msg, 5);
            m_PendingDisappear = false;
        }
        if (m_ForcedFailure == 1)
            SetFailure("powerlost", nullptr);
        else if (m_ForcedFailure == 2)
            SetFailure("explosion", nullptr);
        m_ForcedFailure = 0;
    }
    GfxCalcMovement(dt);
    if (!mKilled)
    {
        if (!mMovieControlled && m_PendingControlsSet)
        {
            if (m_State < PLANE_RUNWAY)
                m_PendingControls.airBrake = 1.0f;
            if (IsA(ET_KAMIKAZEPLANE) && !m_PilotFiredGun)
                m_PendingControls.power = 1.0f;
            SetControls(m_PendingControls);
            m_PendingControlsSet = false;
        }
        if (!m_FormationLocked)
        {
            StepTerrainAltitude();
            CopyControlParams();
            SetContFireEffect(m_FireF);
            m_LastGunState = m_FireF;
            const bool bombingState = m_State >= PLANE_RUNWAY;
            if (!client && !m_RemoteDriven && !m_Crashing && !mDeadMeat && bombingState)
            {
                m_BombDelay -= dt;
                if (m_BombDelay < 0.0f)
                {
                    if (m_NumBombsTriggered > 0)
                    {
                        --m_NumBombsTriggered;
                        StartBombing();
                        m_BombDelay = (t != nullptr ? t->BombDelay : 0.0f) * Orn::ThreadRandom::GetInRange(1, 0.9f, 1.1f);
                    }
                    else if (m_Bombing && m_BombDelay < -1.2f)
                    {
                        m_BombDelay = -0.5f;
                        bool stillBombing = false;
                        for (int i = 0; i < m_NumBombPlatforms && s_PlaneLink.platformIsBombing != nullptr; ++i)
                            stillBombing = stillBombing || s_PlaneLink.platformIsBombing(m_BombPlatforms[i]);
                        if (!stillBombing)
                            m_Bombing = false;
                    }
                }
            }
            StepTurbo(dt);
            if (t != nullptr)
                SetDynInputsFromPlane();
            if (IsFlying())
            {
                if (!m_RemoteDriven && !m_Resimulating)
                    m_PlaneFlown += dt;
                MoveCalcFlight(dt);
            }
            else if (m_State == PLANE_RUNWAY || m_State == PLANE_RUNWAY_ON_PATH)
                MoveCalcRunway(dt);
            else if (m_State == PLANE_WATER)
                MoveCalcWater(dt);
            NormalMatrix_zy(mLocal);
            if (!m_RemoteDriven && !mKilled && m_State != PLANE_NONE && m_State != PLANE_INSIDE &&
                m_EngineManager->type != nullptr)
            {
                RefreshEngineView();
                m_EngineManager->calcMove(dt);
            }
        }
        const Orn::cVector3 position = ValidateWorld().GetTranslation();
        if (dt > 0.0f)
        {
            m_PrevVelocityEstimate = m_VelocityEstimate;
            m_VelocityEstimate = (position - m_PrevPosition) * (1.0f / dt);
            m_AccelEstimate = (m_VelocityEstimate - m_PrevVelocityEstimate) * (1.0f / dt);
        }
        m_PrevPosition = position;
        InvalidateWorld();
        CalcPosParams(dt);
        StepCollision(dt);
    }
    SetFrameData();
    if (m_Body != nullptr)
    {
        Dyn::Matrix pose;
        pose.FromMatrixStride4(&ValidateWorld().m[0][0]);
        m_Body->SetPosition(pose);
    }
    if (m_PartAnimator != nullptr)
    {
        m_PartAnimator->m_Now = TvExtrapolated::CalcTimeSum;
        m_PartAnimator->m_DeadMeat = mDeadMeat;
    }
}

void MPlane::StepTerrainAltitude()
{
    const TerrainGridLayer* layer = m_Squadron != nullptr ? m_Squadron->avoidGridLayer : nullptr;
    if (layer == nullptr)
        return;
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const Orn::cVector3 before = p - m_Dynamics.mVelocity;
    m_TerrainAltitude = p.y - layer->GetHeight(p.x, p.z);
    m_TerrainClimb = m_TerrainAltitude - (before.y - layer->GetHeight(before.x, before.z));
}

void MPlane::StepTurbo(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr || !(t->TurboTime > 0.0f))
        return;
    if (m_TurboF)
    {
        m_TurboCharge -= dt / t->TurboTime;
        if (m_TurboCharge <= 0.0f)
        {
            m_TurboCharge = 0.0f;
            m_TurboExhausted = true;
        }
    }
    else if (!(IsA(ET_KAMIKAZEPLANE) && !m_PilotFiredGun) && t->TurboRechargingTime > 0.0f)
    {
        m_TurboCharge = std::min(1.0f, m_TurboCharge + dt / t->TurboRechargingTime);
    }
}

void MPlane::StepCollision(float dt)
{
    if (NetworkMode() == 2 || !mActive || !(dt > 0.0f) || m_FormationLocked)
        return;
    if (mMovieControlled ? !m_MovieCollisions
                         : !((m_State == PLANE_RUNWAY || m_State == PLANE_WATER || m_State == PLANE_FLYING) &&
                             m_LaunchTimer <= 0.0f))
        return;
    const int result = CheckCollision(true, false, m_Dynamics.mVelocity, dt);
    if (result == HIT_NONE)
        return;
    if (m_RemoteDriven && (result == HIT_OBJECT || result == HIT_PLANE))
        return;
    if (result == HIT_WATER && m_Dynamics.GetWaterHit())
        return;
    MPlaneHitCmdMsg hit;
    hit.mKind = result;
    hit.mPos = ValidateWorld().GetTranslation();
    hit.mDir = m_Dynamics.mVelocity;
    SendCmd(hit, 5);
    if (s_PlaneLink.reportSuicidePlane != nullptr)
        s_PlaneLink.reportSuicidePlane(this, result);
    if (result == HIT_OBJECT)
        m_CollidedWithObject = true;
}

void MPlane::MoveCalcFlight(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    ManageDamage(dt);
    if (t != nullptr)
        m_Dynamics.MoveCalcDynFlight(dt);
    if (mKilled)
        m_LastGunState = false;
    if (m_LastGunState && !m_InShootingList)
        AddToShootingList();
    else if (!m_LastGunState && m_InShootingList)
        RemoveFromShootingList();
    const float height = ValidateWorld().GetTranslation().y;
    if (mDeadMeat && NetworkMode() != 2)
    {
        if (m_SplashDone || height >= 3.0f)
            return;
        SetFailure("splash", nullptr);
        m_SplashDone = true;
        return;
    }
    UpdateRunway(dt);
    if (t != nullptr && m_OverRunway && m_RunwayHeight <= t->WheelHeight && m_PlaneFlown > 10.0f && AreGearsDown() &&
        m_Dynamics.mVelocity.y > -6.0f)
    {
        MTouchDownCmdMsg msg;
        SendCmd(msg, 1);
        return;
    }
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const float wave = WaveHeightAt(p.x, p.z);
    if (t != nullptr && p.y < wave + t->SwimHeight + t->KeelDepth)
        TouchWater();
}

void MPlane::MoveCalcRunway(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    UpdateRunway(dt);
    if (!m_PlaneLanded)
        SetWingsUnfolded();
    if (mDeadMeat)
    {
        m_WreckTimer -= dt;
        if (!m_PlayerControllable)
            m_WreckTimer = std::min(m_WreckTimer, 5.0f);
        if (m_WreckTimer <= 0.0f && NetworkMode() != 2)
            SetFailure("explosion", nullptr);
        return;
    }
    ManageDamage(dt);
    if (t != nullptr)
        m_Dynamics.MoveCalcDynRunway(dt, false);
    if (m_State != PLANE_RUNWAY || t == nullptr)
        return;
    if (NetworkMode() != 2 && m_RunwayHeight > t->WheelHeight + 0.8f && m_Dynamics.mLocalVelocity.y > 0.1f)
    {
        MTakeOffCmdMsg msg;
        SendCmd(msg, 1);
    }
    else if (!m_OverRunway && m_CurrentRunway != nullptr)
    {
        SEntity* base = s_PlaneLink.runwayBase != nullptr ? s_PlaneLink.runwayBase(m_CurrentRunway) : nullptr;
        if (base != nullptr && base->mType == ET_MOTHERSHIP)
        {
            MTakeOffCmdMsg msg;
            SendCmd(msg, 1);
        }
        else if (NetworkMode() != 2)
            m_ForcedFailure = 2;
    }
}

void MPlane::MoveCalcWater(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    ManageDamage(dt);
    if (t == nullptr)
        return;
    if (mDeadMeat && !m_Dynamics.GetWaterHit())
    {
        m_Dynamics.SetWaterHit(false);
        m_ExplosionTimer = 99.0f;
    }
    const float depth = m_Dynamics.MoveCalcDynWater(dt, m_PlaneWaterFill);
    const bool inWater = -depth < t->KeelDepth + 1.5f;
    const float speed = GetLinearVelocity();
    const PlaneGlobalsDynamics& d = StepTuning();
    const float level = t->GetLevelFlightSpd();
    const float f = level == d.NormalYawControlSpd
                        ? 1.0f
                        : std::clamp(1.0f - 0.5f * (speed - d.NormalYawControlSpd) /
                                                (level - d.NormalYawControlSpd),
                                     0.5f, 1.0f);
    if (depth > d.MaxDepth * f && NetworkMode() != 2)
    {
        SetFailure("powerlost", nullptr);
        return;
    }
    if (depth + 0.5f > 0.0f && t->MinWaterSpd > 0.0f && speed < t->MinWaterSpd)
        m_PlaneWaterFill += (depth + 0.5f) * (1.0f - speed / t->MinWaterSpd);
    if (!inWater)
        ChangeState(PLANE_FLYING, false);
}

void MPlane::TouchWater()
{
    const MPlaneClass* t = GetPlaneClass();
    const bool seaplane = t != nullptr && t->MinWaterSpd == 0.0f;
    if (!seaplane)
    {
        const bool movie = mMovieControlled && m_MovieCollisions;
        const bool free = !mMovieControlled &&
                          (m_State == PLANE_RUNWAY || m_State == PLANE_WATER || m_State == PLANE_FLYING) &&
                          m_LaunchTimer <= 0.0f;
        if (!movie && !free)
            return;
    }
    if (seaplane && ValidateWorld().GetRow(1).y > 0.8f)
    {
        ChangeState(PLANE_WATER, false);
        return;
    }
    if (NetworkMode() != 2)
        SetFailure("powerlost", nullptr);
    ChangeState(PLANE_WATER, false);
}

// ---- contrails and wing-tip vapour ---------------------------------------------------------------

namespace
{
// The element whose alpha fades a trail in and out.
const char* const kTrailElement = "tracer";

void DropTrail(Orn::tRefPtr<TvEfx>& efx)
{
    if (!efx)
        return;
    efx->Stop();
    efx->m_ReleaseWhenEnded = 1;
    efx = nullptr;
}

// Moves a alpha toward the target by step; exactly the target within one step.
float TrailAlphaToward(float a, float target, float step)
{
    if (std::fabs(a - target) < step)
        return target;
    return a > target ? a - step : a + step;
}
} // namespace

void MPlane::SetWingTipEffect(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr || !t->WingTipEfx)
        return;
    const Orn::cMatrix4x4& world = ValidateWorld();
    const float y = world.GetTranslation().y;
    if (t->ContrailCount > 0)
    {
        for (int i = 0; i < t->ContrailCount && i < kMaxContrails; ++i)
        {
            EfxItem& slot = m_Contrails[i];
            if (y > kContrailHeight)
            {
                if (!slot.Efx)
                {
                    slot.Efx = TvEfx::Get(t->WingTipEfx, nullptr, world.TransformPoint(slot.Pos), false, this);
                    if (slot.Efx)
                        slot.Efx->m_ReleaseWhenEnded = 0;
                }
                if (slot.Efx)
                    if (Orn::tRefPtr<TvEfxElement> e = slot.Efx->GetActiveElement(kTrailElement))
                        e->SetAlpha(std::clamp((y - kContrailHeight) / kContrailDensity, 0.0f, 1.0f));
            }
            else
            {
                DropTrail(slot.Efx);
            }
        }
    }
    const bool wanted = GetVelocityMagnitude() >= 55.555557f && std::fabs(m_PitchInput) >= 0.9f && !mKilled;
    for (EfxItem& item : m_EfxItems)
    {
        if (!item.Efx)
        {
            if (!wanted)
                continue;
            item.Efx = TvEfx::Get(t->WingTipEfx, nullptr, world.TransformPoint(item.Pos), false, this);
            if (!item.Efx)
                continue;
            item.Efx->m_ReleaseWhenEnded = 0;
            if (Orn::tRefPtr<TvEfxElement> e = item.Efx->GetActiveElement(kTrailElement))
                e->SetAlpha(0.0f);
            continue;
        }
        Orn::tRefPtr<TvEfxElement> e = item.Efx->GetActiveElement(kTrailElement);
        if (!e)
        {
            DropTrail(item.Efx);
            continue;
        }
        const float a = TrailAlphaToward(e->m_Alpha, wanted ? 0.5f : 0.0f, dt);
        e->SetAlpha(a);
        if (!wanted && a == 0.0f)
            DropTrail(item.Efx);
    }
    for (EfxItem& item : m_EfxItems)
        if (item.Efx)
            item.Efx->m_LocalMatrix.SetRow(3, world.TransformPoint(item.Pos));
    for (EfxItem& slot : m_Contrails)
        if (slot.Efx)
            slot.Efx->m_LocalMatrix.SetRow(3, world.TransformPoint(slot.Pos));
}
