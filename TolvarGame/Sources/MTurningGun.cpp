#include "MTurningGun.h"

#include "GameHelpers.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "MGunMsgs.h"
#include "MPlatform.h"
#include "MPlayerInfo.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "VehicleAiming.h"

#include "3D/c3dNode.h"
#include "System/InputBuffer.h"
#include "System/LoadInterface.h"
#include "System/OutputBuffer.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr float kTurretPi = 3.14159265f;
// On target within 0.01 degree.
constexpr float kOnTarget = 0.00017453294f;
// 1 / 20 degrees: full speed from 10 degrees out, half speed on the target.
constexpr float kSlowDownFactor = 2.8647888f;
// A torpedo's largest heading turn.
constexpr float kTorpedoTurnMax = 0.7853982f;
// The turret must reach 3 degrees either side of a bearing.
constexpr float kBearingMargin = 0.05235988f;

float TurretWrap(float a)
{
    return AngleAdd(a, 0.0f);
}

float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// A turnable window holds h (shifted by half a degree either way if need be).
bool FindTurnable(const MPlatform& platform, float& h)
{
    for (const float shift : {0.0f, MPlatform::kTolerance, -MPlatform::kTolerance})
    {
        const float candidate = TurretWrap(h + shift);
        for (const FireWindow& w : platform.fireWindows)
            if (w.CanMove() && w.IsHorzAngleInside(candidate))
            {
                h = candidate;
                return true;
            }
    }
    return false;
}

} // namespace

M_Turning_Gun::M_Turning_Gun(unsigned short id)
    : MGun(id)
{
    mType = ET_T_GUN;
}

M_Turning_Gun::~M_Turning_Gun() = default;

bool M_Turning_Gun::IsA(EntityTypes type) const
{
    return type == ET_T_GUN || MGun::IsA(type);
}

MPlatform* M_Turning_Gun::GetPlatform() const
{
    if (s_PlatformOf != nullptr)
        return s_PlatformOf(*this);
    if (vehicle == nullptr || vehicle->m_Class == nullptr)
        return nullptr;
    return vehicle->m_Class->GetPlatform(m_PlatformIndex);
}

void M_Turning_Gun::Init()
{
    MGun::Init();
    MPlatform* platform = GetPlatform();
    const bool ownMesh = gunClass != nullptr && gunClass->m_Mesh.GetLength() != 0;
    if (platform != nullptr && !ownMesh && gunNode != nullptr && platform->IsFireWindowsEmpty())
    {
        // A gun drawn with its unit may fire only where its model points.
        const Orn::cMatrix4x4& local = gunNode->GetLocalMatrix();
        FireWindow w;
        w.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
        w.minHorzAngle = w.maxHorzAngle = std::atan2(-local.m[2][0], local.m[2][2]);
        w.minVertAngle = w.maxVertAngle = std::atan2(local.m[2][1], local.m[2][2]);
        platform->AddRealFireWindow(w);
    }
    const auto* msg = dynamic_cast<const MCreateMsg*>(mInitEnv != nullptr ? mInitEnv->GetCreateMsg() : nullptr);
    float h = 0.0f;
    float v = 0.0f;
    if (msg != nullptr)
    {
        h = msg->horzAngle;
        v = msg->vertAngle;
    }
    else if (platform != nullptr && platform->restHorzAngle != MPlatform::kNoDirection)
    {
        h = platform->restHorzAngle;
        v = platform->restVertAngle;
    }
    else if (platform != nullptr)
        for (const FireWindow& w : platform->fireWindows)
            if (w.CanMove() && w.CanFire())
            {
                h = (w.minHorzAngle + w.maxHorzAngle) * 0.5f;
                v = (w.minVertAngle + w.maxVertAngle) * 0.5f;
                break;
            }
    horzAngle = baseHorzAngle = tHorzAngle = TurretWrap(h);
    vertAngle = baseVertAngle = tVertAngle = TurretWrap(v);
    SetAngles();
}

void M_Turning_Gun::PostInit()
{
    MGun::PostInit();
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_GunLink.saveReader != nullptr)
        if (LoadInterface* l = s_GunLink.saveReader(*this))
            LoadTurningRecord(*l);
}

void M_Turning_Gun::LoadTurningRecord(LoadInterface& l)
{
    if (!l.EnterTable("_turningGun"))
        return;
    l.LoadValue("horzAngle", horzAngle);
    l.LoadValue("vertAngle", vertAngle);
    l.LoadValue("tHorzAngle", tHorzAngle);
    l.LoadValue("tVertAngle", tVertAngle);
    l.LoadValue("horzRotDir", horzRotDir);
    l.ExitTable();
    for (float* a : {&horzAngle, &vertAngle, &tHorzAngle, &tVertAngle})
        *a = std::isfinite(*a) ? TurretWrap(*a) : 0.0f;
    baseHorzAngle = horzAngle;
    baseVertAngle = vertAngle;
    SetAngles();
}

void M_Turning_Gun::Save(SaveInterface& s)
{
    MGun::Save(s);
    SaveInterfaceSubTable t = s.CreateTable("_turningGun");
    t.SaveValue("horzAngle", horzAngle);
    t.SaveValue("vertAngle", vertAngle);
    t.SaveValue("tHorzAngle", tHorzAngle);
    t.SaveValue("tVertAngle", tVertAngle);
    t.SaveValue("horzRotDir", horzRotDir);
}

bool M_Turning_Gun::TurnTo(float h, float v)
{
    debugCameraTime = -1.0f;
    h = TurretWrap(h);
    v = TurretWrap(v);
    const MPlatform* platform = GetPlatform();
    if (platform == nullptr || !platform->CanMoveToDirection(h, v))
        return false;
    if (gunClass == nullptr || gunClass->vertRotSpeed == 0.0f || gunClass->horzRotSpeed == 0.0f)
        return false;
    tHorzAngle = h;
    tVertAngle = v;
    return true;
}

bool M_Turning_Gun::TurnToRest()
{
    const MPlatform* platform = GetPlatform();
    if (platform == nullptr || platform->restHorzAngle == MPlatform::kNoDirection)
        return false;
    return TurnTo(platform->restHorzAngle, platform->restVertAngle);
}

void M_Turning_Gun::TurnStep(float dt, float& h, float& v) const
{
    const MPlatform* platform = GetPlatform();
    const float hSpeed = gunClass != nullptr ? gunClass->horzRotSpeed : 0.0f;
    const float vSpeed = gunClass != nullptr ? gunClass->vertRotSpeed : 0.0f;
    if (!(hSpeed > 0.0f))
        h = tHorzAngle;
    if (!(vSpeed > 0.0f))
        v = tVertAngle;
    const float dH = std::fabs(AngleSub(tHorzAngle, h));
    const float dV = std::fabs(AngleSub(tVertAngle, v));
    if (dH < kOnTarget && dV < kOnTarget)
        return;
    float sH = AngleSub(tHorzAngle, h);
    float sV = AngleSub(tVertAngle, v);
    if (platform != nullptr)
        platform->FindFireWindowPath(h, v, tHorzAngle, tVertAngle, sH, sV);
    const bool rapid = IsA(ET_RT_GUN);
    auto limit = [&](float step, float speed, float distance) {
        if (std::fabs(step) > speed * dt)
            step = Sign(step) * speed * dt;
        if (!rapid)
            step *= std::clamp(0.5f + distance * kSlowDownFactor, 0.5f, 1.0f);
        return step;
    };
    const float before = h;
    if (hSpeed > 0.0f)
        h = TurretWrap(h + limit(sH, hSpeed, dH));
    if (vSpeed > 0.0f)
        v = TurretWrap(v + limit(sV, vSpeed, dV));
    if (platform != nullptr && platform->GetMoveFireWindow(h, v) == nullptr)
        h = before;
}

void M_Turning_Gun::MoveExtrapolate(float t)
{
    if ((vehicle != nullptr && vehicle->mDeadMeat) || destroyed)
        return;
    horzAngle = baseHorzAngle;
    vertAngle = baseVertAngle;
    tHorzAngle = TurretWrap(tHorzAngle);
    tVertAngle = TurretWrap(tVertAngle);
    TurnStep(t, horzAngle, vertAngle);
}

void M_Turning_Gun::ActualizePrePhase()
{
    baseHorzAngle = TurretWrap(horzAngle);
    baseVertAngle = TurretWrap(vertAngle);
}

void M_Turning_Gun::MoveCalcMovement(float dt)
{
    MGun::MoveCalcMovement(dt);
}

void M_Turning_Gun::SetAngles()
{
    if (gunNode == nullptr)
        return;
    const float ch = std::cos(horzAngle);
    const float sh = std::sin(horzAngle);
    const float cv = std::cos(vertAngle);
    const float sv = std::sin(vertAngle);
    Orn::cMatrix4x4 turret = gunNode->GetLocalMatrix();
    if (barrelNode != nullptr)
    {
        turret.SetRow(0, {ch, 0.0f, sh});
        turret.SetRow(1, {0.0f, 1.0f, 0.0f});
        turret.SetRow(2, {-sh, 0.0f, ch});
        Orn::cMatrix4x4 barrel = barrelNode->GetLocalMatrix();
        barrel.SetRow(0, {1.0f, 0.0f, 0.0f});
        barrel.SetRow(1, {0.0f, cv, -sv});
        barrel.SetRow(2, {0.0f, sv, cv});
        barrelNode->SetLocalMatrix(barrel);
    }
    else
    {
        turret.SetRow(0, {ch, 0.0f, sh});
        turret.SetRow(1, {sv * sh, cv, -sv * ch});
        turret.SetRow(2, {-sh * cv, sv, ch * cv});
    }
    gunNode->SetLocalMatrix(turret);
}

void M_Turning_Gun::Move(float seconds)
{
    MGun::Move(seconds);
    if (seconds > 0.0f && gunClass != nullptr)
        for (size_t i = 0; i < barrelRecoilVec.size(); ++i)
        {
            MBarrelRecoil& r = barrelRecoilVec[i];
            if (r.node == nullptr || i >= gunClass->firePositions.size())
                continue;
            const Orn::cVector3 forward = r.node->GetLocalMatrix().GetRow(2);
            r.node->SetLocalPosition(gunClass->firePositions[i] + forward * r.dist);
        }
    SetAngles();
}

void M_Turning_Gun::ForceAngles(float targetH, float targetV, float currentH, float currentV)
{
    targetH = TurretWrap(targetH);
    targetV = TurretWrap(targetV);
    currentH = TurretWrap(currentH);
    currentV = TurretWrap(currentV);
    syncRecord[0] = currentH;
    syncRecord[1] = currentV;
    syncRecord[2] = targetH;
    syncRecord[3] = targetV;
    const MPlatform* platform = GetPlatform();
    if (platform == nullptr || !FindTurnable(*platform, targetH))
        return;
    if (std::fabs(AngleSub(currentH, horzAngle)) > kForceAnglesLimit)
    {
        if (!FindTurnable(*platform, currentH))
            return;
        horzAngle = baseHorzAngle = currentH;
    }
    if (std::fabs(AngleSub(currentV, vertAngle)) > kForceAnglesLimit)
        vertAngle = baseVertAngle = currentV;
    tHorzAngle = targetH;
    tVertAngle = targetV;
    SetAngles();
}

bool M_Turning_Gun::CanTurnTo(float h, float v)
{
    const MPlatform* platform = GetPlatform();
    return platform != nullptr && platform->CanMoveToDirection(TurretWrap(h), TurretWrap(v));
}

bool M_Turning_Gun::CanFire(bool checkTimers)
{
    if (fireBlocked)
        return false;
    const MPlatform* platform = GetPlatform();
    if (platform == nullptr || !platform->CanFireToDirection(horzAngle, vertAngle))
        return false;
    return MGun::CanFire(checkTimers);
}

float M_Turning_Gun::CanTurnToHorzInterval(float bearing, float maxDeviation)
{
    const MPlatform* platform = GetPlatform();
    return platform != nullptr ? platform->CanFireNearDirection(bearing, maxDeviation) : MPlatform::kNoDirection;
}

bool M_Turning_Gun::CanTurnToTarget(const SEntity* target, Orn::cVector3& direction, float& bearing, float& elevation)
{
    if (target == nullptr || fireNode == nullptr)
        return false;
    Orn::cVector3 d = target->ValidateWorld().GetTranslation() - fireNode->GetWorldPosition();
    if (vehicle != nullptr)
    {
        const Orn::cMatrix4x4& w = vehicle->ValidateWorld();
        // Into the unit's frame: the transpose of its world rotation.
        d = Orn::cVector3{d.Dot(w.GetRow(0)), d.Dot(w.GetRow(1)), d.Dot(w.GetRow(2))};
    }
    const float sq = d.LengthSq();
    d = sq > 1e-10f ? d * (1.0f / std::sqrt(sq)) : d * (1.0f / 1e-5f);
    elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    bearing = std::atan2(d.x, d.z);
    if (bearing >= kTurretPi)
        bearing -= 2.0f * kTurretPi;
    direction = d;
    const MPlatform* platform = GetPlatform();
    return platform != nullptr && platform->CanFireToDirection(-bearing, elevation);
}

bool M_Turning_Gun::CanFireToDir(MBulletClass* projectile, float bearing, float distance)
{
    if (gunClass == nullptr)
        return false;
    const int f = gunClass->gunFunction;
    if (f == MGunClass::DEPTHCHARGE)
        return true;
    if (projectile == nullptr || distance > projectile->MaxRange)
        return false;
    if (f == MGunClass::TORPEDO)
        return CanTurnToHorzInterval(bearing, 0.5f * kTorpedoTurnMax) != MPlatform::kNoDirection;
    float h = bearing;
    float v = 0.0f;
    if (f == MGunClass::LIGHTARTILLERY || f == MGunClass::MEDIUMARTILLERY || f == MGunClass::HEAVYARTILLERY ||
        f == MGunClass::LIGHTARTILLERYFLAK || f == MGunClass::DEPTHCHARGELAUNCHER)
    {
        const Orn::cVector3 point{std::sin(bearing) * distance, 0.0f, std::cos(bearing) * distance};
        float elevation = 0.0f;
        float heading = 0.0f;
        if (!GetArtilleryAngles(nullptr, point, Orn::cVector3{0.0f, 0.0f, 0.0f}, projectile->V0, elevation, heading))
            return false;
        h = -heading;
        v = elevation;
    }
    return CanTurnTo(AngleAdd(h, kBearingMargin), v) && CanTurnTo(AngleSub(h, kBearingMargin), v);
}

bool M_Turning_Gun::IsGunDamaged() const
{
    return m_HP < m_MaxHP;
}

void M_Turning_Gun::SetCameraDebugInfo(const Orn::cVector3& position, float bearing, float elevation)
{
    debugCameraTime = s_GunLink.gameTime != nullptr ? s_GunLink.gameTime() : 0.0f;
    debugCameraPos = position;
    debugCameraDir = {std::sin(bearing) * std::cos(elevation), std::sin(elevation),
                      std::cos(bearing) * std::cos(elevation)};
}

void M_Turning_Gun::SetDebugCameraParams(MBulletBase* projectile)
{
    if (projectile == nullptr || debugCameraTime < 0.0f)
        return;
    const float now = s_GunLink.gameTime != nullptr ? s_GunLink.gameTime() : 0.0f;
    if (now - debugCameraTime >= 0.25f)
        return;
    projectile->cameraPos = debugCameraPos;
    projectile->cameraDir = debugCameraDir;
    projectile->cameraValid = true;
}

// ---- synchronisation ----------------------------------------------------------------------

void M_Turning_Gun::ServerSendSync(MPlayerData* data)
{
    if (data == nullptr || (vehicle != nullptr && vehicle->IsA(ET_SHIP)))
        return;
    static const MRangeTick kBands[] = {{300.0f, 3}, {800.0f, 10}, {2000.0f, 20}, {3.4028235e38f, 200}};
    const int slot = data->mPlayer != nullptr ? data->mPlayer->m_Slot : PLAYER_NONE;
    const bool holdsRole = vehicle != nullptr && vehicle->IsRoleOwnerAny(slot < 0 ? PLAYER_NONE : slot);
    SyncNeedSend(data, holdsRole, MRangeTick{0.0f, 1}, kBands, sizeof(kBands) / sizeof(kBands[0]));
}

void M_Turning_Gun::FillSync(MTurnSyncMsg& msg)
{
    msg.horzRotDir = horzRotDir;
    msg.currentHorz = TurretWrap(baseHorzAngle);
    msg.currentVert = TurretWrap(baseVertAngle);
    msg.targetHorz = TurretWrap(tHorzAngle);
    msg.targetVert = TurretWrap(tVertAngle);
    msg.reference = syncRecord;
}

void M_Turning_Gun::ServerSendPrioritedSync(MPlayerData* data, int range)
{
    if (data == nullptr || (vehicle != nullptr && vehicle->IsA(ET_SHIP)) || range > 4)
        return;
    MTurnSyncMsg msg;
    msg.mEntityId = mId;
    FillSync(msg);
    // The gunner steers the gun himself: he gets no angles.
    const int slot = data->mPlayer != nullptr ? data->mPlayer->m_Slot : -1;
    const bool gunner = slot >= 0 && mRoleOwner[1] == slot;
    msg.lowPrecision = msg.hasAngles = !gunner;
    SendMsgToClient(data->mPlayer, msg);
    SyncSetSend(data);
}

void M_Turning_Gun::SendFastSync(MTurnSyncMsg* message, OutputBuffer& buffer)
{
    if (message == nullptr)
        return;
    FillSync(*message);
    message->FastSend(buffer);
}

void M_Turning_Gun::ReceiveSync(MNetEntSyncMsg& msg)
{
    auto* sync = dynamic_cast<MTurnSyncMsg*>(&msg);
    if (sync == nullptr)
        return;
    const int tick = s_MessageTick != nullptr ? s_MessageTick(msg) : msg.mTimeTick;
    if (lastSyncTick != -1 && tick < lastSyncTick)
        return;
    lastSyncTick = tick;
    const int local = s_GunLink.localPlayer != nullptr ? s_GunLink.localPlayer() : PLAYER_NONE;
    if ((local != PLAYER_NONE && (mRoleOwner[0] == local || mRoleOwner[1] == local)) || !sync->hasAngles)
        return;
    horzRotDir = sync->horzRotDir;
    const bool sent[4] = {sync->currentHorzSent, sync->currentVertSent, sync->targetHorzSent, sync->targetVertSent};
    const float value[4] = {sync->currentHorz, sync->currentVert, sync->targetHorz, sync->targetVert};
    float use[4];
    for (int i = 0; i < 4; ++i)
    {
        if (sent[i])
            syncRecord[i] = value[i];
        use[i] = syncRecord[i];
    }
    ForceAngles(use[2], use[3], use[0], use[1]);
}

// ---- 174 ----------------------------------------------------------------------------------

M_Turning_Gun::MTurnSyncMsg::MTurnSyncMsg()
    : MNetEntSyncMsg(MT_T_GUN_TURN_SYNC)
{
    mSendMode = SM_UNGUARANTEED;
}

void M_Turning_Gun::MTurnSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
    out.WriteBool(lowPrecision);
    out.WriteBool(hasAngles);
    FastSend(out);
}

void M_Turning_Gun::MTurnSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
    in.ReadBool(&lowPrecision);
    in.ReadBool(&hasAngles);
    FastReceive(in);
}

bool M_Turning_Gun::MTurnSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_T_GUN_TURN_SYNC || MNetEntSyncMsg::IsA(type);
}

void M_Turning_Gun::MTurnSyncMsg::FastSend(OutputBuffer& out) const
{
    if (!hasAngles)
        return;
    const int bits = lowPrecision ? 8 : 12;
    // Order on the wire: target traverse, target elevation, current traverse, current elevation.
    const float angles[4] = {targetHorz, targetVert, currentHorz, currentVert};
    const int slots[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        float* ref = reference != nullptr ? &reference[slots[i]] : nullptr;
        const float a = TurretWrap(angles[i]);
        const bool send = ref == nullptr || std::fabs(AngleSub(a, *ref)) >= kResendAngle;
        out.WriteBool(send);
        if (send)
        {
            out.WriteFloat(a, false, true, kTurretPi, bits);
            if (ref != nullptr)
                *ref = a;
        }
        else
            *ref = AngleAdd(*ref, kDrift);
    }
    out.WriteSInt(std::clamp(horzRotDir, -2, 1), 2);
}

void M_Turning_Gun::MTurnSyncMsg::FastReceive(InputBuffer& in)
{
    currentHorzSent = currentVertSent = targetHorzSent = targetVertSent = false;
    if (!hasAngles)
        return;
    const int bits = lowPrecision ? 8 : 12;
    bool* sent[4] = {&targetHorzSent, &targetVertSent, &currentHorzSent, &currentVertSent};
    float* value[4] = {&targetHorz, &targetVert, &currentHorz, &currentVert};
    for (int i = 0; i < 4; ++i)
    {
        in.ReadBool(sent[i]);
        *value[i] = 0.0f;
        if (*sent[i])
            in.ReadFloat(value[i], false, true, kTurretPi, bits);
    }
    in.ReadSInt(&horzRotDir, 2);
}
