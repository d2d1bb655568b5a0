#include "NavPoint.h"

#include "SScene.h"

NavPoint::NavPoint(uint16_t requestedId)
    : SGameEntity(false, requestedId)
{
    mType = ET_NAVPOINT;
}

NavPoint::~NavPoint() = default;

const char* NavPoint::GetDesc()
{
    return "NavPoint";
}

bool NavPoint::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NAVPOINT || type == mType;
}

void NavPoint::Init()
{
    SGameEntity::Init();
    mRace = 0;
}

void NavPoint::Add2TypeList()
{
    SGameEntity::Add2TypeList();
    mScene->TypeList(ET_NAVPOINT).AddTail(this);
}

void NavPoint::RemoveFromTypeList()
{
    SGameEntity::RemoveFromTypeList();
    mScene->TypeList(ET_NAVPOINT).Remove(this);
}
