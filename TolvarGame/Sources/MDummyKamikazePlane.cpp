#include "MDummyKamikazePlane.h"

#include "MDummyKamikazePlaneClass.h"
#include "MVehicleClass.h"
#include "Tv3DMath.h"

#include "System/CPropTree.h"

MDummyKamikazePlane::MDummyKamikazePlane(unsigned short id)
    : MDummyObject(id)
{
    mType = ET_DUMMYKAMIKAZEPLANE;
}

MDummyKamikazePlane::~MDummyKamikazePlane() = default;

const MDummyKamikazePlaneClass* MDummyKamikazePlane::DummyClass() const
{
    return static_cast<const MDummyKamikazePlaneClass*>(bulletClass);
}

const MDummyUnit* MDummyKamikazePlane::DummyUnit() const
{
    return DummyClass() != nullptr ? &DummyClass()->m_Unit : nullptr;
}

void MDummyKamikazePlane::OnRelease()
{
    // A dummy dropped nearly at rest keeps the orientation it had on its carrier.
    if (velocity.LengthSq() > 0.01f)
    {
        mLocal.SetRow(2, velocity);
        NormalMatrix_zy(mLocal);
        InvalidateWorld();
    }
}

void MDummyKamikazePlane::AddOpeningProps(CPropTree& props)
{
    props.AddInt("WingCount", 1);
    props.AddInt("Skill", m_Skill);
    props.AddInt("Race", mRace);
    props.AddInt("Party", mParty);
    props.AddInt("OwnerPlayer", mOwnerPlayer);
    props.AddInt("State", kKamikazeState);
    props.AddFloat("VelocitySI", GetVelocityMagnitude());
    props.AddVector("Vel3D", velocity);
    props.AddFloat("Invincible", 0.0f);
    props.AddInt("FireStance", 2);
}
