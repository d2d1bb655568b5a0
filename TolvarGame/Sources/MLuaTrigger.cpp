#include "MLuaTrigger.h"

#include "InnerComm.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "TvPhysicalScene.h"
#include "EntityHit.h"
#include "cScriptParam.h"
#include "cTvLua.h"

MLuaTrigger::Services MLuaTrigger::s_Services;

namespace
{

SEntity* TriggerSightTest(const Orn::cVector3& p, const Orn::cVector3& w, SEntity* ignore)
{
    cEntityHit hit;
    MHitObject* skip = ignore != nullptr ? ignore->GetHitObject() : nullptr;
    if (!TvPhysicalScene::Instance().HitLine(p, w, skip, hit))
        return nullptr;
    return hit.entity;
}

} // namespace

MLuaTrigger::MLuaTrigger()
{
    mPriority = 2;
}

bool MLuaTrigger::IsAProc(ExtrProcType type) const
{
    return type == PROC_TRIGGER;
}

void MLuaTrigger::Setup(const Optional<Orn::tString<char>>& argument, const Orn::tString<char>& callbackName)
{
    m_Argument = argument;
    m_CallbackName = callbackName;
}

SEntity* MLuaTrigger::OwnerEntity() const
{
    return mOwner != nullptr ? mOwner->mEntity : nullptr;
}

void MLuaTrigger::Trigger()
{
    if (SGameEntity::ScriptHost != nullptr && !m_CallbackName.IsEmpty())
    {
        tScriptParamArray params;
        params.PushBack(cScriptParam(dynamic_cast<const SGameEntity*>(OwnerEntity())));
        cScriptParam argument;
        if (m_Argument.has)
            argument = cScriptParam(m_Argument.value);
        else
            argument.SetNil();
        params.PushBack(argument);
        SGameEntity::ScriptHost->Call(nullptr, m_CallbackName, &params);
    }
    Kill();
}

void MLuaTrigger::AddTrigger(TvExtrapolated* owner, MLuaTrigger* trigger)
{
    if (owner == nullptr || trigger == nullptr)
    {
        delete trigger;
        return;
    }
    trigger->Init(owner);
}

bool MLuaTrigger::RemoveTrigger(TvExtrapolated* owner, const Orn::tString<char>& name)
{
    if (owner == nullptr)
        return false;
    bool killed = false;
    for (TvExtrapolatedProcess* p = owner->Processes().mFirst; p != nullptr; p = p->mNext)
    {
        if (!p->IsAProc(PROC_TRIGGER))
            continue;
        auto* trigger = static_cast<MLuaTrigger*>(p);
        if (trigger->m_Argument.has && trigger->m_Argument.value == name)
        {
            trigger->Kill();
            killed = true;
        }
    }
    return killed;
}

// ---- Proximity ------------------------------------------------------------------------------

MProximityLuaTrigger::MProximityLuaTrigger(const CmdTarget& target, float radius)
    : m_Target(target)
    , m_RadiusSq(radius * radius)
{
    if (m_Target.mHasEntity)
    {
        if (SGameEntity* e = m_Target.Resolve())
            InnerComm::Connect(e, this);
    }
}

void MProximityLuaTrigger::Move(float)
{
    SEntity* owner = OwnerEntity();
    if (owner == nullptr)
        return;
    // A target entity that is gone leaves nothing to come near.
    if (m_Target.mHasEntity && m_Target.Resolve() == nullptr)
    {
        Kill();
        return;
    }
    const Orn::cVector3 p = owner->WPosition();
    const Orn::cVector3 t = m_Target.Where();
    const float dx = p.x - t.x;
    const float dz = p.z - t.z;
    if (dx * dx + dz * dz < m_RadiusSq)
        Trigger();
}

void MProximityLuaTrigger::EntityKilled(Sender* sender)
{
    if (!m_Target.mHasEntity)
        return;
    SGameEntity* target = m_Target.Resolve();
    if (target != nullptr && static_cast<Sender*>(target) == sender)
        Kill();
}

// ---- Line of sight --------------------------------------------------------------------------

MLineOfSightLuaTrigger::MLineOfSightLuaTrigger(SGameEntity* watched, float range)
    : m_Watched(watched)
    , m_RangeSq(range * range)
{
    if (m_Watched != nullptr)
        InnerComm::Connect(m_Watched, this);
}

void MLineOfSightLuaTrigger::Move(float dt)
{
    SEntity* owner = OwnerEntity();
    if (owner == nullptr || m_Watched == nullptr || !mEnabled)
        return;
    const Orn::cVector3 p = owner->WPosition();
    const Orn::cVector3 w = m_Watched->WPosition();
    const float dx = p.x - w.x;
    const float dy = p.y - w.y;
    const float dz = p.z - w.z;
    if (!(dx * dx + dy * dy + dz * dz < m_RangeSq))
        return;
    m_CheckTimer -= dt;
    if (m_CheckTimer >= 0.0f)
        return;
    m_CheckTimer += kCheckPeriod;
    // A squadron's own leading plane must not hide the target from it.
    SEntity* ignore = owner;
    if (owner->IsA(ET_PLANESQUADRON) && s_Services.SquadronLeader != nullptr)
        ignore = s_Services.SquadronLeader(owner);
    SEntity* first = s_Services.SightTest != nullptr ? s_Services.SightTest(p, w, ignore) : TriggerSightTest(p, w, ignore);
    if (first != nullptr && first == static_cast<SEntity*>(m_Watched))
        Trigger();
}

void MLineOfSightLuaTrigger::EntityKilled(Sender* sender)
{
    if (m_Watched != nullptr && static_cast<Sender*>(m_Watched) == sender)
    {
        m_Watched = nullptr;
        Kill();
    }
}

// ---- Ordnance dropped -----------------------------------------------------------------------

void MBombsDroppedLuaTrigger::Init(TvExtrapolated* owner)
{
    MLuaTrigger::Init(owner);
    SEntity* entity = owner != nullptr ? owner->mEntity : nullptr;
    m_Squadron = entity != nullptr && entity->IsA(ET_PLANESQUADRON) ? entity : nullptr;
}

void MBombsDroppedLuaTrigger::Move(float)
{
    // An owner that is no squadron has no ordnance to watch: the trigger ends silently.
    if (m_Squadron == nullptr)
    {
        Kill();
        return;
    }
    if (s_Services.HasOrdnance == nullptr || !s_Services.HasOrdnance(m_Squadron))
        Trigger();
}

MLuaTrigger* CreateProximityTrigger(const CmdTarget& target, float radius)
{
    return new MProximityLuaTrigger(target, radius);
}

MLuaTrigger* CreateLineOfSightTrigger(SGameEntity* watched, float range)
{
    return new MLineOfSightLuaTrigger(watched, range);
}

MLuaTrigger* CreateOrdnanceDroppedTrigger()
{
    return new MBombsDroppedLuaTrigger();
}
