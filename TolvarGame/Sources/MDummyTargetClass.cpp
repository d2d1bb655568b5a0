#include "MDummyTargetClass.h"

#include "MDummyTarget.h"
#include "MVehicleClass.h"

MDummyTargetClass::MDummyTargetClass()
{
    ClassType = BCT_DUMMYTARGET;
}

MDummyTargetClass::~MDummyTargetClass() = default;

bool MDummyTargetClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB || type == ET_DUMMYTARGET;
}

bool MDummyTargetClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    m_OpenAtFallingSpeed = entry.GetVariable("OpenAtFallingSpeed").GetFloat(0.0f);
    MDummyUnit unit;
    ReadDummyType(*this, entry, "DummyTargetVehicleClass", unit);
    m_TargetClass = unit.m_UnitType;
    m_OpenAfterTime = entry.GetVariable("OpenAfterTime").GetFloat(2.0f);
    return read;
}

MBulletBase* MDummyTargetClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                         const Orn::cVector3& dir, bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MDummyTarget(netId), party, pos, dir);
}

SEntity* MDummyTargetClass::Generate(unsigned short netId)
{
    auto* dummy = new MDummyTarget(netId);
    dummy->bulletClass = this;
    return dummy;
}
