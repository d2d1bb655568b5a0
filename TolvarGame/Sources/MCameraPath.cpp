#include "MCameraPath.h"

#include "SScene.h"

MCameraPath::MCameraPath()
    : SGameEntity(false, 0)
    , PathBaseCamera(this)
{
    mType = ET_CAMERAPATH;
}

bool MCameraPath::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_CAMERAPATH || type == mType;
}

void MCameraPath::Init()
{
    SGameEntity::Init();
    _Init(mInitEnv);
}

void MCameraPath::Save(SaveInterface& s)
{
    SGameEntity::Save(s);
    _Save(s);
}

void MCameraPath::Add2TypeList()
{
    SGameEntity::Add2TypeList();
    mScene->TypeList(ET_CAMERAPATH).AddTail(this);
}

void MCameraPath::RemoveFromTypeList()
{
    SGameEntity::RemoveFromTypeList();
    mScene->TypeList(ET_CAMERAPATH).Remove(this);
}
