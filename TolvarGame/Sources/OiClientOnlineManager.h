#pragma once

// The online client interface: the one global online manager (onlineManager) through which the
// game, the screens and the multiplayer session reach online services. This base keeps the
// state every implementation shares; pcClientOnlineManagerXenon answers the rest.

#include "System/OrnString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class MPlayerInfo;
class Scoring;
struct sUserInfo;

class OiClientOnlineManager
{
public:
    // One player's results waiting to be written as online statistics. Nested: the session's
    // end message has a statistics record of its own under the same name.
    struct cStatParams
    {
        void* session = nullptr;
        uint64_t userId = 0;
        int32_t missionId = 0;
        int32_t mode = 0;
        bool ranked = false;
        int32_t badge = 0;
        int32_t team = 0;
        int32_t relativeScore = 0;
        int32_t time = 0;
        int32_t score = 0;
        int32_t overallScore = 0;
    };

    // One player of the current multiplayer scene, kept for the statistics at its end.
    struct PlayerInfoBackup
    {
        uint64_t m_PlayerId = 0;
        Orn::tString<char> m_Name;
        int32_t m_PlayerWord = 0;
        int32_t m_Reserved[4] = {0, 0, 0, 0};
        int32_t m_MultiState = 0;
        bool m_Flag = false;
        int32_t m_Reserved2[3] = {0, 0, 0};
        int32_t m_AwardCount = 0;
        int32_t m_SceneScoreS = 0;
        int32_t m_SceneScoreOS = 0;
    };

    // Makes the manager when none exists (true); otherwise changes nothing (false).
    static bool Create();
    // Deletes the manager Create made (true); false when there is none.
    static bool Destroy();
    static inline OiClientOnlineManager* m_instance = nullptr;

    // Rebuilds the backups from the players of the eight slots that are in the game (in use,
    // not watching), with everything but id, name and player word zero.
    void BackupPlayerInfos(const MPlayerInfo* players, int count);
    void BackupPlayerInfos();
    const std::vector<PlayerInfoBackup>& GetPlayerBackups() const { return m_PlayerBackups; }
    // Fills each backup whose player still holds one of the eight slots under the same name
    // (letter case aside) from that slot's scene score: its badge count, its "S" and "OS"
    // counters and the multiplayer state. Other backups keep zeros.
    void CollectPlayerScores(const MPlayerInfo* const* slots, const Scoring& scoring, int32_t multiState);
    void CollectPlayerScores();
    bool AreScoresCollected() const { return m_ScoresCollected; }

    enum eOnlineState : int32_t
    {
        OS_ONLINE = 0,
        OS_LAN = 1,
        OS_NONE = 2,
    };

    OiClientOnlineManager();
    virtual ~OiClientOnlineManager();

    // Copies every member of the record into the selected player.
    virtual void SetSelectedPlayer(const sUserInfo& user);
    const sUserInfo& GetSelectedPlayer() const { return *m_SelectedPlayer; }

    // The online session of a mission starts with its load. Arbitration registers a ranked
    // match's machines before its start: 0 is success; a plain or LAN game needs none.
    virtual void SessionStart() {}
    virtual int32_t RegisterForArbitration2() { return 0; }

    bool IsOnline() const { return m_OnlineState == OS_ONLINE; }
    bool IsLAN() const { return m_OnlineState == OS_LAN; }
    void SetOnlineState(eOnlineState state) { m_OnlineState = state; }

    eOnlineState m_OnlineState = OS_NONE;
    // Set by the lobby when this machine's player declares ready; a server then refuses joins.
    bool m_JoinsClosed = false;
    bool m_JoinPending = false;
    bool m_RankedMatch = false;
    uint32_t m_LeaderboardId = 0;
    // Statistics of the players of the last battle, written one after the other.
    std::deque<cStatParams> m_PendingStats;

protected:
    std::unique_ptr<sUserInfo> m_SelectedPlayer;
    std::vector<PlayerInfoBackup> m_PlayerBackups;
    bool m_ScoresCollected = false;
};

// The global online manager; null while none exists.
extern OiClientOnlineManager* onlineManager;
