// The road from a fire request to projectiles: whether the gun may fire, one shot with its
// barrel, scatter and tracer, its effects, the delay pattern, the projectiles themselves,
// continuous fire and the scripted shot that needs no gun.
#include "MGun.h"

#include "GenerateParam.h"
#include "InnerComm.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "MGunMsgs.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "SGameEntity.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"

#include "3D/c3dNode.h"
#include "Math/cMatrix4x4.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kShotTwoPi = 6.2831855f;


// Muzzle effects stand on the barrel axis: a quarter turn about x, moved to the barrel.
Orn::cMatrix4x4 MuzzlePlacement(const Orn::cVector3& offset)
{
    const float a = 1.5707964f;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.m[1][1] = std::cos(a);
    m.m[1][2] = std::sin(a);
    m.m[2][1] = -std::sin(a);
    m.m[2][2] = std::cos(a);
    m.SetRow(3, offset);
    return m;
}

bool ShotFinite(const Orn::cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool MGun::CanFire(bool checkTimers)
{
    if (curFireModeClass == nullptr || curFireModeClass->bulletClass.Get() == nullptr || destroyed ||
        GetDamagedGFXLevel() >= 1)
        return false;
    if (checkTimers && (barrelDelayTime > 0.0f || contFireDelay > 0.0f))
        return false;
    const int f = gunClass->gunFunction;
    if (vehicle != nullptr)
    {
        if (MGunClass::IsArtilleryFunction(f) && vehicle->m_Countdown[0] > 0.0f)
            return false;
        if (f == MGunClass::TORPEDO && vehicle->m_Countdown[1] > 0.0f)
            return false;
    }
    // Deck guns of a submerged boat do not fire.
    if (f >= MGunClass::AAMACHINEGUN && f <= MGunClass::LIGHTARTILLERYFLAK &&
        ValidateWorld().GetTranslation().y < kMinFireHeight)
        return false;
    if (barrelNum <= 0)
        return false;
    return !checkTimers || IsAnyBarrelLoaded(0.0f);
}

bool MGun::Fire()
{
    if (!CanFire(true))
        return false;
    ForceFire(false, 0.0f, 0.0f);
    return true;
}

float MGun::ThrowSkillMul() const
{
    if (vehicle == nullptr || s_GunLink.botThrowSkillMul == nullptr)
        return 1.0f;
    auto free = [&](int role) {
        const int owner = vehicle->mRoleOwner[role];
        return owner == PLAYER_NONE || (s_GunLink.isPlayerAI != nullptr && s_GunLink.isPlayerAI(owner));
    };
    if (vehicle->IsA(ET_PLANE) && gunClass->gunFunction == MGunClass::PLANEGUN)
    {
        if (free(1) && s_GunLink.planeThrowSkillMul != nullptr)
            return s_GunLink.planeThrowSkillMul(*vehicle);
        return 1.0f;
    }
    const MBulletClass* type = curFireModeClass->bulletClass.Get();
    TvExtrapolatedProcess* bot = nullptr;
    bool botRole = false;
    switch (type != nullptr ? type->ClassType : BCT_NONE)
    {
    case BCT_TORPEDO:
        bot = bots[BOT_TORPEDO];
        botRole = free(5);
        break;
    case BCT_DEPTHCHARGE:
        bot = bots[BOT_LAUNCHER] != nullptr ? bots[BOT_LAUNCHER] : bots[BOT_DEPTHCHARGE];
        botRole = free(7);
        break;
    case BCT_FLAK:
        bot = bots[BOT_FLAK];
        botRole = free(3);
        break;
    case BCT_ARTILLERY:
    case BCT_LIGHTARTILLERY:
    case BCT_MEDIUMARTILLERY:
    case BCT_HEAVYARTILLERY:
        bot = bots[BOT_ARTILLERY];
        botRole = free(4);
        break;
    default:
        bot = bots[BOT_AAGUNNER];
        botRole = free(2) && free(3);
        break;
    }
    return bot != nullptr && botRole ? s_GunLink.botThrowSkillMul(bot) : 1.0f;
}

void MGun::ForceFire(bool useGivenThrow, float givenThrowA, float givenThrowB)
{
    if ((s_GunLink.fireBlocked != nullptr && s_GunLink.fireBlocked()) || mDeadMeat)
        return;
    if (GetDamagedGFXLevel() >= 1 && !IsNetworkClient())
        return;
    if (curFireModeClass == nullptr || barrelNum <= 0 || fireNode == nullptr)
        return;

    Orn::cMatrix4x4 m = fireNode->GetWorldMatrix();
    if (mParent != nullptr && mParent->IsBodyTransformed())
        m = mParent->GetBodyTransformI() * m;
    Orn::cVector3 dir = m.GetRow(2);

    const int positions = static_cast<int>(gunClass->firePositions.size());
    if (IsA(ET_ST_GUN) && IsNetworkClient())
        nextFireBarrel = std::clamp(reportedBarrel, 0, std::max(positions - 1, 0));
    else
    {
        const int start = ((nextFireBarrel % barrelNum) + barrelNum) % barrelNum;
        nextFireBarrel = start;
        for (int k = 0; k < barrelNum; ++k)
        {
            const int b = (start + k) % barrelNum;
            if (loadTime[static_cast<size_t>(b)] <= 0.0f)
            {
                nextFireBarrel = b;
                break;
            }
        }
        reportedBarrel = nextFireBarrel;
    }
    const int barrel = nextFireBarrel;

    float s = curFireModeClass->throwSpread;
    const int f = gunClass->gunFunction;
    if ((f == MGunClass::AAMACHINEGUN || f == MGunClass::FLAK || f == MGunClass::LIGHTARTILLERYFLAK) &&
        s_GunLink.turnOffAAGunThrow != nullptr && s_GunLink.turnOffAAGunThrow())
        s = 0.0f;
    s *= ThrowSkillMul();

    const MBulletClass* type = curFireModeClass->bulletClass.Get();
    const int kind = type != nullptr ? type->ClassType : BCT_NONE;
    if (kind == BCT_TORPEDO)
    {
        // The tubes fan out evenly over the spread.
        if (positions > 1)
        {
            const float angle = -s / 2.0f + static_cast<float>(barrel) * s / static_cast<float>(positions - 1);
            Orn::cVector3 turned;
            RotateVector(turned, dir, m.GetRow(1).Normalized(), angle);
            dir = turned;
        }
    }
    else if (s > 0.0f)
    {
        if (useGivenThrow)
        {
            throwA = givenThrowA;
            throwB = givenThrowB;
        }
        else
        {
            throwA = Orn::ThreadRandom::GetInRange(1, 0.0f, kShotTwoPi);
            throwB = std::tan(s) * Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
            if (kind >= BCT_ARTILLERY && kind <= BCT_HEAVYARTILLERY && vehicle != nullptr)
                throwB *= vehicle->m_ThrowMul;
        }
        const float mul = PowerupMultiplier(kThrowPowerup);
        throwA *= mul;
        throwB *= mul;
        dir = dir + (m.GetRow(1) * std::cos(throwA) + m.GetRow(0) * std::sin(throwA)) * throwB;
    }

    Orn::cVector3 offset{0.0f, 0.0f, 0.0f};
    Orn::cVector3 muzzle;
    if (positions > 0)
    {
        offset = gunClass->firePositions[static_cast<size_t>(std::min(barrel, positions - 1))];
        muzzle = m.TransformPoint(offset);
    }
    else
        muzzle = gunNode != nullptr ? gunNode->GetWorldPosition() : ValidateWorld().GetTranslation();

    if (curFireMode != nullptr && !curFireMode->barrelTracerPhase.empty() &&
        barrel < static_cast<int>(curFireMode->barrelTracerPhase.size()))
    {
        int& phase = curFireMode->barrelTracerPhase[static_cast<size_t>(barrel)];
        --phase;
        if (phase > 0)
            Fire_Inside(muzzle, offset, dir, false);
        else
        {
            phase = curFireMode->tracerCount;
            Fire_Inside(muzzle, offset, dir, true);
        }
    }
    else
        Fire_Inside(muzzle, offset, dir, false);

    if (gunClass->recoilDistMax != 0.0f && barrel < static_cast<int>(barrelRecoilVec.size()) &&
        barrelRecoilVec[static_cast<size_t>(barrel)].speed == 0.0f)
        barrelRecoilVec[static_cast<size_t>(barrel)].speed = gunClass->recoilBackSpeedStart;
    SetBarrelReload(barrel, true);
    barrelDelayTime = curFireModeClass->barrelDelayTime;
    nextFireBarrel = (nextFireBarrel + 1) % barrelNum;
}

int MGun::ShotOwner() const
{
    int owner = mRoleOwner[0];
    if (owner == PLAYER_NONE && IsA(ET_RFS_GUN) && vehicle != nullptr)
        owner = vehicle->mRoleOwner[1];
    return owner;
}

bool MGun::IsLocalShot() const
{
    const int local = s_GunLink.localPlayer != nullptr ? s_GunLink.localPlayer() : PLAYER_NONE;
    return local != PLAYER_NONE && ShotOwner() == local;
}

void MGun::Fire_Inside(const Orn::cVector3& position, const Orn::cVector3& barrelOffset,
                       const Orn::cVector3& direction, bool tracer)
{
    MGunClass::MFireModeClass* mode = curFireModeClass;
    if (mode == nullptr)
        return;
    const bool local = IsLocalShot();
    const SEntity* controlled = s_GunLink.controlledUnit != nullptr ? s_GunLink.controlledUnit() : nullptr;
    const bool actual = controlled != nullptr && controlled == vehicle;
    if (contFiring)
    {
        if (mode->contFireEfx.Get() != nullptr)
        {
            const Orn::cMatrix4x4 at = MuzzlePlacement(barrelOffset);
            if (contFireEfx.Get() != nullptr)
                contFireEfx->m_LocalMatrix = at;
            else
            {
                contFireEfx = TvEfx::Get(mode->contFireEfx, fireNode, at, true, false, nullptr);
                SetActualUnit(actual);
            }
            if (vehicle != nullptr && s_GunLink.vehicleIsFireNow != nullptr)
                s_GunLink.vehicleIsFireNow(*vehicle, this, nullptr);
            else if (vehicle != nullptr)
                vehicle->IsFireNow(this, nullptr);
        }
        if (mode->contFireRumble.Get() != nullptr)
        {
            const bool registered = std::find(mode->contFiringGuns.begin(), mode->contFiringGuns.end(), this) !=
                                    mode->contFiringGuns.end();
            if (local && !registered)
            {
                mode->AddContFiring(this);
                inContFireRumble = true;
            }
            else if (!local && registered)
            {
                mode->RemoveContFiring(this);
                inContFireRumble = false;
            }
        }
    }
    if (mode->fireEfx.Get() != nullptr)
    {
        Orn::tRefPtr<TvEfx> flash = TvEfx::Get(mode->fireEfx, fireNode, MuzzlePlacement(barrelOffset), true, false,
                                               nullptr);
        if (flash.Get() != nullptr)
        {
            flash->m_ReleaseWhenEnded = 1;
            flash->m_TrailParam = actual ? 0.0f : 1.0f;
        }
        if (vehicle != nullptr && s_GunLink.vehicleIsFireNow != nullptr)
            s_GunLink.vehicleIsFireNow(*vehicle, this, flash.Get());
        else if (vehicle != nullptr)
            vehicle->IsFireNow(this, flash.Get());
    }
    const int f = gunClass->gunFunction;
    if (vehicle != nullptr)
    {
        if (MGunClass::IsArtilleryFunction(f))
            vehicle->m_Countdown[0] = Orn::ThreadRandom::GetInRange(1, 0.075f, 0.225f);
        else if (f == MGunClass::TORPEDO)
            vehicle->m_Countdown[1] =
                s_GunLink.torpedoFireTimeoutValue != nullptr ? s_GunLink.torpedoFireTimeoutValue(*vehicle) : 0.0f;
    }
    const bool camera = s_GunLink.cameraExists != nullptr && s_GunLink.cameraExists();
    if (local && camera && mode->fireRumble.Get() != nullptr)
    {
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, s_GunLink.cameraPosition != nullptr ? s_GunLink.cameraPosition() : Orn::cVector3{});
        Orn::tRefPtr<TvEfx> rumble = TvEfx::Get(mode->fireRumble, static_cast<Orn::cScene*>(nullptr), at, false,
                                                nullptr);
        if (rumble.Get() != nullptr)
            rumble->m_ReleaseWhenEnded = 1;
    }
    if (mode->playerCameraShake != 0.0f && camera && actual && s_GunLink.cameraShake != nullptr)
        s_GunLink.cameraShake(mode->playerCameraShake);

    bool fires = true;
    bool tracerShot = tracer;
    if (delayGroupIndex >= 0 && curFireMode != nullptr && !curFireMode->delayPattern.empty())
    {
        const int slots = static_cast<int>(curFireMode->delayPattern.size());
        const int v = curFireMode->delayPattern[static_cast<size_t>(((delayGroupCnt % slots) + slots) % slots)];
        fires = v != 0;
        tracerShot = (v & 2) != 0;
        delayGroupCnt = (delayGroupCnt + 1) % slots;
    }
    const MBulletClass* type = mode->bulletClass.Get();
    if (fires && type != nullptr)
    {
        const int kind = type->ClassType;
        const bool serverMade = kind == BCT_EXTRAPOLATED || (kind >= BCT_BOMB && kind <= BCT_PARATROOPER) ||
                                kind == BCT_ROCKET || kind == BCT_WATERMINE;
        if (!(IsNetworkClient() && serverMade))
        {
            const Orn::cVector3 d = ModifyBulletDir(direction);
            const int n = gunClass->oneTimeBulletAmount;
            if (n <= 1)
                GenerateBullet(position, d, tracerShot);
            else
            {
                const Orn::cMatrix4x4 basis =
                    Orn::LookAt(Orn::cVector3{0.0f, 0.0f, 0.0f}, d, Orn::cVector3{0.0f, 1.0f, 0.0f});
                const Orn::cVector3 u{basis.m[0][0], basis.m[1][0], basis.m[2][0]};
                const Orn::cVector3 v{basis.m[0][1], basis.m[1][1], basis.m[2][1]};
                const float c = gunClass->multiBulletConeAngle;
                for (int i = 0; i < n; ++i)
                {
                    const float a = static_cast<float>(i) * kShotTwoPi / static_cast<float>(n);
                    GenerateBullet(position, d + (u * std::cos(a) + v * std::sin(a)) * c, tracerShot);
                }
            }
        }
        if (IsA(ET_ST_GUN))
            SendShot();
    }
}

void MGun::SendShot()
{
    MSingle_Turning_Gun::MS2CFireMsg msg;
    msg.mEntityId = mId;
    msg.horzAngle = GetReportedHorzAngle();
    msg.vertAngle = GetReportedVertAngle();
    msg.barrel = static_cast<uint8_t>(std::clamp(reportedBarrel, 0, kMaxBarrels - 1));
    msg.ammo = curFireMode != nullptr ? curFireMode->ammo : 0;
    msg.hasThrow = true;
    msg.throwA = throwA;
    msg.throwB = throwB;
    const int f = gunClass->gunFunction;
    msg.hasFlak = f == MGunClass::FLAK || (f == MGunClass::LIGHTARTILLERYFLAK && fireMode == 1);
    const auto* flak = dynamic_cast<const FlakGenerateParam*>(genParam);
    msg.flakDistErr = msg.hasFlak && flak != nullptr ? flak->m_DistError : 0.0f;
    SendToClients(msg);
}

MBulletBase* MGun::GenerateBullet(const Orn::cVector3& position, const Orn::cVector3& direction, bool tracers)
{
    MBulletClass* type = curFireModeClass != nullptr ? curFireModeClass->bulletClass.Get() : nullptr;
    if (type == nullptr)
        return nullptr;
    bool nearPlayer = false;
    SEntity* controlled = s_GunLink.controlledUnit != nullptr ? s_GunLink.controlledUnit() : nullptr;
    if (fireMode == 0 && controlled != nullptr && controlled->IsA(ET_SHIP) && controlled != vehicle &&
        (artilleryAimPoint - controlled->ValidateWorld().GetTranslation()).LengthSq() < 22500.0f)
        nearPlayer = true;
    const int party = vehicle != nullptr ? vehicle->mParty : mParty;
    MBulletBase* projectile = type->Generate(0, party, position, direction, tracers, nearPlayer, genParam);
    if (projectile == nullptr)
        return nullptr;
    if (SEntity* entity = projectile->bulletEntity)
    {
        entity->mParty = static_cast<SEntity::_Party>(party);
        entity->mRace = mRace;
    }
    SetDebugCameraParams(projectile);
    lastShotTime = s_GunLink.gameTime != nullptr ? s_GunLink.gameTime() : TvExtrapolated::CalcTimeSum;
    if (gunClass->addsSpeed && vehicle != nullptr)
    {
        projectile->ownerVelocity = vehicle->GetVelocity();
        projectile->velocity += projectile->ownerVelocity;
    }
    if (delayGroupSize != 1)
        projectile->SetHitDamageMul(static_cast<float>(delayGroupSize));
    projectile->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    projectile->playerIndex = ShotOwner();
    if (vehicle != nullptr)
    {
        if (s_GunLink.vehicleProcessShot != nullptr)
            s_GunLink.vehicleProcessShot(*vehicle, projectile);
        else
        {
            projectile->SetBBOwner(vehicle);
            projectile->partyIndex = vehicle->mParty;
        }
    }
    return projectile;
}

void MGun::SetContFiring(bool on)
{
    if (vehicle == nullptr || vehicle->mDeadMeat || vehicle->mKilled || mDeadMeat || destroyed)
        on = false;
    if (!on)
        fireTarget = nullptr;
    if (on == contFiring)
        return;
    if (IsA(ET_RT_GUN))
    {
        MSetContFiringCmdMsg msg(on);
        msg.mEntityId = mId;
        SendToClients(msg);
    }
    contFiring = on;
    if (on)
        contFireDelay = Orn::ThreadRandom::GetInRange(1, 0.0f, 0.12f);
    else
        RemoveFireEffects();
}

bool MGun::Fire_Fake(SGameEntity* shooter, int deviceTypeId, SEntity* vehicle, const Orn::cVector3& fromLocal,
                     const Orn::cVector3& toLocal, float speed, bool tracers)
{
    if (vehicle == nullptr || !ShotFinite(fromLocal) || !ShotFinite(toLocal) || !std::isfinite(speed))
        return false;
    auto* device = dynamic_cast<MGunClass*>(MDeviceClass::Get(deviceTypeId, false));
    MGunClass::MFireModeClass* mode = device != nullptr ? device->GetFireMode(0) : nullptr;
    MBulletClass* type = mode != nullptr ? mode->bulletClass.Get() : nullptr;
    if (type == nullptr || !(type->TimeScale > 0.0f))
        return false;
    const Orn::cMatrix4x4& world = vehicle->ValidateWorld();
    const Orn::cVector3 a = world.TransformPoint(fromLocal);
    const Orn::cVector3 b = world.TransformPoint(toLocal);
    const float dt = (1.0f / 30.0f) / type->TimeScale;
    const Orn::cVector3 offset = b - a;
    const Orn::cVector3 v = offset.LengthSq() > 0.0f ? offset.Normalized() * speed : Orn::cVector3{0, 0, 0};
    int k = 0;
    float x = a.x;
    float z = a.z;
    float y = a.y;
    float y0 = a.y + 0.01f;
    if (b.y < a.y)
    {
        float vy = v.y;
        // A shot that never comes down far enough is given up rather than followed for ever.
        constexpr int kMaxDropSteps = 100000;
        while (y > b.y)
        {
            if (++k > kMaxDropSteps)
                return false;
            y0 = y;
            x += dt * v.x;
            z += dt * v.z;
            y += dt * vy - 4.905f * dt * dt;
            vy -= 9.81f * dt;
        }
    }
    const float f = y != y0 ? (y - b.y) / (y - y0) : 0.0f;
    const Orn::cVector3 crossing{x - dt * v.x * f, b.y, z - dt * v.z * f};
    const float t = (static_cast<float>(k) - f) / 30.0f;
    const Orn::cVector3 w = vehicle->GetVelocity();
    const Orn::cVector3 start = a + w * t;
    Orn::cVector3 aim = (b - crossing) + w * t + (b - start);
    aim.y = b.y - start.y + t * w.y;
    aim = aim.LengthSq() > 0.0f ? aim.Normalized() : Orn::cVector3{0.0f, 0.0f, 0.0f};
    if (!ShotFinite(aim) || !ShotFinite(start))
        return false;
    const int party = shooter != nullptr ? shooter->mParty : 0;
    MBulletBase* projectile = type->Generate(0, party, start, aim, tracers, false, nullptr);
    if (projectile == nullptr)
        return false;
    projectile->velocity = aim * speed;
    SGameEntity* owner = shooter != nullptr && shooter->IsA(ET_PLANE) ? shooter : nullptr;
    if (owner != nullptr && s_GunLink.leaderCredit != nullptr)
        owner = s_GunLink.leaderCredit(owner);
    projectile->SetBBOwner(owner);
    if (shooter != nullptr)
    {
        projectile->ownerType = s_GunLink.unitCategory != nullptr ? s_GunLink.unitCategory(shooter) : 0;
        projectile->partyIndex = shooter->mParty;
        projectile->playerIndex = shooter->mOwnerPlayer;
    }
    projectile->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    return true;
}
