#include "MGamePath.h"

#include "SScene.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"

MGamePath::MGamePath(uint16_t requestedId)
    : SGameEntity(true, requestedId)
    , PathBaseEntity(this)
{
    mType = ET_GAMEPATH;
}

bool MGamePath::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_GAMEPATH || type == mType;
}

void MGamePath::Init()
{
    SGameEntity::Init();
    if (const CPropTree* tree = mInitEnv != nullptr ? mInitEnv->GetPropTree() : nullptr)
        if (const CPropValue* party = tree->finditem("Party"))
        {
            const int value = party->GetInt();
            if (value >= PARTY_0 && value <= PARTY_NEUTRAL)
                mParty = static_cast<_Party>(value);
        }
    _Init(mInitEnv);
}

void MGamePath::Save(SaveInterface& s)
{
    SGameEntity::Save(s);
    _Save(s);
}

void MGamePath::Add2TypeList()
{
    SGameEntity::Add2TypeList();
    mScene->TypeList(ET_GAMEPATH).AddTail(this);
}

void MGamePath::RemoveFromTypeList()
{
    SGameEntity::RemoveFromTypeList();
    mScene->TypeList(ET_GAMEPATH).Remove(this);
}
