#include "GGame.h"

#include "GISelector.h"
#include "GVSpace.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MRecon.h"
#include "Objectives.h"

bool GGame::IsListable(const SEntity* e)
{
    return e != nullptr && e->mActive && !e->mKilled && !e->mKillRequested && !e->mDeadMeat;
}

void GGame::ClearList()
{
    for (std::vector<SEntity*>* list :
         {&m_OwnShips, &m_OwnUnits, &m_Ships, &m_Squadrons, &m_AirFields, &m_Shipyards, &m_LandForts, &m_Targets})
        list->clear();
}

void GGame::FillList()
{
    if (m_EntityListsValid || m_MySlotIndex < 0 || m_MySlotIndex >= MPlayerInfo::kPlayerCount)
        return;
    m_EntityListsValid = true;
    ClearList();
    const MPlayerInfo* me = m_MultiPlayer.GetPlayer(MNetEntity::LocalPlayerIndex());
    const MRecon* recon = me != nullptr ? MRecon::Existing(static_cast<int>(me->m_Party)) : nullptr;
    if (recon == nullptr)
        return;
    const Objectives* objectives = m_Objectives[static_cast<size_t>(m_MySlotIndex)].get();

    for (const MRecon::MReconRec* rec : recon->mOwnList)
    {
        SEntity* e = rec->mEntity;
        if (!IsListable(e) || e->IsA(ET_BOMB))
            continue;
        if (e->IsA(ET_SHIP))
            m_OwnShips.push_back(e);
        m_OwnUnits.push_back(e);
    }
    // Sorts a unit of the other sides into its type's list; false when no list takes it.
    auto sortKnown = [this](SEntity* e) {
        if (e->IsA(ET_SHIP))
            m_Ships.push_back(e);
        else if (e->IsA(ET_PLANESQUADRON))
            m_Squadrons.push_back(e);
        else if (e->IsA(ET_AIRFIELD))
            m_AirFields.push_back(e);
        else if (e->IsA(ET_SHIPYARD))
            m_Shipyards.push_back(e);
        else if (e->IsA(ET_LANDFORT))
            m_LandForts.push_back(e);
        else
            return false;
        return true;
    };
    for (const MRecon::MReconRec* rec : recon->mEnemyList)
    {
        SEntity* e = rec->mEntity;
        if (!IsListable(e))
            continue;
        // Single planes are reached through their squadrons.
        if (!e->IsA(ET_SHIP) && !e->IsA(ET_PLANESQUADRON) && e->IsA(ET_PLANE))
            continue;
        if (sortKnown(e))
            continue;
        if (e->IsA(ET_DUMMYTARGET_VEHICLE) || (objectives != nullptr && objectives->IsObjectiveUnit(e)))
            m_Targets.push_back(e);
    }
    for (const MRecon::MReconRec* rec : recon->mUnknownList)
        if (IsListable(rec->mEntity))
            sortKnown(rec->mEntity);
    for (const std::vector<SEntity*>* list : {&m_Ships, &m_Squadrons, &m_AirFields, &m_Shipyards, &m_LandForts})
        m_Targets.insert(m_Targets.end(), list->begin(), list->end());
}

void GGame::SelectLocalUnit()
{
    m_EntityListsValid = false;
    FillList();
    if (gvSpace != nullptr && gvSpace->m_Selector != nullptr)
        gvSpace->m_Selector->SelectUnit();
}
