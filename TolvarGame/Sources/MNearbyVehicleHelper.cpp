#include "MNearbyVehicleHelper.h"

#include "EntityTypes.h"
#include "InnerComm.h"
#include "PlaneMath.h"
#include "SEntity.h"
#include "SScene.h"
#include "System/OrnRandom.h"
#include "Tv3DMath.h"

#include <algorithm>
#include <cmath>

namespace
{

using Orn::cMatrix4x4;
using Orn::cVector3;

// Seen entities are remembered in a fixed record; beyond it the lists are searched.
constexpr size_t kSeenRecord = 50;

float DistanceSq(const cVector3& a, const cVector3& b)
{
    const cVector3 d = a - b;
    return d.Dot(d);
}

bool ContainsZero(float lo, float hi)
{
    return lo <= 0.0f && 0.0f <= hi;
}

// Moves v toward 0 by r; within ±r it becomes 0.
float Shrink(float v, float r)
{
    if (v > r)
        return v - r;
    if (v < -r)
        return v + r;
    return 0.0f;
}

} // namespace

// ---- entity list ------------------------------------------------------------------------------

MNearbyVehicleHelper::EntityList::~EntityList()
{
    m_Items.clear();
}

void MNearbyVehicleHelper::EntityList::EntityKilled(Sender* sender)
{
    SEntity* e = sender != nullptr ? sender->Sender2SEntity() : nullptr;
    InnerComm::Disconnect(sender, this);
    m_Items.erase(std::remove(m_Items.begin(), m_Items.end(), e), m_Items.end());
}

void MNearbyVehicleHelper::EntityList::Add(SEntity* e)
{
    InnerComm::Connect(e, this);
    if (m_Items.size() == m_Items.capacity())
        m_Items.reserve(2 * m_Items.size() + 2);
    m_Items.push_back(e);
}

void MNearbyVehicleHelper::EntityList::RemoveAt(size_t i)
{
    InnerComm::Disconnect(m_Items[i], this);
    m_Items[i] = m_Items.back();
    m_Items.pop_back();
}

void MNearbyVehicleHelper::EntityList::Clear()
{
    while (!m_Items.empty())
        RemoveAt(m_Items.size() - 1);
}

bool MNearbyVehicleHelper::EntityList::Contains(const SEntity* e) const
{
    return std::find(m_Items.begin(), m_Items.end(), e) != m_Items.end();
}

// ---- helper -----------------------------------------------------------------------------------

MNearbyVehicleHelper::MNearbyVehicleHelper(SEntity* plane, const Queries* queries)
    : mPlane(plane)
    , mQueries(queries)
{
    mPriority = 2;
    mUpdateTimer = 3.0f + Orn::ThreadRandom::GetInRange(1, 0.0f, 3.0f);
    mFriendlyTimer = 1.0f + Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    mEnemyTimer = 2.0f + Orn::ThreadRandom::GetInRange(1, 0.0f, 2.0f);
}

MNearbyVehicleHelper::~MNearbyVehicleHelper()
{
    ClearActTargetPlane();
    mNearby.Clear();
    mEnemyPlanes.Clear();
    mFriendlyPlanes.Clear();
}

bool MNearbyVehicleHelper::IsValidTarget(const SEntity* e)
{
    return e != nullptr && e->mInitialised && !e->mDeadMeat && !e->mDeadMeatRequested && !e->mKilled;
}

void MNearbyVehicleHelper::Move(float dt)
{
    mUpdateTimer += dt;
    mEnemyTimer += dt;
    mFriendlyTimer += dt;
    if (mUpdateTimer >= mUpdatePeriod)
    {
        Update();
        mUpdateTimer -= mUpdatePeriod;
    }
}

void MNearbyVehicleHelper::Update()
{
    if (mPlane == nullptr)
    {
        mNearby.Clear();
        mEnemyPlanes.Clear();
        mFriendlyPlanes.Clear();
        return;
    }
    const float nearR = (3.0f + mUpdatePeriod) * 180.0f;
    const float enemyR = std::max(nearR, 1200.0f);
    const float friendR = std::max(nearR, 500.0f);
    const cVector3 o = mPlane->WPosition();

    SEntity* seen[kSeenRecord];
    size_t seenCount = 0;
    bool seenOverflow = false;
    const auto keepInRange = [&](EntityList& list, float radius) {
        for (size_t i = 0; i < list.m_Items.size();)
        {
            SEntity* e = list.m_Items[i];
            if (e != nullptr && DistanceSq(e->WPosition(), o) < radius * radius)
            {
                if (seenCount < kSeenRecord)
                    seen[seenCount++] = e;
                else
                    seenOverflow = true;
                ++i;
            }
            else
                list.RemoveAt(i);
        }
    };
    keepInRange(mFriendlyPlanes, friendR);
    keepInRange(mEnemyPlanes, enemyR);
    keepInRange(mNearby, nearR);

    const auto wasSeen = [&](const SEntity* e) {
        if (std::find(seen, seen + seenCount, e) != seen + seenCount)
            return true;
        return seenOverflow && (mFriendlyPlanes.Contains(e) || mEnemyPlanes.Contains(e) || mNearby.Contains(e));
    };

    SScene* scene = mPlane->mScene;
    if (scene == nullptr)
        return;
    for (auto* n = scene->TypeList(ET_VEHICLE).GetHead(); n != nullptr; n = n->m_Next)
    {
        SEntity* e = n->m_Item;
        if (e == nullptr || e == mPlane || wasSeen(e))
            continue;
        const bool plane = e->IsA(ET_PLANE);
        if (!plane && !e->IsA(ET_SHIP))
            continue;
        const float d2 = DistanceSq(e->WPosition(), o);
        if (d2 >= enemyR * enemyR)
            continue;
        if (plane)
        {
            if (e->mParty == mPlane->mParty)
            {
                if (d2 < friendR * friendR)
                    mFriendlyPlanes.Add(e);
            }
            else
                mEnemyPlanes.Add(e);
        }
        if (d2 < nearR * nearR)
            mNearby.Add(e);
    }
}

bool MNearbyVehicleHelper::IsShipInWay(SEntity* ignore, const cVector3& point) const
{
    if (mPlane == nullptr || mQueries == nullptr)
        return false;
    const cVector3 o = mPlane->WPosition();
    const float ox = o.x - point.x;
    const float oz = o.z - point.z;
    const float a2 = ox * ox + oz * oz;
    const float a = a2 > 1e-10f ? std::sqrt(a2) : 0.0f;
    for (SEntity* s : mNearby.m_Items)
    {
        if (s == nullptr || s == ignore || !s->IsA(ET_SHIP))
            continue;
        const cVector3 sp = s->WPosition();
        const float sx = sp.x - point.x;
        const float sz = sp.z - point.z;
        const float b = ox * sx + oz * sz;
        if (b <= 0.0f || a == 0.0f)
            continue;
        const float e2 = sx * sx + sz * sz - (b / a) * (b / a);
        const float length = mQueries->GetShipLength(s);
        if (e2 < 0.22f * length * length)
            return true;
    }
    return false;
}

float MNearbyVehicleHelper::ValueEnemyPlane(SEntity* candidate) const
{
    if (!IsValidTarget(candidate))
        return -999.0f;
    if (mPlane == nullptr)
        return 0.0f;
    const cVector3 ownPos = mPlane->WPosition();
    const cVector3 worldPos = candidate->WPosition();
    const cVector3 p = PlaneMath::Transform(worldPos, mPlane->IXFWorld());
    if (p.z <= 1.0f || p.z >= mEnemyMaxDistance)
        return 0.0f;
    const float tx = p.x / p.z;
    const float ty = p.y / p.z;
    const float t2 = tx * tx + ty * ty;
    const float cone2 = mEnemyConeTan * mEnemyConeTan;
    if (t2 >= cone2)
        return 0.0f;

    const float dm = mEnemyMaxDistance;
    const float dp = mEnemyPreferredDistance;
    float f = 0.0f;
    if (p.z > dp)
        f = dm != dp ? PlaneMath::Clamp(0.4f + 0.6f * (p.z - dm) / (dp - dm), 0.4f, 1.0f) : 0.4f;
    else if (dp != 1.0f)
    {
        f = std::min((p.z - 1.0f) / (dp - 1.0f), 1.0f);
        if (f < 0.0f)
            f = 0.0f;
    }

    // Linear in the squared tangent: full inside the inner cone, 0 at the outer one.
    const float inner = std::min(0.5f * mEnemyConeTan, 0.75f * mEnemyInnerConeRef);
    const float inner2 = inner * inner;
    if (inner2 == cone2)
        return 0.0f;
    const float g = (t2 - cone2) / (inner2 - cone2);
    if (g < 0.0f)
        return 0.0f;
    if (g <= 1.0f)
        f *= g;

    // A target above is worth less the steeper the climb to it.
    const float dy = worldPos.y - ownPos.y;
    if (dy > 0.0f)
    {
        const float dx = worldPos.x - ownPos.x;
        const float dz = worldPos.z - ownPos.z;
        const float h = std::max(std::sqrt(dx * dx + dz * dz), 1.0f);
        f *= PlaneMath::Clamp(1.0f - (dy / h - 0.3f) * 0.470588f, 0.2f, 1.0f);
    }
    return f;
}

SEntity* MNearbyVehicleHelper::GetEnemyPlane(float coneTan, float innerConeRef, float maxDistance,
                                             float preferredDistance, float minValue, const void* squadron,
                                             float randomBonus)
{
    if (mEnemyTimer <= mEnemyPeriod)
        return mActTargetPlane.Get();
    mEnemyTimer -= mEnemyPeriod;
    ClearActTargetPlane();
    mEnemyConeTan = coneTan;
    mEnemyMaxDistance = maxDistance;
    mEnemyInnerConeRef = innerConeRef;
    mEnemyPreferredDistance = preferredDistance;

    float best = minValue;
    SEntity* chosen = nullptr;
    for (SEntity* e : mEnemyPlanes.m_Items)
    {
        if (!IsValidTarget(e))
            continue;
        if (squadron != nullptr && (mQueries == nullptr || mQueries->GetSquadron(e) != squadron))
            continue;
        float v = ValueEnemyPlane(e);
        if (v > 0.0f && randomBonus > 0.0f)
            v += Orn::ThreadRandom::GetInRange(1, 0.0f, randomBonus);
        if (v > best)
        {
            best = v;
            chosen = e;
        }
    }
    mActTargetPlane = chosen;
    return chosen;
}

bool MNearbyVehicleHelper::IsFriendlyInTheWay()
{
    if (mFriendlyTimer <= mFriendlyPeriod)
        return mFriendlyInWay;
    mFriendlyInWay = false;
    mFriendlyTimer -= mFriendlyPeriod;
    for (SEntity* f : mFriendlyPlanes.m_Items)
    {
        if (f == nullptr || !f->IsA(ET_PLANE) || f->mKilled)
            continue;
        if (mPlane == nullptr)
            break;
        const cVector3 p = PlaneMath::Transform(f->WPosition(), mPlane->IXFWorld());
        if (p.z > 1.0f && p.x * p.x + p.y * p.y < mFriendlyClearanceSq)
        {
            mFriendlyInWay = true;
            break;
        }
    }
    return mFriendlyInWay;
}

void MNearbyVehicleHelper::ClearActTargetPlane()
{
    mActTargetPlane = nullptr;
}

void MNearbyVehicleHelper::SetDisabledAvoidAreas(AvoidAreas* cmd) const
{
    if (cmd == nullptr || mPlane == nullptr || mQueries == nullptr || mNearby.m_Items.empty())
        return;
    if (!mQueries->IsFlying() && !mQueries->IsOnWater())
        return;

    // Steer in a frame along the velocity one second ahead when the plane is turning hard.
    const cMatrix4x4& world = mPlane->ValidateWorld();
    const cVector3 v = mPlane->GetVelocity();
    const float s = PlaneMath::Length(v);
    const cVector3 acc = mQueries->GetAcceleration();
    cMatrix4x4 frame = mPlane->IXFWorld();
    if (s > 10.0f && PlaneMath::Length(acc) / s > 0.1f)
    {
        const cVector3 ahead = v + acc;
        const float len = PlaneMath::Length(ahead);
        const cVector3 d = len > 0.0f ? ahead / len : cVector3(0, 0, 1);
        const cVector3 x = world.GetRow(0);
        if (std::fabs(d.Dot(x)) < 0.99f)
        {
            cMatrix4x4 m = cMatrix4x4::Identity();
            m.SetRow(2, d);
            m.SetRow(0, x);
            m.SetRow(3, world.GetRow(3));
            NormalMatrix_zx(m);
            CalcRotInverse(frame, m);
        }
    }

    for (SEntity* e : mNearby.m_Items)
    {
        if (e == nullptr || cmd->IsAvoidException(e))
            continue;
        if (e->IsA(ET_PLANE))
            AvoidPlane(e, frame, cmd);
        else
            AvoidShip(e, frame, cmd);
    }
}

void MNearbyVehicleHelper::AvoidPlane(SEntity* e, const cMatrix4x4& frame, AvoidAreas* cmd) const
{
    const cVector3 p = PlaneMath::Transform(e->WPosition(), frame);
    const cVector3 r = PlaneMath::Rotate(e->GetVelocity() - mPlane->GetVelocity(), frame);
    if (p.Dot(r) >= 0.0f)
        return;
    float c = PlaneMath::Length(p);
    const float size = mQueries->GetHalfSize(mPlane) + mQueries->GetHalfSize(e);
    const float r2 = r.Dot(r);
    const float b = r2 > 1e-10f ? PlaneMath::Clamp(std::sqrt(r2), 2.0f, 80.0f) : 2.0f;
    float t = 0.0f;
    float u = -0.5f;
    cVector3 closest = p;
    if (c > size)
    {
        if ((c - size) / b > 5.0f)
            return;
        t = -p.Dot(r) / (b * b);
        closest = p + r * t;
        c = PlaneMath::Length(closest);
        u = t - 0.5f;
    }
    // Full width up to half a second before the closest approach and within 0.8 of the sizes.
    float a = std::min(1.6f - 0.35555556f * u, 1.6f);
    if (a < 0.0f)
        a = 0.0f;
    const float m = size != 0.0f ? 1.25f - 1.5625f * (c / size - 0.8f) : 1.25f;
    a = m < 0.0f ? 0.0f : a * std::min(m, 1.25f);
    if (p.z < 0.0f)
        a -= 0.5f;
    if (a <= 0.0f)
        return;
    const float k = 1.0f / std::max(std::max(size, c), 1e-6f);
    const float hLo = closest.x * k - a;
    const float hHi = closest.x * k + a;
    const float vLo = closest.y * k - a;
    const float vHi = closest.y * k + a;
    const bool h0 = ContainsZero(hLo, hHi);
    const bool v0 = ContainsZero(vLo, vHi);
    if (h0 && !v0)
        cmd->AddVerticalArea(vLo, vHi);
    else if (v0 && !h0)
        cmd->AddHorizontalArea(hLo, hHi);
    else
    {
        cmd->AddHorizontalArea(hLo, hHi);
        cmd->AddVerticalArea(vLo, vHi);
    }
    if (hHi > -0.3f && hLo < 0.3f && vHi > -0.3f && vLo < 0.3f && b < 35.0f && p.z > 0.0f && t < 2.0f)
        cmd->SetSpeedLimit(PlaneMath::Clamp(1.0f - (b - 3.0f) / 6.0f, -1.0f, 1.0f));
}

void MNearbyVehicleHelper::AvoidShip(SEntity* e, const cMatrix4x4& frame, AvoidAreas* cmd) const
{
    const cVector3 o = mPlane->WPosition();
    const cVector3 v = mPlane->GetVelocity();
    const cVector3 ep = e->WPosition();
    const cVector3 ev = e->GetVelocity();
    if ((ep - o).Dot(v - ev) <= 0.0f)
        return;
    cVector3 boxMin;
    cVector3 boxMax;
    if (!mQueries->GetModelBox(e, boxMin, boxMax))
        return;
    // A plane above the ship's height ignores it.
    if (mQueries->GetAltitude() > boxMax.y - boxMin.y + 5.0f)
        return;
    const float pitchSpd = mQueries->GetPitchSpd();
    if (pitchSpd <= 0.0f)
        return;
    const cVector3 q0 = mQueries->GetClosestPoint(e, o);
    const float gap = std::max(PlaneMath::Length(ep - o) - PlaneMath::Length(ep - q0) - 5.0f - mQueries->GetHalfSize(mPlane), 1.0f);
    const float rs = std::max(PlaneMath::Length(v - ev), 1.0f);
    const float tc = gap / rs;
    if (tc > 1.5f / pitchSpd)
        return;

    cVector3 ownMin;
    cVector3 ownMax;
    mQueries->GetModelBox(mPlane, ownMin, ownMax);
    const float w = 1.2f * std::max(-ownMin.x, ownMax.x);
    const float hh = 1.5f * std::max(-ownMin.y, ownMax.y);
    cVector3 q = PlaneMath::Transform(ep, frame);
    q.x = Shrink(q.x, w);
    q.y = Shrink(q.y, hh);

    const float k = PlaneMath::Clamp(1.25f * tc, 0.7f, 2.0f);
    const cMatrix4x4& shipWorld = e->ValidateWorld();
    const cVector3 hiCorner = PlaneMath::Rotate(shipWorld.GetRow(0) * boxMax.x + shipWorld.GetRow(1) * boxMax.y +
                                             shipWorld.GetRow(2) * boxMax.z,
                                         frame);
    const cVector3 loCorner = PlaneMath::Rotate(shipWorld.GetRow(0) * boxMin.x + shipWorld.GetRow(1) * boxMin.y +
                                             shipWorld.GetRow(2) * boxMin.z,
                                         frame);
    const cVector3 sv = PlaneMath::Rotate(ev, frame);
    const bool onWater = mQueries->IsOnWater();
    float n = 0.5f * gap / pitchSpd;
    if (onWater)
        n *= 0.71428573f;
    const float x1 = (sv.x + q.x + hiCorner.x * k) / n;
    const float x2 = (q.x + loCorner.x * k) / n;
    const float y1 = (sv.y + q.y + hiCorner.y * k) / n;
    const float y2 = (q.y + loCorner.y * k) / n;
    float hLo = std::max(std::min(x1, x2), -1.1f);
    float hHi = std::min(std::max(x1, x2), 1.1f);
    const float vLo = std::max(std::min(y1, y2), -1.1f);
    const float vHi = std::min(std::max(y1, y2), 1.1f);

    if (onWater && hLo < 0.0f && 0.0f < hHi)
    {
        hLo = std::min(hLo, -0.2f);
        hHi = std::max(hHi, 0.2f);
        cmd->SetSpeedLimit(PlaneMath::Clamp(1.0f - 0.4f * (PlaneMath::Length(v) - 3.0f), -1.0f, 1.0f));
    }
    if (hLo < 1.0f && hHi > -1.0f && vLo < 0.0f && 0.0f < vHi)
        cmd->AddHorizontalArea(hLo, hHi);
    if (mQueries->IsFlying() && vLo < 1.0f && vHi > -1.0f && hLo < 0.0f && 0.0f < hHi)
        cmd->AddVerticalArea(vLo, vHi);
}
