#include "OiClientOnlineManager.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "pcClientOnlineManagerXenon.h"

OiClientOnlineManager* onlineManager = nullptr;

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
