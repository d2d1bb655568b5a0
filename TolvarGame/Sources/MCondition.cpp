#include "MCondition.h"

#include "EntityTypes.h"
#include "GameHelpers.h"
#include "SEntity.h"
#include "TvExtrapolated.h"

#include "Math/cMatrix4x4.h"
#include "System/LoadInterface.h"
#include "System/OrnString.h"
#include "System/SaveInterface.h"

#include <cmath>

namespace
{

float ConditionClock()
{
    return TvExtrapolated::CalcTimeSum;
}

// "timeLeft" of a record; a value that is not finite counts as none left.
float LoadTimeLeft(LoadInterface& l)
{
    float left = 0.0f;
    l.LoadValue("timeLeft", left, 0.0f);
    return std::isfinite(left) ? left : 0.0f;
}

}  // namespace

MCondition::~MCondition() = default;

MCondition* MCondition::RestoreCondition(LoadInterface& l)
{
    return RestoreCondition(l, 0);
}

MCondition* MCondition::RestoreCondition(LoadInterface& l, int depth)
{
    Orn::tString<char> type;
    l.LoadValue("type", type);
    if (type.Length() == 0)
        return nullptr;
    // Names compare ignoring case.
    auto is = [&type](const char* kind) { return type == kind; };

    MCondition* c = nullptr;
    if (is("simpletimed"))
        c = new MSimpleTimedCondition;
    else if (is("timed"))
    {
        MTimedCondition* timed = new MTimedCondition;
        timed->InitAtDepth(l, depth);
        return timed;
    }
    else if (is("turnAway"))
        c = new TurnAwayCondition;
    else if (is("turnTo"))
        c = new TurnToCondition;
    else if (is("turnToHdg"))
        c = new TurnToHdgCondition;
    else if (is("farAway"))
        c = new FarAwayCondition;
    // "entity", "entityPair" and unknown names give none.
    if (c != nullptr)
        c->Init(l);
    return c;
}

MCondition* MCondition::LoadCondition(LoadInterfaceSubTable l)
{
    return RestoreCondition(l, 0);
}

MSimpleTimedCondition::MSimpleTimedCondition() : mEndTime(ConditionClock())
{
}

MSimpleTimedCondition::MSimpleTimedCondition(float timeLeft) : mEndTime(ConditionClock() + timeLeft)
{
}

bool MSimpleTimedCondition::Test() const
{
    return ConditionClock() > mEndTime;
}

void MSimpleTimedCondition::Init(LoadInterface& l)
{
    mEndTime = ConditionClock() + LoadTimeLeft(l);
}

void MSimpleTimedCondition::Save(SaveInterface& s)
{
    s.SaveValue("type", "simpletimed");
    s.SaveValue("timeLeft", mEndTime - ConditionClock());
}

MTimedCondition::MTimedCondition() : mEndTime(ConditionClock())
{
}

MTimedCondition::MTimedCondition(float timeLeft, MCondition* decorated)
    : mDecorated(decorated), mEndTime(ConditionClock() + timeLeft)
{
}

MTimedCondition::~MTimedCondition()
{
    delete mDecorated;
}

bool MTimedCondition::Test() const
{
    if (ConditionClock() > mEndTime)
        return true;
    return mDecorated != nullptr && mDecorated->Test();
}

void MTimedCondition::Init(LoadInterface& l)
{
    InitAtDepth(l, 0);
}

void MTimedCondition::InitAtDepth(LoadInterface& l, int depth)
{
    delete mDecorated;
    mDecorated = nullptr;
    if (l.KeyExists("decorated") && depth < kMaxDecoratedDepth)
    {
        LoadInterfaceSubTable sub = l.GetTable("decorated");
        mDecorated = RestoreCondition(sub, depth + 1);
    }
    mEndTime = ConditionClock() + LoadTimeLeft(l);
}

void MTimedCondition::Save(SaveInterface& s)
{
    s.SaveValue("type", "timed");
    if (mDecorated != nullptr)
    {
        SaveInterfaceSubTable sub = s.CreateTable("decorated");
        mDecorated->Save(sub);
    }
    s.SaveValue("timeLeft", mEndTime - ConditionClock());
}

SEntityCondition::SEntityCondition(SEntity* entity) : mEntity(entity)
{
}

SEntityCondition::~SEntityCondition() = default;

void SEntityCondition::Init(LoadInterface& l)
{
    if (!l.KeyExists("pID"))
        return;
    SEntity* e = nullptr;
    l.LoadEntity("pID", e);
    if (e != mEntity.Get())
        mEntity = e;
}

void SEntityCondition::Save(SaveInterface& s)
{
    SEntity* e = mEntity.Get();
    if (e != nullptr && e->IsA(ET_GAMEENTITY))
        s.SaveEntity<SEntity>("pID", e);
}

bool SEntityCondition::EntityPos(Orn::cVector3& pos) const
{
    const SEntity* e = mEntity.Get();
    if (e == nullptr)
        return false;
    pos = e->ValidateWorld().GetTranslation();
    return true;
}

FarAwayCondition::FarAwayCondition(SEntity* entity, const Orn::cVector3& pos, float dist)
    : SEntityCondition(entity), mPos(pos), mDist2(dist * dist)
{
}

bool FarAwayCondition::Test() const
{
    Orn::cVector3 e;
    if (!EntityPos(e))
        return true;
    const float dx = mPos.x - e.x;
    const float dz = mPos.z - e.z;
    return dx * dx + dz * dz >= mDist2;
}

void FarAwayCondition::Init(LoadInterface& l)
{
    SEntityCondition::Init(l);
    l.LoadValue("pos", mPos);
    l.LoadValue("dist2", mDist2);
}

void FarAwayCondition::Save(SaveInterface& s)
{
    SEntityCondition::Save(s);
    s.SaveValue("type", "farAway");
    s.SaveValue("pos", mPos);
    s.SaveValue("dist2", mDist2);
}

TurnToCondition::TurnToCondition(SEntity* entity, const Orn::cVector3& pos, float angle)
    : SEntityCondition(entity), mPos(pos), mAngle(angle)
{
}

bool TurnToCondition::Test() const
{
    Orn::cVector3 e;
    if (!EntityPos(e))
        return true;
    const float bearing = std::atan2(mPos.x - e.x, mPos.z - e.z);
    return std::fabs(AngleSub(bearing, mEntity->GetHeading())) < mAngle;
}

void TurnToCondition::Init(LoadInterface& l)
{
    SEntityCondition::Init(l);
    l.LoadValue("pos", mPos);
    l.LoadValue("angle", mAngle);
}

void TurnToCondition::Save(SaveInterface& s)
{
    SEntityCondition::Save(s);
    s.SaveValue("type", "turnTo");
    s.SaveValue("pos", mPos);
    s.SaveValue("angle", mAngle);
}

TurnToHdgCondition::TurnToHdgCondition(SEntity* entity, float heading, float angle)
    : SEntityCondition(entity), mHeading(heading), mAngle(angle)
{
}

bool TurnToHdgCondition::Test() const
{
    const SEntity* e = mEntity.Get();
    if (e == nullptr)
        return true;
    return std::fabs(AngleSub(mHeading, e->GetHeading())) < mAngle;
}

void TurnToHdgCondition::Init(LoadInterface& l)
{
    SEntityCondition::Init(l);
    l.LoadValue("heading", mHeading);
    l.LoadValue("angle", mAngle);
}

void TurnToHdgCondition::Save(SaveInterface& s)
{
    SEntityCondition::Save(s);
    s.SaveValue("type", "turnToHdg");
    s.SaveValue("heading", mHeading);
    s.SaveValue("angle", mAngle);
}

TurnAwayCondition::TurnAwayCondition(SEntity* entity, const Orn::cVector3& pos) : SEntityCondition(entity), mPos(pos)
{
}

bool TurnAwayCondition::Test() const
{
    const SEntity* e = mEntity.Get();
    if (e == nullptr)
        return true;
    e->ValidateWorld();
    const Orn::cVector3 local = e->IXFWorld().TransformPoint(mPos);
    const float len = std::sqrt(local.x * local.x + local.z * local.z);
    if (len == 0.0f)
        return false;
    return local.z / len < std::fabs(local.x / len);
}

void TurnAwayCondition::Init(LoadInterface& l)
{
    SEntityCondition::Init(l);
    l.LoadValue("pos", mPos);
}

void TurnAwayCondition::Save(SaveInterface& s)
{
    SEntityCondition::Save(s);
    s.SaveValue("type", "turnAway");
    s.SaveValue("pos", mPos);
}
