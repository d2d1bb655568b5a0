// The online manager's lifetime through Create and Destroy, and the player backups of a
// multiplayer scene.
#include "MPlayerInfo.h"
#include "OiClientOnlineManager.h"

#include <gtest/gtest.h>

namespace {

TEST(OnlineManagerLifetime, CreateKeepsTheFirstAndDestroyOnlyWhatItMade)
{
    ASSERT_EQ(onlineManager, nullptr);
    EXPECT_FALSE(OiClientOnlineManager::Destroy());
    ASSERT_TRUE(OiClientOnlineManager::Create());
    OiClientOnlineManager* first = onlineManager;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OiClientOnlineManager::m_instance, first);
    EXPECT_FALSE(first->IsOnline());  // a new manager is offline
    EXPECT_FALSE(first->IsLAN());
    EXPECT_FALSE(OiClientOnlineManager::Create());
    EXPECT_EQ(onlineManager, first);
    EXPECT_TRUE(OiClientOnlineManager::Destroy());
    EXPECT_EQ(onlineManager, nullptr);
    EXPECT_EQ(OiClientOnlineManager::m_instance, nullptr);
    EXPECT_FALSE(OiClientOnlineManager::Destroy());

    // One put in place by other means is neither replaced nor deleted.
    OiClientOnlineManager own;
    onlineManager = &own;
    EXPECT_FALSE(OiClientOnlineManager::Create());
    EXPECT_FALSE(OiClientOnlineManager::Destroy());
    EXPECT_EQ(onlineManager, &own);
    onlineManager = nullptr;
}

TEST(OnlineManagerBackups, OnlyPlayersInTheGameAreKept)
{
    MPlayerInfo players[MPlayerInfo::kPlayerCount];
    players[0].m_InUse = true;
    players[0].m_Name = "Pilot";
    players[0].m_OnlineId = 0x1122334455667788ull;
    players[0].m_PlayerIndex = 0;
    players[3].m_InUse = true;
    players[3].m_Name = "Wing";
    players[3].m_PlayerIndex = 3;
    players[5].m_InUse = true;
    players[5].m_Spectator = true;  // watching, not playing
    OiClientOnlineManager manager;
    manager.BackupPlayerInfos(players, MPlayerInfo::kPlayerCount);
    const auto& backups = manager.GetPlayerBackups();
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].m_PlayerId, 0x1122334455667788ull);
    EXPECT_STREQ(backups[0].m_Name.GetText(), "Pilot");
    EXPECT_EQ(backups[1].m_PlayerWord, 3);
    EXPECT_EQ(backups[1].m_SceneScoreS, 0);
    EXPECT_FALSE(manager.AreScoresCollected());

    // A new scene starts from scratch.
    players[0].m_InUse = false;
    manager.BackupPlayerInfos(players, MPlayerInfo::kPlayerCount);
    ASSERT_EQ(manager.GetPlayerBackups().size(), 1u);
    EXPECT_STREQ(manager.GetPlayerBackups()[0].m_Name.GetText(), "Wing");
}

} // namespace
