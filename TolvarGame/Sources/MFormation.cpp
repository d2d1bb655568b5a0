#include "MFormation.h"

#include "GGame.h"
#include "InnerComm.h"
#include "MNetEntity.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "MShipClass.h"
#include "ShipGlobals.h"
#include "mship.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "classlib/Debugging/CDebugLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{

constexpr int kFormTableEntries = 25;
constexpr float kFormNoLimit = 9999999.0f;

struct FormShapeTable
{
    float x[3][kFormTableEntries];
    float z[3][kFormTableEntries];
};

// Line abreast and column alternate sides outwards: +1, -1, +2, -2 ... +12, -12.
constexpr FormShapeTable MakeFormShapeTable()
{
    FormShapeTable t{};
    for (int i = 1; i < kFormTableEntries; ++i)
    {
        const float k = static_cast<float>((i + 1) / 2);
        const float v = (i % 2) != 0 ? k : -k;
        t.x[0][i] = v;
        t.z[1][i] = v;
    }
    constexpr float kDiamond[kFormTableEntries][2] = {
        {0, 0},     {0, -1},  {-1, -0.5f}, {1, -0.5f}, {0, 1},      {0, -2},  {-1, 0.5f}, {1, 0.5f}, {-1, -1.5f},
        {1, -1.5f}, {-2, -0.5f}, {2, -0.5f}, {-1, -0.5f}, {0, -3}, {0, -4},  {0, -5},     {0, -6},   {0, -7},
        {0, -8},    {0, -9},  {0, -10},    {0, -11},   {0, -12},    {0, -13}, {0, -14}};
    for (int i = 0; i < kFormTableEntries; ++i)
    {
        t.x[2][i] = kDiamond[i][0];
        t.z[2][i] = kDiamond[i][1];
    }
    return t;
}

constexpr FormShapeTable kRelFormPos = MakeFormShapeTable();

MShip* AsShip(MNetEntity* unit)
{
    return unit != nullptr && unit->IsA(ET_SHIP) ? static_cast<MShip*>(unit) : nullptr;
}

float FormMaxSpeedOf(MNetEntity* unit)
{
    if (MShip* ship = AsShip(unit))
        return ship->GetShipClass() != nullptr ? ship->GetShipClass()->MaxSpeed : kFormNoLimit;
    if (unit->IsA(ET_PLANESQUADRON))
    {
        const MPlane* first = static_cast<MPlaneSquadron*>(unit)->planes[0];
        const MPlaneClass* cls = first != nullptr ? first->GetPlaneClass() : nullptr;
        if (cls != nullptr)
            return cls->MaxSpd;
    }
    return kFormNoLimit;
}

float FormDist2D(float ax, float az, float bx, float bz)
{
    const float sq = (ax - bx) * (ax - bx) + (az - bz) * (az - bz);
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

void FormLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine("formation: " + line);
}

} // namespace

float MFormation::RelFormPosX(int block, int i)
{
    return kRelFormPos.x[block][i];
}

float MFormation::RelFormPosZ(int block, int i)
{
    return kRelFormPos.z[block][i];
}

MFormation::~MFormation() = default;

int MFormation::GetIndex(const MNetEntity* unit) const
{
    for (int i = 0; i < mCount; ++i)
        if (mUnits[i].mUnit != nullptr && mUnits[i].mUnit == unit)
            return i;
    return -1;
}

MNetEntity* MFormation::GetUnit(int index) const
{
    return index >= 0 && index < kMaxUnits ? mUnits[index].mUnit : nullptr;
}

MFormation::FormPosition* MFormation::GetFormPosition(int index)
{
    return index >= 0 && index < kMaxUnits ? &mUnits[index] : nullptr;
}

MFormation::FormPosition* MFormation::GetFormPosition(const MNetEntity* unit)
{
    const int i = GetIndex(unit);
    return i < 0 ? nullptr : &mUnits[i];
}

void MFormation::LimitLeaderMaxSpd(const MShip* ship, float speed)
{
    for (int i = 0; i < mCount; ++i)
        if (mUnits[i].mUnit != nullptr && mUnits[i].mUnit == static_cast<const MNetEntity*>(ship))
            mUnits[i].mSpeedLimit = speed;
}

float MFormation::GetEnabledLeaderMaxSpd()
{
    float speed = 9999999.0f;
    for (int i = 0; i < mCount; ++i)
    {
        if (mUnits[i].mUnit == nullptr)
        {
            mUnits[i].mSpeedLimit = kNoSpeedLimit;
            continue;
        }
        if (mUnits[i].mSpeedLimit < speed)
            speed = mUnits[i].mSpeedLimit;
    }
    return speed;
}

MShip* MFormation::LeaderShip() const
{
    return AsShip(mLeader);
}

MFormation* MFormation::CreateFormation(MNetEntity* founder)
{
    auto* f = new MFormation;
    f->mLeader = founder;
    f->mShape = 0;
    f->mUnits[0].mUnit = founder;
    f->mCount = 1;
    founder->mFormation = f;
    InnerComm::Connect(founder, f);
    if (MShip* ship = AsShip(founder))
    {
        f->mType = ET_SHIP;
        f->mMaxSpeed = FormMaxSpeedOf(ship);
    }
    return f;
}

MFormation* MFormation::RestoreFormation(LoadInterface& l)
{
    auto* f = new MFormation;
    f->Init(l);
    return f;
}

void MFormation::Init(LoadInterface& l)
{
    SGameEntity* leader = nullptr;
    l.LoadEntity("leader", leader);
    mLeader = leader != nullptr && leader->IsA(ET_NETENTITY) ? static_cast<MNetEntity*>(leader) : nullptr;
    l.LoadValue("type", mType);
    l.LoadValue("shape", mShape);
    l.LoadValue("maxSpeed", mMaxSpeed);
    if (mShape < 0 || mShape > 3)
        mShape = 0;
    mCount = 0;
    l.EnterTable("unitList");
    int k = 0;
    for (; l.KeyExists(k); ++k)
    {
        if (mCount == kMaxUnits)
            break;
        FormPosition& slot = mUnits[mCount];
        slot = FormPosition{};
        l.EnterTable(k);
        SGameEntity* unit = nullptr;
        l.LoadEntity("unitID", unit);
        slot.mUnit = unit != nullptr && unit->IsA(ET_NETENTITY) ? static_cast<MNetEntity*>(unit) : nullptr;
        l.LoadValue("relativePosition", slot.mRelativePosition);
        l.EnterTable("dist");
        for (int set = 0; set < 4; ++set)
        {
            l.EnterTable(set);
            l.LoadValue("x", slot.mX[set]);
            l.LoadValue("z", slot.mZ[set]);
            l.ExitTable();
        }
        l.ExitTable();
        l.ExitTable();
        if (slot.mUnit != nullptr)
        {
            slot.mUnit->mFormation = this;
            InnerComm::Connect(slot.mUnit, this);
        }
        ++mCount;
    }
    int refused = 0;
    for (; l.KeyExists(k); ++k)
        ++refused;
    if (refused > 0)
        FormLog("a saved formation lists " + std::to_string(mCount + refused) + " units; the " +
                std::to_string(refused) + " beyond " + std::to_string(kMaxUnits) + " are left out");
    l.ExitTable();
}

void MFormation::Save(SaveInterface& s)
{
    s.SaveEntity<SGameEntity>("leader", mLeader);
    s.SaveValue("type", mType);
    s.SaveValue("shape", mShape);
    s.SaveValue("maxSpeed", mMaxSpeed);
    s.PushTable("unitList");
    for (int i = 0; i < mCount; ++i)
    {
        const FormPosition& slot = mUnits[i];
        s.PushTable(i);
        s.SaveEntity<SGameEntity>("unitID", slot.mUnit);
        s.SaveValue("relativePosition", slot.mRelativePosition);
        s.PushTable("dist");
        for (int set = 0; set < 4; ++set)
        {
            s.PushTable(set);
            s.SaveValue("x", slot.mX[set]);
            s.SaveValue("z", slot.mZ[set]);
            s.ExitTable();
        }
        s.ExitTable();
        s.ExitTable();
    }
    s.ExitTable();
}

void MFormation::RecomputeMaxSpeed()
{
    mMaxSpeed = kFormNoLimit;
    for (int i = 0; i < mCount; ++i)
    {
        if (mUnits[i].mUnit == nullptr)
        {
            mUnits[i].mSpeedLimit = kNoSpeedLimit;
            continue;
        }
        mMaxSpeed = std::min(mMaxSpeed, FormMaxSpeedOf(mUnits[i].mUnit));
    }
}

void MFormation::AddUnit(MNetEntity* unit)
{
    if (unit == nullptr)
        return;
    if (GetIndex(unit) >= 0)
    {
        unit->mFormation = this;
        if (!InnerComm::IsConnected(unit, this))
            InnerComm::Connect(unit, this);
        return;
    }
    if (mCount >= kMaxUnits)
    {
        FormLog(std::string("\"") + unit->GetName() + "\" cannot join: the formation holds " +
                std::to_string(kMaxUnits) + " units already");
        return;
    }
    unit->mFormation = this;
    FormPosition& slot = mUnits[mCount];
    slot = FormPosition{};
    slot.mUnit = unit;
    UpdateFormationPosition(mCount);
    ++mCount;
    InnerComm::Connect(unit, this);
    RecomputeMaxSpeed();
}

MNetEntity* MFormation::FarthestAhead(const MNetEntity* leaving) const
{
    MNetEntity* best = nullptr;
    float bestZ = 0.0f;
    for (int i = 0; i < mCount; ++i)
    {
        MNetEntity* unit = mUnits[i].mUnit;
        if (unit == nullptr || unit == leaving || unit->mKillRequested || unit->mKilled)
            continue;
        if (best == nullptr || mUnits[i].mZ[0] < bestZ)
        {
            best = unit;
            bestZ = mUnits[i].mZ[0];
        }
    }
    return best;
}

MNetEntity* MFormation::GetNewAvailableLeader(MNetEntity* leaving)
{
    if (mLeader != nullptr && mLeader != leaving)
        return mLeader;
    if (mType == ET_PLANESQUADRON)
        return nullptr;
    mShape = 0;
    return FarthestAhead(leaving);
}

void MFormation::SetNewLeader(MShip* newLeader, MShip* oldLeader)
{
    if (newLeader == oldLeader)
        return;
    if (newLeader != nullptr && oldLeader != nullptr)
        newLeader->InheritPathIsPast(oldLeader);
    mLeader = newLeader;
}

void MFormation::RemoveUnit(MNetEntity* unit, bool /*killed*/)
{
    if (unit == mLeader && mCount > 1)
    {
        MNetEntity* successor = nullptr;
        if (mType != ET_PLANESQUADRON)
        {
            mShape = 0;
            successor = FarthestAhead(unit);
        }
        for (int i = 0; successor == nullptr && i < mCount; ++i)
            if (mUnits[i].mUnit != nullptr && mUnits[i].mUnit != unit)
                successor = mUnits[i].mUnit;
        SetNewLeader(AsShip(successor), AsShip(unit));
    }
    // Whatever the hand-over found, the record never keeps a unit that left as its leader.
    if (mLeader == unit)
        mLeader = nullptr;
    if (unit != nullptr)
    {
        unit->mFormation = nullptr;
        InnerComm::Disconnect(unit, this);
    }
    const int index = GetIndex(unit);
    if (index >= 0)
    {
        for (int i = index; i + 1 < mCount; ++i)
            mUnits[i] = mUnits[i + 1];
        mUnits[mCount - 1] = FormPosition{};
        --mCount;
    }
    if (mCount > 0)
    {
        RecomputeMaxSpeed();
        return;
    }
    delete this;
}

void MFormation::EntityKilled(Sender* sender)
{
    for (int i = 0; i < mCount; ++i)
        if (mUnits[i].mUnit != nullptr && static_cast<Sender*>(mUnits[i].mUnit) == sender)
        {
            RemoveUnit(mUnits[i].mUnit, true);
            return;
        }
}

float MFormation::GetFollowersTurnCircle() const
{
    float circle = 100.0f;
    for (int i = 0; i < mCount; ++i)
    {
        MShip* ship = AsShip(mUnits[i].mUnit);
        if (ship != nullptr && mUnits[i].mUnit != mLeader && ship->GetShipClass() != nullptr)
            circle = std::max(circle, ship->GetShipClass()->GetTurnCircle());
    }
    return circle;
}

int MFormation::GetAvoidZoneDepth() const
{
    int depth = 0;
    for (int i = 0; i < mCount; ++i)
        if (MShip* ship = AsShip(mUnits[i].mUnit))
            depth = std::max(depth, ship->GetAvoidZoneDepth());
    return depth;
}

void MFormation::SetFormationShape(int shape)
{
    const float spacing = ShipGlobals::Instance().FormationShipDist;
    const int block = shape - 1;
    int j = 1;
    for (int i = 0; i < mCount; ++i)
    {
        FormPosition& slot = mUnits[i];
        if (slot.mUnit == nullptr)
            continue;
        if (slot.mUnit == mLeader)
        {
            slot.mX[0] = 0.0f;
            slot.mZ[0] = 0.0f;
            continue;
        }
        // Outside the three layouts the followers keep their own places.
        if (block >= 0 && block < 3 && j < kFormTableEntries)
        {
            slot.mX[0] = spacing * kRelFormPos.x[block][j];
            slot.mZ[0] = spacing * kRelFormPos.z[block][j] * 1.5f;
        }
        ++j;
    }
}

void MFormation::UpdateFormationPosition(int index)
{
    if (index < 0 || index >= kMaxUnits)
        return;
    FormPosition& slot = mUnits[index];
    if (slot.mUnit == nullptr)
        return;
    const ShipGlobals& globals = ShipGlobals::Instance();
    const float spacing = globals.FormationShipDist;
    const int entry = std::min(index, kFormTableEntries - 1);
    for (int block = 0; block < 3; ++block)
    {
        slot.mX[block + 1] = spacing * kRelFormPos.x[block][entry];
        slot.mZ[block + 1] = spacing * kRelFormPos.z[block][entry];
    }
    if (mLeader == nullptr)
        return;
    const Orn::cMatrix4x4& leaderWorld = mLeader->ValidateWorld();
    const Orn::cMatrix4x4& leaderInverse = mLeader->IXFWorld();
    const Orn::cVector3 at = slot.mUnit->ValidateWorld().GetTranslation();
    Orn::cVector3 rel = leaderInverse.TransformPoint(at);
    const float sq = rel.x * rel.x + rel.y * rel.y + rel.z * rel.z;
    const float maxDist = globals.FollowerMaxDist;
    if (sq > maxDist * maxDist)
    {
        const float len = sq > 1e-10f ? std::sqrt(sq) : 0.00001f;
        const float k = maxDist / len;
        rel = {rel.x * k, rel.y * k, rel.z * k};
    }
    slot.mRelativePosition = rel;
    if (MShip* leader = LeaderShip())
        leader->CalcFormationPos(leaderWorld.TransformPoint(rel), &slot.mX[0], &slot.mZ[0]);
}

void MFormation::GetFollowerPosition(MNetEntity* unit, FollowerPosition& out, float lateralScale, float alongScale)
{
    if (unit == nullptr)
        return;
    MShip* leader = LeaderShip();
    const int index = GetIndex(unit);
    if (index >= 0 && unit != mLeader && leader != nullptr)
    {
        const FormPosition& slot = mUnits[index];
        const float lateral = lateralScale * slot.mX[mShape];
        const float along = alongScale * slot.mZ[mShape];
        out.mLateral = lateral;
        out.mAlong = along;
        Orn::cVector3 p;
        Orn::cVector3 d;
        // Ahead of the leader the track records no turning: the leader's own stands in.
        float turn = leader->CalcRelRotSpeed();
        leader->GetPastPos(along, &p, &d, &turn);
        out.mX = p.x - d.z * lateral;
        out.mZ = p.z + d.x * lateral;
        out.mDirX = d.x;
        out.mDirZ = d.z;
        out.mTurnRate = turn;
        return;
    }
    const Orn::cVector3 at = unit->ValidateWorld().GetTranslation();
    float angle = 1.5707963f - unit->GetHeading();
    if (angle < 0.0f)
        angle += 6.2831853f;
    out.mX = at.x;
    out.mZ = at.z;
    out.mDirX = std::cos(angle);
    out.mDirZ = std::sin(angle);
    out.mTurnRate = 0.0f;
    out.mLateral = 0.0f;
    out.mAlong = 0.0f;
}

Orn::cVector3 MFormation::GetRelPosition(const MNetEntity* unit) const
{
    const int index = GetIndex(unit);
    return index >= 0 ? mUnits[index].mRelativePosition : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

float MFormation::SideWidth(float sign) const
{
    if (mCount == 0)
        return 5.0f;
    float w = 1.0f;
    for (int i = 0; i < mCount; ++i)
    {
        const float v = sign * mUnits[i].mX[mShape];
        w = std::max(w, v < 0.0f ? 0.0f : std::min(v, 1200.0f));
    }
    return std::clamp(w, 5.0f, 400.0f);
}

float MFormation::GetLeftWidth() const
{
    return SideWidth(1.0f);
}

float MFormation::GetRightWidth() const
{
    return SideWidth(-1.0f);
}

bool MFormation::InPosition(float tolerance)
{
    MShip* leader = LeaderShip();
    if (leader == nullptr)
        return false;
    for (int i = 0; i < mCount; ++i)
    {
        MNetEntity* unit = mUnits[i].mUnit;
        if (unit == nullptr || unit == mLeader)
            continue;
        Orn::cVector3 p;
        Orn::cVector3 d;
        leader->GetPastPos(mUnits[i].mZ[mShape], &p, &d, nullptr);
        const float sq = d.x * d.x + d.z * d.z;
        const float len = sq > 1e-10f ? std::sqrt(sq) : 0.00001f;
        const float x = mUnits[i].mX[mShape];
        const Orn::cVector3 place{p.x - d.z / len * x, p.y, p.z + d.x / len * x};
        const Orn::cVector3 at = unit->ValidateWorld().GetTranslation();
        const Orn::cVector3 off = at - place;
        if (off.x * off.x + off.y * off.y + off.z * off.z > tolerance * tolerance)
            return false;
    }
    return true;
}

void MFormation::TryRearrange()
{
    MShip* leader = LeaderShip();
    if (mType == ET_PLANESQUADRON || mCount < 1 || leader == nullptr)
        return;
    for (int i = 0; i < mCount; ++i)
        if (ActUnit != nullptr && mUnits[i].mUnit != nullptr && static_cast<SEntity*>(mUnits[i].mUnit) == ActUnit)
            return;
    for (int i = 0; i < mCount; ++i)
        for (int j = i + 1; j < mCount; ++j)
        {
            MShip* a = AsShip(mUnits[i].mUnit);
            MShip* b = AsShip(mUnits[j].mUnit);
            if (a == nullptr || b == nullptr || a->GetShipClass() != b->GetShipClass())
                continue;
            float aix = 0.0f;
            float aiz = 0.0f;
            float bjx = 0.0f;
            float bjz = 0.0f;
            leader->CalcFormationPos(a->ValidateWorld().GetTranslation(), &aix, &aiz);
            leader->CalcFormationPos(b->ValidateWorld().GetTranslation(), &bjx, &bjz);
            const FormPosition& ti = mUnits[i];
            const FormPosition& tj = mUnits[j];
            const float kept = FormDist2D(aix, aiz, ti.mX[mShape], ti.mZ[mShape]) +
                               FormDist2D(bjx, bjz, tj.mX[mShape], tj.mZ[mShape]);
            const float swapped = FormDist2D(aix, aiz, tj.mX[mShape], tj.mZ[mShape]) +
                                  FormDist2D(bjx, bjz, ti.mX[mShape], ti.mZ[mShape]);
            if (kept > swapped)
            {
                std::swap(mUnits[i].mUnit, mUnits[j].mUnit);
                std::swap(mUnits[i].mSpeedLimit, mUnits[j].mSpeedLimit);
            }
        }
}
