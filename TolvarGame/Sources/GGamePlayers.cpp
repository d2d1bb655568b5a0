// The game object's player slots, the multiplayer state's sides and the reassignment of the
// units of absent players.
#include "GGame.h"

#include "CEdFiler.h"
#include "EntityTypes.h"
#include "GIDialogBox.h"
#include "GISelector.h"
#include "GInterface.h"
#include "GVSpace.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "MPlayerProfile.h"
#include "OiClientOnlineManager.h"
#include "Scoring.h"
#include "SceneDef.h"
#include "TvExtrapolated.h"

#include "System/Win32/OrnRenderWindowWin32.h"
#include "System/cRenderWindow.h"
#include "classlib/Debugging/CDebugLog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kSlots = MPlayerInfo::kPlayerCount;
constexpr int kStateCompetitive = 7;
constexpr int kLastIslandCapture = 3;
// Role mask of all nine roles, and the player value that lets anybody take them.
constexpr unsigned int kAllRoles = 511;

// Parties that have a list of their own; anything else indexes none.
bool IsListedParty(int party)
{
    return party >= 0 && party < MPlayerInfo::kPartyCount;
}

void ResetSlotRecord(MPlayerInfo& record, int slot, int party, int race)
{
    record.m_PlayerIndex = slot;
    record.m_Slot = slot;
    record.m_InUse = true;
    record.m_SlotDefault = true;
    record.m_AIEnabled = true;
    record.m_Ready = false;
    record.m_ReadySecond = true;
    record.m_LoadingProgress = MPlayerInfo::kLoadingNone;
    record.m_PleaseWaitDismissed = false;
    record.m_Surrender = false;
    record.m_SessionState = 0;
    record.m_Party = party;
    record.m_Race = race;
    record.m_Name = "";
    record.m_Tag = "";
}

// A unit that may change hands: alive, owned by a slot whose record does not take part.
bool IsOrphan(const GGame& game, const MNetEntity* entity)
{
    if (entity == nullptr || !entity->mActive || entity->mKilled || entity->mDeadMeat)
        return false;
    const int owner = entity->mOwnerPlayer;
    if (owner < 0 || owner >= kSlots)
        return false;
    return !GGame::TakesPart(game.GetSlotPlayer(owner));
}

void GiveUnit(MNetEntity* entity, int slot)
{
    MNetEntity::MGiveUnitMsg msg;
    msg.mEntityId = entity->mId;
    msg.mPlayer = static_cast<uint32_t>(slot);
    entity->DoCmd(msg, 0);
}

// A name from the network or the lobby, cut to its field.
Orn::tString<char> Bounded(const char* text, uint32_t length)
{
    return Orn::tString<char>(std::string(text != nullptr ? text : "").substr(0, length).c_str());
}

void FreeUnit(MNetEntity* entity)
{
    entity->SetRoleAvailableFlags(kAllRoles, SGameEntity::PLAYER_NONE);
}

} // namespace

bool GGame::TakesPart(const MPlayerInfo* record)
{
    return record != nullptr && record->m_InUse && (!record->m_SlotDefault || record->m_AIEnabled);
}

int GGame::MaxPlayerNum() const
{
    if (m_CurrentSceneDef == nullptr || m_CurrentSceneDef->mMaxPlayerNum <= 0)
        return kSlots;
    return std::min(m_CurrentSceneDef->mMaxPlayerNum, kSlots);
}

MPlayerInfo* GGame::GetSlotPlayer(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_SlotTable[slot] : nullptr;
}

void GGame::ResetPlayerInfo()
{
    const SceneDef* def = m_CurrentSceneDef;
    const int used = MaxPlayerNum();
    for (int i = 0; i < kSlots; ++i)
    {
        m_SlotTable[i] = &m_SlotRecords[i];
        if (def == nullptr)
            ResetSlotRecord(m_SlotRecords[i], i, 0, 0);
        else if (i < used)
            ResetSlotRecord(m_SlotRecords[i], i, def->mPlayers[i].party, def->mPlayers[i].race);
        else
            m_SlotRecords[i].m_InUse = false;
    }
    for (int i = 0; i < kSlots; ++i)
    {
        MPlayerInfo& record = *m_MultiPlayer.GetPlayer(i);
        record.m_PlayerIndex = i;
        record.m_Ready = false;
        record.m_ReadySecond = true;
        record.m_LoadingProgress = MPlayerInfo::kLoadingNone;
        record.m_PleaseWaitDismissed = false;
        record.m_Surrender = false;
        record.m_Slot = -1;
        record.m_SessionState = 0;
        record.m_InUse = false;
        record.m_SlotDefault = false;
        record.m_AIEnabled = false;
        record.m_AISkillLevel = 3;
    }
    m_MultiPlayer.SetMyPlayerIndex(-1);
    m_MySlotIndex = -1;
}

MPlayerInfo* GGame::AllocPlayerInfo(bool local, MPeerInfo* peer, const char* name, const char* tag,
                                    uint64_t uniqueId, uint8_t profileByte, uint32_t connection)
{
    for (int i = 0; i < kSlots; ++i)
    {
        MPlayerInfo& record = *m_MultiPlayer.GetPlayer(i);
        if (record.m_InUse)
            continue;
        record.m_InUse = true;
        record.m_Spectator = false;
        record.m_NetworkPlayer = !local;
        record.m_Peer = peer;
        record.m_Name = Bounded(name, MPlayerInfo::kMaxNameLength);
        record.m_Tag = Bounded(tag, MPlayerInfo::kMaxTagLength);
        record.m_OnlineId = uniqueId;
        record.m_OnlineUserByte = profileByte;
        record.m_InnerId = connection;
        return &record;
    }
    return nullptr;
}

bool GGame::SetPlayerInfo(int index, const char* name, const char* tag, uint64_t uniqueId, uint8_t profileByte,
                          uint32_t connection)
{
    MPlayerInfo* record = m_MultiPlayer.GetPlayer(index);
    if (record == nullptr)
        return false;
    record->m_InUse = true;
    record->m_Name = Bounded(name, MPlayerInfo::kMaxNameLength);
    record->m_Tag = Bounded(tag, MPlayerInfo::kMaxTagLength);
    record->m_OnlineId = uniqueId;
    record->m_OnlineUserByte = profileByte;
    record->m_InnerId = connection;
    return true;
}

void GGame::ReleasePlayerInfo(MPlayerInfo* record)
{
    if (record == nullptr)
        return;
    playersLeftMulti.insert(record->m_Name.GetText());
    record->m_InUse = false;
    record->m_Ready = false;
    record->m_ReadySecond = true;
    record->m_LoadingProgress = MPlayerInfo::kLoadingNone;
    record->m_PleaseWaitDismissed = false;
    record->m_Surrender = false;
    record->m_Peer = nullptr;
    record->m_UnlockedUnitClass = -1;
    const int index = m_MultiPlayer.PlayerIndexOf(record);
    if (index >= 0 && index < kSlots)
        m_UnlockedUnitClass[index] = nullptr;
}

void GGame::SelectPlayerSlot(MPlayerInfo* record, int slot)
{
    if (record == nullptr || slot < 0 || slot >= kSlots)
        return;
    m_SlotTable[slot] = record;
    record->m_Slot = slot;
    record->m_Party = m_SlotRecords[slot].m_Party;
    record->m_Race = m_SlotRecords[slot].m_Race;
}

void GGame::SelectPlayerSlotAI(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    if (m_SlotTable[slot] != nullptr)
        m_SlotTable[slot]->m_Slot = -1;
    m_SlotTable[slot] = &m_SlotRecords[slot];
}

MPlayerInfo* GGame::GetPlayerInfoByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (MPlayerInfo* record : m_SlotTable)
        if (record != nullptr && std::strcmp(record->m_Name.GetText(), name) == 0)
            return record;
    return nullptr;
}

void GGame::SetMultiState(int state, bool force)
{
    if (state < 0 || state >= kMultiStateCount)
        return;
    m_MultiState = state;
    m_MultiStateCopy = state;
    m_MultiStateForced = force;
    SceneDef* def = m_CurrentSceneDef;
    if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE || def == nullptr)
        return;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const int party = state == kStateCompetitive ? def->mCompetitiveModeParty : (slot < 4 ? 0 : 1);
        def->mPlayers[slot].party = party;
        if (m_SlotTable[slot] != nullptr)
            m_SlotTable[slot]->m_Party = party;
        m_SlotRecords[slot].m_Party = party;
    }
}

void GGame::GetPartyCount(int& party0, int& party1) const
{
    party0 = 0;
    party1 = 0;
    for (const MPlayerInfo* record : m_SlotTable)
    {
        if (!TakesPart(record))
            continue;
        if (record->m_Party == 0)
            ++party0;
        else if (record->m_Party == 1)
            ++party1;
    }
}

bool GGame::PlayerQuitWillEndSession(const MPlayerInfo* record) const
{
    if (gvSpace == nullptr || record == nullptr)
        return false;
    int party0 = 0;
    int party1 = 0;
    GetPartyCount(party0, party1);
    return (record->m_Party == 0 && party0 <= 1) || (record->m_Party == 1 && party1 <= 1);
}

bool GGame::LocalPlayerQuitWillEndSession() const
{
    switch (m_MultiPlayer.GetNetworkMode())
    {
    case MMultiPlayer::NETWORK_SERVER:
        return true;
    case MMultiPlayer::NETWORK_CLIENT:
        return gvSpace != nullptr && PlayerQuitWillEndSession(GetSlotPlayer(m_MySlotIndex));
    default:
        return false;
    }
}

void GGame::SetAISkillLevelPlayerInfo()
{
    const bool islandCapture = m_MultiState >= 0 && m_MultiState <= kLastIslandCapture;
    for (MPlayerInfo& record : m_SlotRecords)
    {
        if (islandCapture && record.m_AISkillLevel == 3)
            record.m_AISkillLevel = 1;
        else if (!islandCapture && record.m_AISkillLevel == 1)
            record.m_AISkillLevel = 3;
    }
}

void GGame::ReassignUnits(bool valuedOnly)
{
    ReassignRoundRobin(valuedOnly, false);
}

void GGame::ReassignRoundRobin(bool valuedOnly, bool worthlessOnly)
{
    std::vector<int> receivers[MPlayerInfo::kPartyCount];
    size_t next[MPlayerInfo::kPartyCount] = {};
    const int used = MaxPlayerNum();
    for (int slot = 0; slot < used; ++slot)
    {
        const MPlayerInfo* record = m_SlotTable[slot];
        if (TakesPart(record) && IsListedParty(record->m_Party))
            receivers[record->m_Party].push_back(slot);
    }
    for (MNetEntity* entity : std::vector<MNetEntity*>(MNetEntity::sNetEntityList))
    {
        if (entity == nullptr)
            continue;
        const bool counts = !valuedOnly || entity->mResourceUsage != 0.0f || entity->IsA(ET_COMMANDBUILDING) ||
                            entity->IsA(ET_MOTHERSHIP);
        // After a drop the valued units are already on their way to new owners.
        if (!counts || (worthlessOnly && entity->mResourceUsage != 0.0f) || !IsOrphan(*this, entity))
            continue;
        const MPlayerInfo* owner = GetSlotPlayer(entity->mOwnerPlayer);
        const int party = owner != nullptr ? owner->m_Party : -1;
        if (!IsListedParty(party) || receivers[party].empty())
        {
            FreeUnit(entity);
            continue;
        }
        GiveUnit(entity, receivers[party][next[party]]);
        next[party] = (next[party] + 1) % receivers[party].size();
    }
}

void GGame::ReassignOnPlayerDrop()
{
    if (m_GameScene == nullptr)
        return;
    const int used = MaxPlayerNum();
    float budget[kSlots] = {};
    bool canReceive[kSlots] = {};
    for (int slot = 0; slot < used; ++slot)
    {
        canReceive[slot] = TakesPart(m_SlotTable[slot]);
        if (canReceive[slot] && s_PlayerResourceAvailable != nullptr)
            budget[slot] = s_PlayerResourceAvailable(slot);
    }
    std::vector<MNetEntity*> dropped;
    for (MNetEntity* entity : MNetEntity::sNetEntityList)
        if (IsOrphan(*this, entity) && entity->mResourceUsage != 0.0f)
            dropped.push_back(entity);
    std::stable_sort(dropped.begin(), dropped.end(),
                     [](const MNetEntity* a, const MNetEntity* b) { return a->mResourceUsage > b->mResourceUsage; });
    for (MNetEntity* entity : dropped)
    {
        const MPlayerInfo* owner = GetSlotPlayer(entity->mOwnerPlayer);
        const int party = owner != nullptr ? owner->m_Party : -1;
        int best = -1;
        for (int slot = 0; slot < used; ++slot)
            if (canReceive[slot] && m_SlotTable[slot]->m_Party == party && (best < 0 || budget[slot] > budget[best]))
                best = slot;
        if (best < 0)
        {
            FreeUnit(entity);
            continue;
        }
        GiveUnit(entity, best);
        budget[best] -= entity->mResourceUsage;
    }
    // The command buildings and motherships of no value go round robin.
    ReassignRoundRobin(true, true);
}

// ---- The end of a network battle ---------------------------------------------------------

void GGame::CheckMultiEnd()
{
    if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE || m_CurrentSceneDef == nullptr ||
        m_State != GS_BATTLE)
        return;
    const bool server = m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_SERVER;
    if (!m_MultiPlayer.IsSkirmish())
    {
        int party0 = 0;
        int party1 = 0;
        GetPartyCount(party0, party1);
        const bool enough = m_MultiState == kStateCompetitive ? party0 + party1 >= 2 : party0 >= 1 && party1 >= 1;
        if (!enough)
        {
            if (!s_FinishHim)
            {
                s_FinishHim = true;
                s_FinishTime = TvExtrapolated::CalcTimeSum + kNotEnoughPlayersSeconds;
                m_MultiEndReached = true;
                return;
            }
            m_TitleOverride = "ingame.multi_notenoughplayer";
            // The server ends the battle for everyone; a client only shows why.
            if (server && TvExtrapolated::CalcTimeSum >= s_FinishTime)
            {
                EndScene(false);
                s_FinishHim = false;
            }
            return;
        }
        s_FinishHim = false;
        m_TitleOverride = nullptr;
    }
    if (!server || surrenderRequested)
        return;
    // Per side: -99 without humans, else the humans who have not voted yet.
    int open[MPlayerInfo::kPartyCount] = {-99, -99, -99};
    const int used = MaxPlayerNum();
    for (int slot = 0; slot < used; ++slot)
    {
        const MPlayerInfo* record = m_SlotTable[slot];
        if (record == nullptr || record->m_SlotDefault || !IsListedParty(record->m_Party))
            continue;
        int& count = open[record->m_Party];
        if (count < 0)
            count = 0;
        if (!record->m_Surrender)
            ++count;
    }
    if (open[0] == 0)
        m_SurrenderParty = 0;
    else if (open[1] == 0)
        m_SurrenderParty = 1;
    else
        return;
    surrenderRequested = true;
    // The warning manager announces it with its own events; the dialogs give way.
    CDebugLog::GetDebugLog().LogLine("party " + std::to_string(m_SurrenderParty) + " surrenders");
    GIDialogBox::Instance().SetMode(GIDialogBox::MODE_NONE);
}

void GGame::HandleWin32QuitRequest()
{
    Orn::cRenderWindow* window = Orn::cRenderWindow::s_InstanceDirect;
    if (window == nullptr || !window->m_CloseRequested)
        return;
    window->m_CloseRequested = false;
    if (m_State == GS_LOGOS || m_State == GS_TITLE || m_State == GS_MAINMENU_REQUEST)
    {
        g_QuitImmediately = true;
        return;
    }
    GIDialogBox& box = GIDialogBox::Instance();
    box.Show(6, "FE_pc.main_quit_confirm", GIDialogBox::MODE_YESNO, &QuitRequestCallback, true);
    box.SelectNo();
}

void GGame::QuitRequestCallback(int result)
{
    if (Orn::cRenderWindow* window = Orn::cRenderWindow::s_InstanceDirect)
        window->m_CloseRequested = false;
    Orn::cRenderWindowWin32::QuitRequestCallback(result);
}

SEntity* GGame::GenerateAndReassign(const char* templateName, const char* newName, const Orn::cVector3& position,
                                    float heading)
{
    SEntity* made = EdFiler != nullptr ? EdFiler->Generate(templateName, newName, position, heading) : nullptr;
    if (m_MultiPlayer.IsNetworkGame())
        ReassignUnits(false);
    return made;
}

SEntity* GGame::GenerateAndReassign(const char* templateName, const char* newName, const CPropTree* extra)
{
    SEntity* made = EdFiler != nullptr ? EdFiler->Generate(templateName, newName, extra) : nullptr;
    if (m_MultiPlayer.IsNetworkGame())
        ReassignUnits(false);
    return made;
}

void GGame::CheckSpectator()
{
    MPlayerInfo* local = GetSlotPlayer(m_MySlotIndex);
    GISelector* selector = gvSpace != nullptr ? gvSpace->m_Selector : nullptr;
    if (m_State != GS_BATTLE || local == nullptr || selector == nullptr)
        return;
    selector->CheckActUnit();
    SEntity* selectable = nullptr;
    for (MNetEntity* e : MNetEntity::sNetEntityList)
        if (e != nullptr && (e->IsA(ET_VEHICLE) || e->IsA(ET_PLANESQUADRON)) && selector->IsSelectable(e, false))
        {
            selectable = e;
            break;
        }
    bool spectator = selectable == nullptr;
    if (local->m_Spectator && selectable != nullptr)
    {
        selector->SelectUnit(selectable);
        spectator = selector->GetActUnit() == nullptr;
    }
    local->m_Spectator = spectator;

    const int slot = sSpectatorRefreshIndex;
    sSpectatorRefreshIndex = (slot + 1) % kSlots;
    if (MPlayerInfo* other = GetSlotPlayer(slot))
        other->m_Spectator = std::none_of(MNetEntity::sNetEntityList.begin(), MNetEntity::sNetEntityList.end(),
                                          [selector, slot](const MNetEntity* e) {
                                              return e != nullptr && selector->IsPlayerSelectable(e, slot, false);
                                          });
}

void GGame::ManageDropRate(bool started)
{
    if (onlineManager == nullptr || !onlineManager->IsOnline() || m_PlayerProfile == nullptr)
        return;
    if (started)
    {
        ++m_PlayerProfile->m_DropRateTC;
        ++m_PlayerProfile->m_DropRateDC;
    }
    else
    {
        m_PlayerProfile->m_DropRateDC = std::max(0, m_PlayerProfile->m_DropRateDC - 1);
    }
    m_PlayerProfile->Export(false, nullptr);
}

PlayerSceneScore* GGame::ActPlayerSceneScore()
{
    return m_Scoring != nullptr ? m_Scoring->Record(m_Scoring->GetLocalPlayerIndex()) : nullptr;
}

void GGame::MultiInterfaceUpdate()
{
    if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE)
        return;
    if (m_State == GS_BATTLE)
    {
        // Once the local player plays, its please-wait screen goes, once.
        MPlayerInfo* local = GetSlotPlayer(m_MySlotIndex);
        if (local != nullptr && local->m_LoadingProgress > 0 && !local->m_PleaseWaitDismissed)
        {
            if (GInterface* wait = GInterface::Interfaces[GI_PLEASEWAIT])
                wait->active = false;
            local->m_PleaseWaitDismissed = true;
        }
        // The reinforcement screen that would hold the check back does not exist yet.
        CheckSpectator();
    }
    if (m_State == GS_SCENE_START || m_State == GS_BATTLE || m_State == GS_BATTLE_PAUSED)
        m_MultiPlayer.DelayedProcMsgs();
}
