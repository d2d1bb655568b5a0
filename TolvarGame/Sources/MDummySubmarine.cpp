#include "MDummySubmarine.h"

#include "MDummySubmarineClass.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "MVehicleMsgs.h"

#include "System/CPropTree.h"

MDummySubmarine::MDummySubmarine(unsigned short id)
    : MDummyObject(id)
{
    mType = ET_DUMMYSUBMARINE;
}

MDummySubmarine::~MDummySubmarine() = default;

const MDummySubmarineClass* MDummySubmarine::DummyClass() const
{
    return static_cast<const MDummySubmarineClass*>(bulletClass);
}

const MDummyUnit* MDummySubmarine::DummyUnit() const
{
    return DummyClass() != nullptr ? &DummyClass()->m_Unit : nullptr;
}

void MDummySubmarine::MoveCalcMovement(float dt)
{
    if (mParent != nullptr && m_Carrier.Get() == nullptr)
        m_Carrier = Carrier();
    MDummyObject::MoveCalcMovement(dt);
}

void MDummySubmarine::OnRelease()
{
    m_ArmingDelay = kArming;
    velocity.y += kPopUp;
}

void MDummySubmarine::AddOpeningProps(CPropTree& props)
{
    props.AddInt("Skill", m_Skill);
    props.AddInt("Race", mRace);
    props.AddInt("Party", mParty);
    props.AddInt("OwnerPlayer", mOwnerPlayer);
    props.AddVector("Vel3D", velocity);
    props.AddFloat("StartSpeed", GetVelocityMagnitude());
    props.AddFloat("Invincible", 0.0f);
    props.AddInt("TargetDive", 1);
    props.AddInt("FireStance", 2);
}

void MDummySubmarine::AfterOpening(SEntity* unit)
{
    auto* carrier = dynamic_cast<MVehicle*>(m_Carrier.Get());
    auto* launched = dynamic_cast<SGameEntity*>(unit);
    if (carrier == nullptr || launched == nullptr)
        return;
    IssueCmd(*carrier, MVehicle::MAddLaunchedUnitCmdMsg(launched->mId), 7);
}
