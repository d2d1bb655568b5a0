#include "pcClientOnlineManagerXenon.h"

#include "MNetworkClient.h"
#include "OrnSessionDescriptor.h"
#include "cNetworkSocketCallsX.h"
#include "cNetworkConsole.h"

#include <algorithm>
#include <cstring>

namespace
{

int32_t ReadOnlineLE32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

uint64_t ReadOnlineLE64(const uint8_t* p)
{
    return uint64_t(uint32_t(ReadOnlineLE32(p))) | (uint64_t(uint32_t(ReadOnlineLE32(p + 4))) << 32);
}

} // namespace

pcClientOnlineManagerXenon::pcClientOnlineManagerXenon()
{
    m_voiceMaskNames = {"voice_mask_none",   "voice_mask_anonymous", "player_anvil",  "player_breaker",
                        "player_cinder",     "player_drift",         "player_ember",  "player_flint",
                        "player_gale",       "player_harbor",        "player_iron",   "player_jetty"};
    for (int i = 0; i < 4; ++i)
        m_voiceMask[i] = "voice_mask_none";
}

pcClientOnlineManagerXenon::~pcClientOnlineManagerXenon()
{
    if (m_initialised)
        CloseAllTasks();
    ClearSessions();
}

bool pcClientOnlineManagerXenon::Initialise(GGame* game)
{
    m_voiceFriends.clear();
    m_voiceFriendsTimer = 0.0f;
    m_game = game;
    m_rebootRequired = false;
    std::memset(m_friendsAvailable, 0, sizeof(m_friendsAvailable));
    m_initialised = true;
    return true;
}

bool pcClientOnlineManagerXenon::Terminate()
{
    if (!m_initialised)
    {
        m_game = nullptr;
        return false;
    }
    CloseAllTasks();
    m_initialised = false;
    m_game = nullptr;
    return true;
}

bool pcClientOnlineManagerXenon::EthernetAvailable() const
{
    // The same local check as the console network: an up interface or the forcing setting.
    return cNetworkConsole::sSettings.m_ReachabilityForced || cNetworkSocketCallsX::Default().HasUpInterface();
}

void pcClientOnlineManagerXenon::Tick(float)
{
    const bool lan = IsLAN();
    // No online query ever progresses here; a LAN search follows the client's server list.
    if (m_searching && lan && m_NetworkMode == 2)
        BuildLanSessions();
}

bool pcClientOnlineManagerXenon::StartLogonProcedure(const sUserInfo&)
{
    return Logon();
}

bool pcClientOnlineManagerXenon::Logon()
{
    if (m_voiceManager.m_Initialised)
        m_voiceManager.Shutdown();
    m_systemLinkUsers.clear();
    return true;
}

bool pcClientOnlineManagerXenon::Logoff()
{
    if (!IsLoggedOn())
        return false;
    CloseAllTasks();
    return true;
}

bool pcClientOnlineManagerXenon::SilentLogon()
{
    CloseAllTasks();
    m_silentLogonUser = sUserInfo();
    SignInProfileUser();
    return true;
}

void pcClientOnlineManagerXenon::SignInProfileUser()
{
    sUserInfo user;
    user.m_Name = m_ProfileName;
    user.m_OnlineId = m_ProfileId;
    m_onlineUsers.push_back(user);
}

void pcClientOnlineManagerXenon::SessionStart()
{
    SessionEnd();
    if (m_NetworkMode == 0 || IsLAN())
        return;
    m_sessionStarted = true;
    m_sessionEndCountdown = -1.0f;
}

void pcClientOnlineManagerXenon::SessionEnd()
{
    if (!m_sessionStarted)
        return;
    m_sessionStarted = false;
}

void pcClientOnlineManagerXenon::CheckSessionEnd(float dt)
{
    if (!m_sessionStarted || m_sessionEndCountdown < 0.0f)
        return;
    m_sessionEndCountdown -= dt;
    if (m_sessionEndCountdown < 0.0f)
        SessionEnd();
}

void pcClientOnlineManagerXenon::RequestReboot(bool reboot)
{
    if (reboot)
        return;
    m_rebootRequired = false;
    m_lastError = 0;
}

std::string pcClientOnlineManagerXenon::LastErrorDescription() const
{
    if (m_lastError == 0)
        return "";
    if (m_updateRequired)
        return "live_err_update_required";
    switch (static_cast<uint32_t>(m_lastError))
    {
    case 0x80151000u:
    case 0x80151004u:
        return "live_err_connection_lost";
    case 0x80151001u:
        return "live_err_cannot_access_service";
    case 0x80151003u:
        return "live_err_servers_too_busy";
    case 0x80151005u:
        return "live_err_duplicate_logon";
    case 0x80151006u:
        return "live_err_invalid_user";
    case 0x80155100u:
        return "live_err_invalid_session_id";
    case 0x80155109u:
        return "Session Match overflow";
    case 0x60192009u:
        return "sys_link_no_cable_err";
    default:
        return "live_err_unknown";
    }
}

void pcClientOnlineManagerXenon::ClearSessions()
{
    for (sSessionInfo& s : m_sessions)
        delete s.m_Descriptor;
    m_sessions.clear();
}

void pcClientOnlineManagerXenon::BuildLanSessions()
{
    ClearSessions();
    if (m_Client == nullptr)
        return;
    int index = 0;
    for (const MServerEnumInfo* entry : m_Client->m_ServerList)
    {
        const int position = index++;
        if (entry->m_ServerInfo.size() != MServerEnumInfo::kServerInfoSize)
            continue;
        const uint8_t* b = entry->m_ServerInfo.data();
        const int maxPlayers = static_cast<int8_t>(b[39]);
        const int used = static_cast<int8_t>(b[40]);
        const int privateSlots = static_cast<int8_t>(b[41]);
        const int usedPrivate = static_cast<int8_t>(b[42]);
        if ((maxPlayers - privateSlots) - (used - usedPrivate) <= 0)
            continue;
        sSessionInfo s;
        s.m_Index = static_cast<uint8_t>(position);
        for (int i = 0; i < 37 && b[i] != 0 && s.m_Name.size() < 49; ++i)
            s.m_Name.push_back(static_cast<char16_t>(b[i]));
        s.m_MapId = static_cast<int8_t>(b[37]);
        s.m_Players = used;
        s.m_MaxPlayers = maxPlayers;
        s.m_Quality[0] = s.m_Quality[1] = 8192000;
        s.m_Options[0] = b[45];
        s.m_Options[1] = b[44];
        for (int i = 0; i < 14; ++i)
            s.m_Settings[i] = ReadOnlineLE32(b + 48 + 4 * i);
        s.m_Pairs[0] = ReadOnlineLE64(b + 112);
        s.m_Pairs[1] = ReadOnlineLE64(b + 120);
        s.m_Pairs[2] = ReadOnlineLE64(b + 128);
        m_sessions.push_back(s);
    }
}

bool pcClientOnlineManagerXenon::BeginMatchSearch(const sMatchCriteria& criteria)
{
    if (m_searching)
        return false;
    m_resultsProbed = false;
    ClearSessions();
    if (!IsLoggedOn() || IsLAN())
    {
        if (m_Client != nullptr)
            m_Client->StartEnumServers(nullptr, 0);
        m_searching = true;
        return true;
    }
    int32_t result = 0;
    if (criteria.m_ById)
    {
        m_searchById = true;
        m_searchWithoutQuery = false;
        result = m_idQuery.Query(criteria.m_SessionId);
    }
    else if (criteria.m_NoQuery)
    {
        m_searchById = false;
        m_searchWithoutQuery = true;
    }
    else
    {
        m_searchById = false;
        m_searchWithoutQuery = false;
        result = m_matchQuery.Query(criteria.m_Filters, uint64_t(uint32_t(criteria.m_Plain[1])),
                                    uint64_t(uint32_t(criteria.m_Plain[0])),
                                    criteria.m_HasSecond ? uint64_t(uint32_t(criteria.m_Second)) : kAnyValue,
                                    criteria.m_HasFirst ? uint64_t(uint32_t(criteria.m_First)) : kAnyValue, kAnyValue);
    }
    if (result < 0)
    {
        m_lastError = result;
        m_rebootRequired = false;
        return false;
    }
    m_searching = true;
    return true;
}

bool pcClientOnlineManagerXenon::EndMatchSearch()
{
    if (!m_searching)
        return false;
    if (IsLAN())
    {
        if (m_Client != nullptr)
            m_Client->StopEnumServers();
    }
    else
    {
        m_idQuery.Cancel();
        m_matchQuery.Cancel();
    }
    m_searching = false;
    return true;
}

void pcClientOnlineManagerXenon::CloseAllTasks()
{
    if (m_searching)
        EndMatchSearch();
    if (m_session.m_State == 2 || m_session.m_State == 4)
        UnregisterSession(false);
    m_onlineUsers.clear();
    m_systemLinkUsers.clear();
    ClearSessions();
}

bool pcClientOnlineManagerXenon::_InitVoiceManager()
{
    if (m_voiceManager.m_Initialised)
        m_voiceManager.Shutdown();
    return m_voiceManager.Initialize() == 0 && m_voiceManager.m_Initialised;
}

bool pcClientOnlineManagerXenon::RegisterRemoteTalker(uint64_t id)
{
    if (!m_voiceManager.m_Initialised)
        return false;
    m_voiceManager.RegisterRemoteTalker(id);
    return true;
}

int32_t pcClientOnlineManagerXenon::UnregisterRemoteTalker(uint64_t id)
{
    return m_voiceManager.m_Initialised ? m_voiceManager.UnregisterRemoteTalker(id) : 0;
}

bool pcClientOnlineManagerXenon::IsRemoteTalking(uint64_t id, uint8_t user) const
{
    return m_voiceManager.m_Initialised && m_voiceManager.IsTalking(id, user) != 0;
}

bool pcClientOnlineManagerXenon::SetVoiceMask(const std::string& name, uint8_t user)
{
    if (m_voiceManager.m_Initialised && user < 16 &&
        std::find(m_voiceMaskNames.begin(), m_voiceMaskNames.end(), name) != m_voiceMaskNames.end())
        m_voiceMask[user] = name;
    return false;
}

std::string pcClientOnlineManagerXenon::VoiceMask(uint8_t user) const
{
    return user < 16 ? m_voiceMask[user] : std::string();
}

void pcClientOnlineManagerXenon::EnableVoiceOverSystemLink(bool reset)
{
    if (reset)
    {
        if (m_voiceManager.m_Initialised)
            m_voiceManager.Shutdown();
        m_systemLinkUsers.clear();
        for (int i = 0; i < 4; ++i)
        {
            m_remoteTalkers[i].clear();
            m_voiceEnabled[i] = 1;
        }
    }
    if (!m_voiceManager.m_Initialised)
        m_voiceManager.Initialize();
}

void pcClientOnlineManagerXenon::EnableVoiceOverLive(bool reset)
{
    if (reset)
    {
        if (m_voiceManager.m_Initialised)
            m_voiceManager.Shutdown();
        for (int i = 0; i < 16; ++i)
        {
            m_remoteTalkers[i].clear();
            m_voiceEnabled[i] = 1;
        }
    }
    if (!m_voiceManager.m_Initialised)
        m_voiceManager.Initialize();
}

void pcClientOnlineManagerXenon::TerminateVoice()
{
    if (m_voiceManager.m_Initialised)
        m_voiceManager.Shutdown();
}

void pcClientOnlineManagerXenon::AddSystemLinkVoiceUser(uint8_t user)
{
    if (!m_systemLinkUsers.empty() || user >= 16)
        return;
    m_voiceEnabled[user] = 1;
    sUserInfo record;
    record.m_Name = m_ProfileName;
    record.m_UserIndex = user;
    m_systemLinkUsers.push_back(record);
}

void pcClientOnlineManagerXenon::SetAppearOffline(unsigned long user, bool on)
{
    if (user < 4)
        m_appearOffline[user] = on ? 1 : 0;
}

void pcClientOnlineManagerXenon::RecentPlayerListAdd(const sRecentPlayer& player, bool)
{
    const bool present = std::any_of(m_recentPlayers.begin(), m_recentPlayers.end(),
                                     [&](const sRecentPlayer& p) { return p.m_OnlineId == player.m_OnlineId; });
    if (!present)
        m_recentPlayers.push_back(player);
}

void pcClientOnlineManagerXenon::RecentPlayerListRemove(const sRecentPlayer& player)
{
    m_recentPlayers.erase(std::remove_if(m_recentPlayers.begin(), m_recentPlayers.end(),
                                         [&](const sRecentPlayer& p) { return p.m_OnlineId == player.m_OnlineId; }),
                          m_recentPlayers.end());
    m_voiceFriends.erase(std::remove(m_voiceFriends.begin(), m_voiceFriends.end(), player.m_OnlineId),
                         m_voiceFriends.end());
}

int32_t pcClientOnlineManagerXenon::RegisterForArbitration2()
{
    if (IsLAN() || !m_RankedMatch)
        return 0;
    if (m_NetworkMode == 1)
        return m_session.RegisterForArbitration();
    if (m_NetworkMode == 2)
        return 0;
    return kUnexpected;
}

bool pcClientOnlineManagerXenon::RegisterSession(const MServerInfo& info)
{
    if (m_session.m_State == 2 || m_session.m_State == 4)
        UnregisterSession(false);
    m_session.FillWith(info);
    const int32_t result = m_session.Create();
    if (result < 0)
    {
        m_session.Reset();
        m_lastError = result;
        m_rebootRequired = false;
    }
    m_voiceManager.m_Changed = true;
    return result >= 0;
}

bool pcClientOnlineManagerXenon::UnregisterSession(bool)
{
    if (m_sessionStarted)
        SessionEnd();
    m_session.Delete();
    return true;
}

void pcClientOnlineManagerXenon::WriteStatsMulti()
{
    m_sessionEndCountdown = -1.0f;
    if (IsLAN())
        return;
    m_sessionEndCountdown = 60.0f;
    CollectPlayerScores();
    // No service session handle exists here: nothing is written.
}
