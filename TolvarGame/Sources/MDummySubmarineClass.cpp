#include "MDummySubmarineClass.h"

#include "MDummySubmarine.h"

MDummySubmarineClass::MDummySubmarineClass()
{
    ClassType = BCT_DUMMYSUBMARINE;
}

MDummySubmarineClass::~MDummySubmarineClass() = default;

bool MDummySubmarineClass::IsA(EntityTypes type) const
{
    return type == ET_SUBMARINE || type == ET_DUMMYSUBMARINE || type == ET_BOMB || type == ET_BULLET;
}

bool MDummySubmarineClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    ReadDummyType(*this, entry, "SubmarineClass", m_Unit);
    return read;
}

MBulletBase* MDummySubmarineClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                            const Orn::cVector3& dir, bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MDummySubmarine(netId), party, pos, dir);
}

SEntity* MDummySubmarineClass::Generate(unsigned short netId)
{
    auto* dummy = new MDummySubmarine(netId);
    dummy->bulletClass = this;
    return dummy;
}
