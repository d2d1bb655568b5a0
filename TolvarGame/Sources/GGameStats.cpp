// The game object's online statistics views and leaderboard reads.
#include "GGame.h"

#include "MPlayerInfo.h"
#include "MSessionEndMsgs.h"
#include "OiClientOnlineManager.h"

#include "classlib/Debugging/CDebugLog.h"

#include <algorithm>
#include <string>

namespace
{

struct WonGamesRow
{
    uint32_t unrankedView;
    uint32_t rankedView;
    uint32_t property;
};
// Won games per multiplayer state 0 to 7; four against four has no board.
constexpr WonGamesRow kGameWonLeaderboard[8] = {
    {13, 14, 0x2000008E}, {15, 16, 0x2000009D}, {17, 18, 0x20000081}, {0, 0, 0},
    {11, 12, 0x20000091}, {9, 10, 0x20000092},  {7, 8, 0x20000083},   {5, 6, 0x20000082},
};
// The session-manager state a client reports once its statistics are written.
constexpr uint32_t kStatsWrittenState = 4;
constexpr uint32_t kSkillView = 0xFFFF0000;
constexpr uint32_t kSkillRelativeScore = 0x1000800A;
constexpr uint32_t kSkillTeam = 0x1000800B;
constexpr uint32_t kOverallView = 4;
constexpr uint32_t kOverallProperty = 0x20000084;
constexpr uint32_t kBadgeView = 1;
constexpr uint32_t kBadgeProperty = 0x200000BC;
constexpr uint32_t kCampaignView = 2;
constexpr uint32_t kCampaignProperty = 0x20000080;
constexpr uint32_t kOtherMissionView = 3;
constexpr uint32_t kOtherMissionProperty = 0x2000008F;

} // namespace

int GGame::WriteStats(void* session, uint64_t userId, int missionId, int mode, bool ranked, int badge, int team,
                      int relativeScore, int time, int score, int overallScore)
{
    (void)session;
    (void)time;
    const int network = m_MultiPlayer.GetNetworkMode();
    if (m_StatsWriteInProgress)
        return network;
    int properties = 0;
    m_StatViewCount = 0;
    auto view = [this, &properties](uint32_t id, std::initializer_list<StatProperty> props) {
        if (m_StatViewCount >= kMaxStatViews || properties + static_cast<int>(props.size()) > kMaxStatProperties)
            return;
        StatView& v = m_StatViews[m_StatViewCount++];
        v.viewId = id;
        v.count = static_cast<int32_t>(props.size());
        v.first = &m_StatProperties[properties];
        for (const StatProperty& p : props)
            m_StatProperties[properties++] = p;
    };
    const bool leaderboardMission = std::find(s_LeaderboardMissionIds.begin(), s_LeaderboardMissionIds.end(),
                                              missionId) != s_LeaderboardMissionIds.end();
    if (leaderboardMission && onlineManager != nullptr && onlineManager->IsOnline())
    {
        const uint64_t me = s_ActiveUserId != nullptr ? s_ActiveUserId() : 0;
        if (ranked || userId == me)
        {
            if (ranked)
                view(kSkillView, {{kSkillRelativeScore, 1, relativeScore}, {kSkillTeam, 1, team}});
            // Only the eight modes have boards.
            if (score >= 1 && mode >= 0 && mode < 8 && kGameWonLeaderboard[mode].property != 0)
            {
                const WonGamesRow& row = kGameWonLeaderboard[mode];
                view(ranked ? row.rankedView : row.unrankedView, {{row.property, 2, score}});
            }
            if (overallScore > 0)
                view(kOverallView, {{kOverallProperty, 2, overallScore}});
            if (badge > 0)
                view(kBadgeView, {{kBadgeProperty, 2, badge}});
        }
    }
    else if (score != 0)
    {
        if (missionId >= 1 && missionId <= 14)
            view(kCampaignView, {{kCampaignProperty, 2, score}});
        else
            view(kOtherMissionView, {{kOtherMissionProperty, 2, score}});
    }
    std::fill(std::begin(m_LeaderboardCounters), std::end(m_LeaderboardCounters), 0u);
    CDebugLog::GetDebugLog().LogLine("statistics: " + std::to_string(m_StatViewCount) +
                                     " views assembled, no service to write them to");
    if (network != MMultiPlayer::NETWORK_NONE)
        m_StatsWriteInProgress = true;
    return network;
}

void GGame::UpdateStats()
{
    if (!m_StatsWriteInProgress)
        return;
    m_StatsWriteInProgress = false;
    if (onlineManager != nullptr)
    {
        // Without a service the write counts as done.
        std::deque<OiClientOnlineManager::cStatParams>& queue = onlineManager->m_PendingStats;
        if (!queue.empty())
            queue.pop_front();
        if (!queue.empty())
        {
            const OiClientOnlineManager::cStatParams next = queue.front();
            WriteStats(next.session, next.userId, next.missionId, next.mode, next.ranked, next.badge, next.team,
                       next.relativeScore, next.time, next.score, next.overallScore);
            return;
        }
    }
    // All written: a client tells the server, which ends the session once every player has.
    const int me = m_MultiPlayer.GetMyPlayerIndex();
    if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_CLIENT && me >= 0 && me < MPlayerInfo::kPlayerCount)
        m_MultiPlayer.SendMsgToServer(MSessionManagerMsg(kStatsWrittenState, static_cast<uint32_t>(me)));
}

void GGame::ReadLeaderboard(int leaderboard, uint64_t userId, int firstRow, int rowCount, bool flag, bool friends)
{
    (void)leaderboard;
    (void)userId;
    if (friends)
    {
        ReadFriendsLeaderboard(firstRow, rowCount, flag);
        return;
    }
    std::fill(std::begin(m_LeaderboardCounters), std::end(m_LeaderboardCounters), 0u);
    m_LeaderboardResults = std::make_unique<std::vector<uint8_t>>();
    m_LeaderboardReadState = 2;
}

void GGame::ReadFriendsLeaderboard(int firstRow, int rowCount, bool flag)
{
    (void)firstRow;
    (void)rowCount;
    (void)flag;
    m_LeaderboardResults.reset();
    m_LeaderboardReadState = 2;
}

uint32_t GGame::UpdateReadLeaderboard() const
{
    return m_LeaderboardReadState == 2 ? static_cast<uint32_t>(kLeaderboardPending) : kLeaderboardIdle;
}

void GGame::CloseLeaderboard()
{
    m_LeaderboardResults.reset();
    m_LeaderboardReadState = 0;
}
