#pragma once

// The online session manager. The console online service it was made for does not exist on
// this platform: games are found on the local network only (the multiplayer client's LAN
// search), online searches fail with 0x8000FFFF ("live_err_unknown"), sessions are never
// registered, voice never initialises, and every other service operation keeps a fixed answer
// on which its callers rely.

#include "CSession.h"
#include "COptiMatchQuery.h"
#include "CXHVVoiceManager.h"
#include "OiClientOnlineManager.h"

#include <cstdint>
#include <string>
#include <vector>

class GGame;
class MNetworkClient;
class OrnSessionDescriptor;

struct sUserInfo
{
    std::string m_Name;
    uint64_t m_OnlineId = 0;
    uint32_t m_Reserved = 0;
    uint32_t m_VoiceValue = 0;
    uint8_t m_UserIndex = 0;
    uint32_t m_SignInState = 0;
    uint8_t m_Flags[4] = {0, 0, 1, 0};
};

struct sRecentPlayer
{
    uint64_t m_OnlineId = 0;
    std::string m_Name;
};

struct sSessionInfo
{
    OrnSessionDescriptor* m_Descriptor = nullptr;  // owned; null for LAN sessions
    uint8_t m_Index = 255;
    std::u16string m_Name;
    int32_t m_MapId = 0;
    int32_t m_Players = 0;
    int32_t m_MaxPlayers = 0;
    int32_t m_Values[2] = {};
    int32_t m_Quality[2] = {};
    uint8_t m_Options[2] = {};
    int32_t m_Settings[14] = {};
    uint64_t m_Pairs[3] = {};
};

struct sMatchCriteria
{
    bool m_QuickMatch = false;
    bool m_ById = false;
    bool m_NoQuery = false;
    uint64_t m_SessionId = 0;
    bool m_HasFirst = false;
    int32_t m_First = 0;
    bool m_HasSecond = false;
    int32_t m_Second = 0;
    int32_t m_Plain[2] = {1, 20};
    uint32_t m_Filters = 0;
};

class pcClientOnlineManagerXenon : public OiClientOnlineManager
{
public:
    static constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);
    static constexpr uint64_t kAnyValue = 0x7FFFFFFFFFFFFFFFull;

    pcClientOnlineManagerXenon();
    ~pcClientOnlineManagerXenon() override;

    bool Initialise(GGame* game);
    bool Terminate();
    void Tick(float dt);
    bool IsInitialised() const { return m_initialised; }
    bool EthernetAvailable() const;
    bool StartLogonProcedure(const sUserInfo& user);
    bool Logon();
    bool GetLiveMute(unsigned long long) const { return true; }
    bool HasVoiceDevice() const { return true; }
    bool Logoff();
    bool SilentLogon();
    const sUserInfo& SilentLogonUser() const { return m_silentLogonUser; }
    bool IsLoggedOn() const { return !LoggedOnUsers().empty(); }
    bool IsSilentlyLoggedOn() const { return IsLoggedOn(); }
    bool UpdateRequired() const { return false; }
    bool RebootRequired() const { return false; }
    void SessionStart() override;
    void SessionEnd();
    void CheckSessionEnd(float dt);
    void RequestReboot(bool reboot);
    bool InviteAccepted() const { return false; }
    std::string LastErrorDescription() const;
    std::vector<sUserInfo> Users() const { return {}; }
    const std::vector<sUserInfo>& LoggedOnUsers() const { return IsLAN() ? m_systemLinkUsers : m_onlineUsers; }
    const std::vector<sUserInfo>& SystemLinkVoiceUsers() const { return m_systemLinkUsers; }
    bool BeginMatchSearch(const sMatchCriteria& criteria);
    bool EndMatchSearch();
    bool IsSearching() const { return m_searching; }
    const std::vector<sSessionInfo>& Sessions() const { return m_sessions; }

    // Voice (the device layer never initialises here).
    bool _InitVoiceManager();
    bool RegisterRemoteTalker(uint64_t id);
    int32_t UnregisterRemoteTalker(uint64_t id);
    bool IsRemoteTalking(uint64_t id, uint8_t user) const;
    bool IsLocalTalking(uint8_t) const { return false; }
    const std::vector<std::string>& VoiceMasks() const { return m_voiceMaskNames; }
    bool SetVoiceMask(const std::string& name, uint8_t user);
    std::string VoiceMask(uint8_t user) const;
    void EnableVoiceOverSystemLink(bool reset);
    void EnableVoiceOverLive(bool reset);
    void TerminateVoice();
    void AddSystemLinkVoiceUser(uint8_t user);
    bool VoiceInitialised() const { return m_voiceManager.m_Initialised; }
    bool VoiceThroughSpeakers() const { return true; }
    float VoiceThroughSpeakersVolume() const { return m_speakerVolume; }

    bool AppearOffline(uint8_t user) const { return user < 4 && m_appearOffline[user] != 0; }
    void SetAppearOffline(unsigned long user, bool on);
    bool FriendsAvailable(uint8_t user) const { return user < 4 && m_friendsAvailable[user] != 0; }

    const std::vector<sRecentPlayer>& RecentPlayerList() const { return m_recentPlayers; }
    void RecentPlayerListReset() { m_recentPlayers.clear(); }
    void RecentPlayerListAdd(const sRecentPlayer& player, bool privateSlot);
    void RecentPlayerListRemove(const sRecentPlayer& player);

    int32_t RegisterForArbitration2() override;
    bool RegisterSession(const MServerInfo& info);
    bool UnregisterSession(bool);
    bool AdvertiseSession(bool) { return IsSessionRegistered(); }
    bool IsSessionRegistered() const { return m_session.m_State >= 2 && m_session.m_State <= 4; }
    void WriteStatsMulti();
    bool SessionInfoAddPlayer(bool) { return false; }
    bool SessionInfoRemovePlayer(bool) { return false; }
    bool SessionInfoSetAverageRank(unsigned long) { return false; }
    bool Updated(bool) { return true; }

    // The multiplayer session's side, as the manager sees it: its network mode (0 none,
    // 1 server, 2 client) and its client network object, whose server list a LAN search reads.
    int32_t m_NetworkMode = 0;
    MNetworkClient* m_Client = nullptr;
    // The system manager's profile user.
    std::string m_ProfileName = "Player";
    uint64_t m_ProfileId = 0;

    bool m_voicePrivilege = false;
    bool m_sessionStarted = false;
    float m_sessionEndCountdown = -1.0f;
    std::vector<uint64_t> m_voiceFriends;
    float m_voiceFriendsTimer = 0.0f;
    bool m_initialised = false;
    bool m_searching = false;
    bool m_resultsProbed = false;
    bool m_searchById = false;
    bool m_searchWithoutQuery = false;
    std::vector<sUserInfo> m_onlineUsers;
    std::vector<sUserInfo> m_systemLinkUsers;
    sUserInfo m_silentLogonUser;
    std::vector<sRecentPlayer> m_recentPlayers;
    std::vector<sSessionInfo> m_sessions;
    COptiMatchQuery m_matchQuery;
    CFindSessionByIDQuery m_idQuery;
    int32_t m_lastError = 0;
    bool m_rebootRequired = false;
    bool m_updateRequired = false;
    CSession m_session;
    GGame* m_game = nullptr;

    CXHVVoiceManager m_voiceManager;
    float m_speakerVolume = 0.8f;
    uint8_t m_voiceEnabled[16] = {};
    std::string m_voiceMask[16];
    std::vector<std::string> m_voiceMaskNames;
    std::vector<uint64_t> m_remoteTalkers[16];
    uint8_t m_appearOffline[16] = {};
    uint8_t m_friendsAvailable[8] = {};

private:
    void ClearSessions();
    void BuildLanSessions();
    void CloseAllTasks();
    void SignInProfileUser();
};
