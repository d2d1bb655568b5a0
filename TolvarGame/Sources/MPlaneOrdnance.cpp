// The plane's side of its ordnance: what its bomb platforms carry, the readiness tests of level,
// dive and paratrooper drops, the predicted hit points and the release.
#include "MPlane.h"

#include "MBomb.h"

#include "MPlaneClass.h"
#include "MPlaneInternals.h"
#include "PlaneGlobals.h"
#include "TvExtrapolated.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const PlaneGlobalsRecord::sGeneral& BombTuning()
{
    return PlaneGlobals::Instance().General;
}
} // namespace

int MPlane::PlatformHas(EntityTypes kind, bool withReload) const
{
    if (s_PlaneLink.platformHasOrdnance == nullptr)
        return -1;
    for (int i = 0; i < m_NumBombPlatforms; ++i)
        if (m_BombPlatforms[i] != nullptr && s_PlaneLink.platformHasOrdnance(m_BombPlatforms[i], kind, withReload))
            return i;
    return -1;
}

bool MPlane::HasOrdnance(bool withReload) const
{
    return IsA(ET_KAMIKAZEPLANE) || PlatformHas(ET_BOMB, withReload) >= 0;
}

bool MPlane::Has_Bomb(bool withReload) const
{
    if (s_PlaneLink.platformClassIs == nullptr)
        return false;
    for (int i = 0; i < m_NumBombPlatforms; ++i)
    {
        MBombPlatform* p = m_BombPlatforms[i];
        auto is = [p, withReload](EntityTypes t) { return s_PlaneLink.platformClassIs(p, t, withReload); };
        if (is(ET_BOMB) && !is(ET_DEPTHCHARGE) && !is(ET_PARATROOPER) && !is(ET_TORPEDO) && !is(ET_ROCKET) &&
            !is(ET_DUMMYOBJECT))
            return true;
    }
    return false;
}

bool MPlane::HasOrdnanceClass(EntityTypes kind, bool withReload) const
{
    if (s_PlaneLink.platformClassIs == nullptr)
        return false;
    for (int i = 0; i < m_NumBombPlatforms; ++i)
        if (s_PlaneLink.platformClassIs(m_BombPlatforms[i], kind, withReload))
            return true;
    return false;
}

bool MPlane::Has_Kamikaze(bool withReload) const
{
    return HasOrdnanceClass(ET_DUMMYKAMIKAZEPLANE, withReload);
}

bool MPlane::Has_Torpedo(bool withReload) const
{
    return HasOrdnanceClass(ET_TORPEDO, withReload);
}

bool MPlane::Has_AnyRocket(bool withReload) const
{
    return HasOrdnanceClass(ET_ROCKET, withReload);
}

bool MPlane::Has_DepthCharge(bool withReload) const
{
    return HasOrdnanceClass(ET_DEPTHCHARGE, withReload);
}

bool MPlane::Has_Paratrooper(bool withReload) const
{
    return HasOrdnanceClass(ET_PARATROOPER, withReload);
}

int MPlane::GetEquippedOrdnanceType() const
{
    return m_EquippedOrdnanceType != 0 ? m_EquippedOrdnanceType : m_InitialOrdnanceType;
}

float MPlane::GetOrdnanceRatio() const
{
    if (m_NumBombPlatforms == 0 || s_PlaneLink.platformAmmo == nullptr)
        return 0.0f;
    int ammo = 0;
    int orig = 0;
    for (int i = 0; i < m_NumBombPlatforms; ++i)
    {
        int a = 0;
        int o = 0;
        s_PlaneLink.platformAmmo(m_BombPlatforms[i], a, o);
        ammo += a;
        orig += o;
    }
    return orig <= 1 ? static_cast<float>(ammo) : static_cast<float>(ammo) / static_cast<float>(orig);
}

float MPlane::GetBombFallingTime(float height) const
{
    if (height <= 0.0f)
        return 0.0f;
    // A released bomb starts with the plane's velocity less the bomb's own downward push.
    const float v = GetVelocity().y - MBomb::StartVelocityAdd;
    return (std::sqrt(v * v + 19.62f * height) + v) * 0.10193679f;
}

namespace
{

// Over the plane's torpedo platforms: the smaller of each limit.
void TorpedoLimits(const MPlane& plane, float& maxHitVel, float& travelSpeed)
{
    maxHitVel = FLT_MAX;
    travelSpeed = FLT_MAX;
    if (MPlane::s_PlaneLink.platformTorpedo == nullptr)
        return;
    for (int i = 0; i < plane.m_NumBombPlatforms; ++i)
    {
        float hit = 0.0f;
        float travel = 0.0f;
        if (!MPlane::s_PlaneLink.platformTorpedo(plane.m_BombPlatforms[i], hit, travel))
            continue;
        maxHitVel = std::min(maxHitVel, hit);
        travelSpeed = std::min(travelSpeed, travel);
    }
}

} // namespace

float MPlane::MaxTorpSpeed() const
{
    float hit = 0.0f;
    float travel = 0.0f;
    TorpedoLimits(*this, hit, travel);
    return hit;
}

float MPlane::GetTorpedoTravelSpeed() const
{
    float hit = 0.0f;
    float travel = 0.0f;
    TorpedoLimits(*this, hit, travel);
    return travel;
}

bool MPlane::BayDoorBlocks() const
{
    return m_PartAnimator != nullptr && m_PartAnimator->bayDoor.enabled && m_PartAnimator->bayDoor.current != 1.0f &&
           ReadFrame().OrdnanceBehindBayDoor;
}

bool MPlane::HasOrdnanceBehindBayDoor() const
{
    if (s_PlaneLink.platformUsesBayDoor == nullptr)
        return false;
    for (int i = 0; i < m_NumBombPlatforms; ++i)
        if (s_PlaneLink.platformUsesBayDoor(*this, m_BombPlatforms[i]))
            return s_PlaneLink.platformHasOrdnance != nullptr &&
                   s_PlaneLink.platformHasOrdnance(m_BombPlatforms[i], ET_BOMB, false);
    return false;
}

bool MPlane::ReadyForBombing() const
{
    return !BayDoorBlocks();
}

bool MPlane::ReadyForLevelBombing(bool door) const
{
    if (door && BayDoorBlocks())
        return false;
    const float limit = BombTuning().LevelBombAngleMax;
    return !(std::fabs(m_Bank) > limit || std::fabs(m_Pitch) > limit);
}

bool MPlane::FirstOrdnanceIsDirectRocket() const
{
    return s_PlaneLink.firstOrdnanceIsDirectRocket != nullptr && s_PlaneLink.firstOrdnanceIsDirectRocket(*this);
}

float MPlane::DiveBankLimit(float pitch)
{
    const PlaneGlobalsRecord::sGeneral& g = BombTuning();
    if (g.DiveBombRollAngleMinPitch == g.DiveBombRollAngleMaxPitch)
        return g.DiveBombRollAngleMax;
    const float t = (pitch - g.DiveBombRollAngleMaxPitch) / (g.DiveBombRollAngleMinPitch - g.DiveBombRollAngleMaxPitch);
    const float allowed = g.DiveBombRollAngleMax + (g.DiveBombRollAngleMin - g.DiveBombRollAngleMax) * t;
    return std::clamp(allowed, std::min(g.DiveBombRollAngleMin, g.DiveBombRollAngleMax),
                      std::max(g.DiveBombRollAngleMin, g.DiveBombRollAngleMax));
}

bool MPlane::ReadyForSingleBombing(bool door) const
{
    if (door && BayDoorBlocks())
        return false;
    if (FirstOrdnanceIsDirectRocket())
        return true;
    const PlaneGlobalsRecord::sGeneral& g = BombTuning();
    if (m_Pitch > g.DiveBombPitchAngleMax)
        return false;
    if (m_Pitch < g.DiveBombPitchAngleMin)
        return true;
    return std::fabs(m_Bank) <= DiveBankLimit(m_Pitch);
}

bool MPlane::CanDropBomb(bool door) const
{
    return IsA(ET_LEVELBOMBER) ? ReadyForLevelBombing(true) : ReadyForSingleBombing(door);
}

bool MPlane::AllowBombing() const
{
    if (FirstOrdnanceIsDirectRocket())
        return true;
    if (m_Pitch > -0.8726647f)
        return std::fabs(m_Bank) <= std::max(1.3962635f - std::fabs(m_Pitch), 0.0f);
    return true;
}

bool MPlane::ReadyForParaDropping() const
{
    const PlaneGlobalsRecord::sParatrooperDrop& d = PlaneGlobals::Instance().ParatrooperDrop;
    return m_TerrainAltitude >= d.MinAltitude && m_TerrainAltitude <= d.MaxAltitude;
}

float MPlane::TerrainUnder(float x, float z) const
{
    float h = 0.0f;
    if (s_PlaneLink.terrainHeight != nullptr && s_PlaneLink.terrainHeight(x, z, h) && h > -1000.0f)
        return h;
    return -1000.0f;
}

Orn::cVector3 MPlane::GetBombHitPos()
{
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const Orn::cVector3 v = GetVelocity();
    const float cap = std::max(p.y - 5.0f, 0.0f);
    float g = 0.0f;
    Orn::cVector3 h = p;
    for (int i = 0; i < 11; ++i)
    {
        const float t = p.y - g > 0.0f ? GetBombFallingTime(p.y - g) : 0.0f;
        const float total = t + TvExtrapolated::DefTimeSlice;
        h = Orn::cVector3{p.x + total * v.x, g, p.z + total * v.z};
        const float ground = TerrainUnder(h.x, h.z);
        const float next = ground >= 0.0f ? std::min(cap, ground) : 0.0f;
        if (std::fabs(next - g) < 5.0f)
            break;
        g = next;
    }
    const float now = TvExtrapolated::CalcTimeSum;
    float e = 0.8f - 1.6f * (now - m_BombAimTime);
    if (0.0f < e)
    {
        e = std::min(e, 0.8f);
        const float lo = std::min(m_BombAimHeight, h.y);
        const float hi = std::max(m_BombAimHeight, h.y);
        h.y = std::clamp((m_BombAimHeight - h.y) * e + h.y, lo, hi);
    }
    m_BombAimTime = now;
    m_BombAimHeight = h.y;
    return h;
}

Orn::cVector3 MPlane::GetRocketHitPos() const
{
    const Orn::cMatrix4x4& w = ValidateWorld();
    Orn::cVector3 s = w.GetTranslation();
    if (s_PlaneLink.rocketFall != nullptr)
        s.y -= s_PlaneLink.rocketFall(*this);
    Orn::cVector3 e = s + w.GetRow(2) * 10000.0f;
    if (s_PlaneLink.landscapeLineHit != nullptr)
        s_PlaneLink.landscapeLineHit(s, e, e);
    if (s.y > 0.0f && e.y < 0.0f)
    {
        const float f = s.y / (s.y - e.y);
        e = Orn::cVector3{s.x + (e.x - s.x) * f, 0.0f, s.z + (e.z - s.z) * f};
    }
    return e;
}

Orn::cVector3 MPlane::GetParatrooperHitPos() const
{
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const float d = p.y * 0.35714287f;
    const Orn::cVector3 forward = mLocal.GetRow(2);
    Orn::cVector3 r{p.x + d * forward.x, 0.0f, p.z + d * forward.z};
    r.y = WaveHeightAt(r.x, r.z);
    r.y = std::max(r.y, TerrainUnder(r.x, r.z));
    return r;
}

void MPlane::ChangeAmmoType(int equipment)
{
    m_AmmoTypeChanged = true;
    m_OriginalEquipmentIndex = equipment;
}

void MPlane::SetBayDoorOpen(bool open)
{
    m_BayDoorTrgState = open && ReadFrame().OrdnanceBehindBayDoor;
}

void MPlane::SetForcedDropNum(int count)
{
    m_ForcedDrop = count > 0 && mActive && HasOrdnance(false) ? count : 0;
}

void MPlane::BombTrigger()
{
    if (BayDoorBlocks())
    {
        m_PartAnimator->bayDoor.current = 1.0f;
        m_PartAnimator->bayDoor.target = true;
        m_PartAnimator->bayDoor.moving = true;
    }
    ++m_NumBombsTriggered;
}

void MPlane::StartBombing()
{
    if (s_PlaneLink.platformHasOrdnance == nullptr || s_PlaneLink.platformDrop == nullptr)
        return;
    const MPlaneClass* t = GetPlaneClass();
    float delay = 0.0f;
    bool started = false;
    bool lastRocket = false;
    for (int i = 0; i < m_NumBombPlatforms; ++i)
    {
        MBombPlatform* p = m_BombPlatforms[i];
        if (!s_PlaneLink.platformHasOrdnance(p, ET_BOMB, false) ||
            (s_PlaneLink.platformIsBombing != nullptr && s_PlaneLink.platformIsBombing(p)))
            continue;
        auto is = [p](EntityTypes k) {
            return s_PlaneLink.platformClassIs != nullptr && s_PlaneLink.platformClassIs(p, k, false);
        };
        s_PlaneLink.platformDrop(p, delay);
        lastRocket = is(ET_ROCKET);
        started = true;
        if (!IsA(ET_LEVELBOMBER) || is(ET_DEPTHCHARGE) || is(ET_TORPEDO) || lastRocket)
            break;
        delay += (t != nullptr ? t->BombDelay : 0.0f) * Orn::ThreadRandom::GetInRange(1, 0.9f, 1.1f);
    }
    if (!started)
        return;
    m_Bombing = true;
    if (!lastRocket && m_Squadron != nullptr && s_PlaneLink.squadronBombingStarted != nullptr)
        s_PlaneLink.squadronBombingStarted(m_Squadron, this);
}
