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
    float delay = 2.0f;
    int id = 0;
    const Orn::cLua::cVariable after = entry.GetVariable("OpenAfterTime");
    ReadDummyType(*this, entry, "DummyTargetVehicleClass", delay, m_TargetClass, id);
    m_OpenAfterTime = after.IsFloat() ? after.GetFloat() : 2.0f;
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
