// Online statistics views and the leaderboard read state.
#include "GameTestSupport.h"

#include "MNetwork.h"
#include "MSessionEndMsgs.h"
#include "OiClientOnlineManager.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using GameTest::GameFixture;

namespace
{

// A client's link to its server that keeps the session-manager messages it is given.
class StatsClientLink : public MSessionNetwork
{
public:
    MPeerInfo* GetFirstPeer() override { return &m_Server; }
    void SendMsgToPeer(MPeerInfo* peer, const MMsg& msg) override
    {
        if (const auto* state = dynamic_cast<const MSessionManagerMsg*>(&msg); state != nullptr && peer == &m_Server)
            sent.push_back({state->mState, state->mPlayerIndex});
    }
    void SendMsgToClients(const MMsg&, MPeerInfo*) override {}
    void SendMsgToAll(const MMsg&) override {}
    void AddMsgs(MMultiPlayer&) override {}
    float GetAverageTickDiff(MPeerInfo*) override { return 0.0f; }
    int GetState() const override { return 8; }
    void UpdateNetworkState(float) override {}
    void FlushMsgs() override {}
    bool HasCreatedScene(MPeerInfo*) override { return true; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void SetPeerCreated(MPeerInfo*) override {}
    void KickPeer(MPeerInfo*, bool) override {}

    std::vector<std::pair<uint32_t, uint32_t>> sent;

private:
    MPeerInfo m_Server{nullptr, 0};
};

// "view:property=value,..." per view, in order.
std::string DescribeViews(const GGame& game)
{
    std::string text;
    for (int i = 0; i < game.m_StatViewCount; ++i)
    {
        const GGame::StatView& v = game.m_StatViews[i];
        text += (i > 0 ? " " : "") + std::to_string(v.viewId) + ":";
        for (int p = 0; p < v.count; ++p)
        {
            char entry[40];
            std::snprintf(entry, sizeof(entry), "%s%X=%lld", p > 0 ? "," : "", v.first[p].id,
                          static_cast<long long>(v.first[p].value));
            text += entry;
        }
    }
    return text;
}

class Stats : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_SavedManager = onlineManager;
        onlineManager = &m_Online;
        GGame::s_LeaderboardMissionIds = {40, 41};
        GGame::s_ActiveUserId = [] { return uint64_t{77}; };
    }
    void TearDown() override
    {
        onlineManager = m_SavedManager;
        GGame::s_LeaderboardMissionIds.clear();
        GGame::s_ActiveUserId = nullptr;
        GameFixture::TearDown();
    }
    OiClientOnlineManager m_Online;
    OiClientOnlineManager* m_SavedManager = nullptr;
};

} // namespace

TEST_F(Stats, ViewsFollowTheMissionTheModeAndTheResults)
{
    struct Case
    {
        const char* what;
        bool online;
        uint64_t user;
        int mission, mode;
        bool ranked;
        int badge, score, overall;
        const char* views;
    };
    const Case kCases[] = {
        {"ranked duel", true, 5, 40, 4, true, 0, 3, 10, "4294901760:1000800A=6,1000800B=1 12:20000091=3 4:20000084=10"},
        {"unranked, another player", true, 5, 40, 4, false, 0, 3, 10, ""},
        {"unranked, own results with a badge", true, 77, 41, 7, false, 2, 1, 0, "5:20000082=1 1:200000BC=2"},
        {"four against four has no board", true, 77, 40, 3, false, 0, 4, 0, ""},
        {"offline campaign mission", false, 5, 14, 4, true, 0, 5, 10, "2:20000080=5"},
        {"offline other mission", false, 5, 15, 4, true, 0, 5, 10, "3:2000008F=5"},
        {"offline mission 0, negative score", false, 5, 0, 4, true, 0, -2, 0, "3:2000008F=-2"},
        {"offline, no score", false, 5, 15, 4, true, 3, 0, 10, ""},
        {"not a leaderboard mission while online", true, 77, 15, 4, true, 0, 5, 10, "3:2000008F=5"},
    };
    for (const Case& c : kCases)
    {
        m_Online.SetOnlineState(c.online ? OiClientOnlineManager::OS_ONLINE : OiClientOnlineManager::OS_NONE);
        m_Game->WriteStats(nullptr, c.user, c.mission, c.mode, c.ranked, c.badge, 1, 6, 100, c.score, c.overall);
        EXPECT_EQ(DescribeViews(*m_Game), c.views) << c.what;
        EXPECT_FALSE(m_Game->m_StatsWriteInProgress) << "single player completes at once";
    }
}

TEST_F(Stats, NetworkWritesWaitForTheirCompletionAndTakeTheNextQueued)
{
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    OiClientOnlineManager::cStatParams first;
    first.missionId = 15;
    first.score = 4;
    OiClientOnlineManager::cStatParams second = first;
    second.score = 9;
    m_Online.m_PendingStats = {first, second};
    m_Game->WriteStats(nullptr, 0, 15, 0, false, 0, 0, 0, 0, 4, 0);
    EXPECT_TRUE(m_Game->m_StatsWriteInProgress);
    // Refused while one is outstanding.
    m_Game->WriteStats(nullptr, 0, 15, 0, false, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(DescribeViews(*m_Game), "3:2000008F=4");
    m_Game->UpdateStats();
    EXPECT_EQ(DescribeViews(*m_Game), "3:2000008F=9");
    EXPECT_TRUE(m_Game->m_StatsWriteInProgress);
    m_Game->UpdateStats();
    EXPECT_FALSE(m_Game->m_StatsWriteInProgress);
    EXPECT_TRUE(m_Online.m_PendingStats.empty());
}

TEST_F(Stats, ClientReportsToTheServerOnceItsLastWriteCompletes)
{
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_CLIENT);
    auto link = std::make_unique<StatsClientLink>();
    StatsClientLink* sent = link.get();
    m_Game->m_MultiPlayer.AttachClient(std::move(link));
    m_Game->m_MultiPlayer.SetMyPlayerIndex(5);
    OiClientOnlineManager::cStatParams entry;
    entry.missionId = 15;
    m_Online.m_PendingStats = {entry, entry};
    m_Game->WriteStats(nullptr, 0, 15, 0, false, 0, 0, 0, 0, 4, 0);
    m_Game->UpdateStats();
    EXPECT_TRUE(sent->sent.empty()) << "one more entry to write";
    m_Game->UpdateStats();
    using Sent = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(sent->sent, (Sent{{4u, 5u}}));
    m_Game->UpdateStats();
    EXPECT_EQ(sent->sent.size(), 1u) << "nothing in progress, nothing reported";
    // Without an online manager the write still completes and is reported.
    onlineManager = nullptr;
    m_Game->m_StatsWriteInProgress = true;
    m_Game->UpdateStats();
    EXPECT_EQ(sent->sent, (Sent{{4u, 5u}, {4u, 5u}}));
}

TEST_F(Stats, LeaderboardReadsStayPendingUntilClosed)
{
    EXPECT_EQ(m_Game->UpdateReadLeaderboard(), GGame::kLeaderboardIdle);
    m_Game->ReadLeaderboard(3, 77, 1, 10, false, false);
    EXPECT_EQ(m_Game->UpdateReadLeaderboard(), static_cast<uint32_t>(GGame::kLeaderboardPending));
    EXPECT_NE(m_Game->m_LeaderboardResults, nullptr);
    m_Game->CloseLeaderboard();
    EXPECT_EQ(m_Game->UpdateReadLeaderboard(), GGame::kLeaderboardIdle);
    EXPECT_EQ(m_Game->m_LeaderboardResults, nullptr);
    m_Game->ReadLeaderboard(3, 77, 1, 10, false, true);
    EXPECT_EQ(m_Game->UpdateReadLeaderboard(), static_cast<uint32_t>(GGame::kLeaderboardPending));
    EXPECT_EQ(m_Game->m_LeaderboardResults, nullptr) << "the friends read keeps no buffer";
}
