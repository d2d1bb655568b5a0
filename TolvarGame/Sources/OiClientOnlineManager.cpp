#include "OiClientOnlineManager.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "PlayerSceneScore.h"
#include "Scoring.h"
#include "pcClientOnlineManagerXenon.h"
#include "System/OrnDebug.h"

OiClientOnlineManager* onlineManager = nullptr;

OiClientOnlineManager::OiClientOnlineManager() : m_SelectedPlayer(std::make_unique<sUserInfo>()) {}

OiClientOnlineManager::~OiClientOnlineManager() = default;

void OiClientOnlineManager::SetSelectedPlayer(const sUserInfo& user)
{
    *m_SelectedPlayer = user;
}

bool OiClientOnlineManager::Create()
{
    // A manager put in place by other means (a test's own) counts as existing.
    if (m_instance != nullptr || onlineManager != nullptr)
        return false;
    m_instance = new pcClientOnlineManagerXenon();
    onlineManager = m_instance;
    return true;
}

bool OiClientOnlineManager::Destroy()
{
    if (m_instance == nullptr)
        return false;
    OiClientOnlineManager* manager = m_instance;
    m_instance = nullptr;
    if (onlineManager == manager)
        onlineManager = nullptr;
    delete manager;
    return true;
}

void OiClientOnlineManager::BackupPlayerInfos(const MPlayerInfo* players, int count)
{
    m_PlayerBackups.clear();
    for (int i = 0; players != nullptr && i < count; ++i)
    {
        const MPlayerInfo& player = players[i];
        if (!player.m_InUse || player.m_Spectator)
            continue;
        PlayerInfoBackup backup;
        backup.m_PlayerId = player.m_OnlineId;
        backup.m_Name = player.m_Name;
        backup.m_PlayerWord = player.m_PlayerIndex;
        m_PlayerBackups.push_back(backup);
    }
    m_ScoresCollected = false;
}

void OiClientOnlineManager::BackupPlayerInfos()
{
    if (Game == nullptr)
    {
        m_PlayerBackups.clear();
        m_ScoresCollected = false;
        return;
    }
    BackupPlayerInfos(Game->m_MultiPlayer.GetPlayer(0), MPlayerInfo::kPlayerCount);
}

void OiClientOnlineManager::CollectPlayerScores(const MPlayerInfo* const* slots, const Scoring& scoring,
                                                int32_t multiState)
{
    for (PlayerInfoBackup& backup : m_PlayerBackups)
        for (int slot = 0; slots != nullptr && slot < MPlayerInfo::kPlayerCount; ++slot)
        {
            const MPlayerInfo* player = slots[slot];
            const PlayerSceneScore* record = scoring.Record(slot);
            if (player == nullptr || record == nullptr || !player->m_InUse || player->m_Spectator ||
                player->m_OnlineId != backup.m_PlayerId)
                continue;
            // A player who changed name since the scene started is not the one backed up.
            if (!(player->m_Name == backup.m_Name))
                continue;
            int32_t awards = 0;
            for (const auto& entry : record->achievements)
                if (PlayerSceneScore::IsBadgeCode(entry.first))
                    ++awards;
            const auto s = record->achievements.find("S");
            const auto os = record->achievements.find("OS");
            backup.m_AwardCount = awards;
            backup.m_SceneScoreS = s != record->achievements.end() ? s->second : 0;
            backup.m_SceneScoreOS = os != record->achievements.end() ? os->second : 0;
            backup.m_MultiState = multiState;
            Orn::debugPrintf(" - - ONLINE - - CollectStat aOS %d, aS %d, aM %d, aB %d", backup.m_SceneScoreOS,
                             backup.m_SceneScoreS, backup.m_MultiState, backup.m_AwardCount);
        }
    m_ScoresCollected = true;
}

void OiClientOnlineManager::CollectPlayerScores()
{
    if (Game == nullptr || Game->m_Scoring == nullptr)
    {
        m_ScoresCollected = true;
        return;
    }
    CollectPlayerScores(Game->m_SlotTable, *Game->m_Scoring, Game->GetCurrentMultiState());
}
