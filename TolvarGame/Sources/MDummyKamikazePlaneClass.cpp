#include "MDummyKamikazePlaneClass.h"

#include "MDummyKamikazePlane.h"

MDummyKamikazePlaneClass::MDummyKamikazePlaneClass()
{
    ClassType = BCT_DUMMYKAMIKAZEPLANE;
}

MDummyKamikazePlaneClass::~MDummyKamikazePlaneClass() = default;

bool MDummyKamikazePlaneClass::IsA(EntityTypes type) const
{
    return type == ET_KAMIKAZEPLANE || type == ET_DUMMYKAMIKAZEPLANE || type == ET_BULLET || type == ET_BOMB ||
           type == ET_DUMMYOBJECT;
}

bool MDummyKamikazePlaneClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    ReadDummyType(*this, entry, "KamikazePlaneClass", m_Unit);
    return read;
}

MBulletBase* MDummyKamikazePlaneClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                                const Orn::cVector3& dir, bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MDummyKamikazePlane(netId), party, pos, dir);
}

SEntity* MDummyKamikazePlaneClass::Generate(unsigned short netId)
{
    auto* dummy = new MDummyKamikazePlane(netId);
    dummy->bulletClass = this;
    return dummy;
}
