#include "MEntityPath.h"

MEntityPath::MEntityPath()
    : PathBaseEntity(this)
{
    mType = ET_ENTITYPATH;
}

bool MEntityPath::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_ENTITYPATH || type == mType;
}

void MEntityPath::Init()
{
    SEntity::Init();
    _Init(mInitEnv);
}

void MEntityPath::Save(SaveInterface& s)
{
    SEntity::Save(s);
}
