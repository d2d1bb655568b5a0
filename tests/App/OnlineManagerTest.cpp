// The online manager's lifetime through Create and Destroy, and the player backups of a
// multiplayer scene.
#include "MPlayerInfo.h"
#include "OiClientOnlineManager.h"
#include "Scoring.h"
#include "pcClientOnlineManagerXenon.h"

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

TEST(OnlineManagerBackups, CollectedScoresComeFromTheSlotOfTheSamePlayerUnderTheSameName)
{
    MPlayerInfo players[MPlayerInfo::kPlayerCount];
    const MPlayerInfo* slots[MPlayerInfo::kPlayerCount] = {};
    const char* const kNames[] = {"pilot", "Wing", "Third"};
    for (int i = 0; i < 3; ++i)
    {
        players[i].m_InUse = true;
        players[i].m_Name = kNames[i];
        players[i].m_OnlineId = 100u + static_cast<uint64_t>(i);
        slots[i + 4] = &players[i];  // seated away from their player numbers
    }
    OiClientOnlineManager manager;
    manager.BackupPlayerInfos(players, MPlayerInfo::kPlayerCount);
    Scoring scoring;
    PlayerSceneScore::ScoreMap& awards = scoring.Record(4)->achievements;
    for (const char* code : {"BW1", "BOX", "B", "CA_FA"})
        awards[code] = 1;
    awards["S"] = 7;
    awards["OS"] = 9;
    scoring.Record(5)->achievements["BU_X"] = 1;
    scoring.Record(6)->achievements["BU_X"] = 1;
    // The first player changed only the case of the name, the second a letter, the third left.
    players[0].m_Name = "Pilot";
    players[1].m_Name = "Wing2";
    slots[6] = nullptr;
    manager.CollectPlayerScores(slots, scoring, 9);
    const auto& backups = manager.GetPlayerBackups();
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].m_AwardCount, 2);
    EXPECT_EQ(backups[0].m_SceneScoreS, 7);
    EXPECT_EQ(backups[0].m_SceneScoreOS, 9);
    EXPECT_EQ(backups[0].m_MultiState, 9);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(backups[i].m_AwardCount, 0) << i;
        EXPECT_EQ(backups[i].m_MultiState, 0) << i;
    }
    EXPECT_TRUE(manager.AreScoresCollected());
    EXPECT_EQ(awards.count("none"), 0u);
}

TEST(OnlineManagerBackups, TheSelectedPlayerIsACopyOfTheGivenRecord)
{
    OiClientOnlineManager manager;
    EXPECT_EQ(manager.GetSelectedPlayer().m_Flags[2], 1) << "a new record";
    sUserInfo user;
    user.m_Name = "Pilot";
    user.m_OnlineId = 42;
    user.m_Flags[0] = 1;
    manager.SetSelectedPlayer(user);
    user.m_Name = "changed";
    EXPECT_EQ(manager.GetSelectedPlayer().m_Name, "Pilot");
    EXPECT_EQ(manager.GetSelectedPlayer().m_OnlineId, 42u);
    EXPECT_EQ(manager.GetSelectedPlayer().m_Flags[0], 1);
}

} // namespace
