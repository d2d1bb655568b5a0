// The online session manager, the voice layer and the mute table on a platform without an
// online service: LAN searches, the fixed answers, error keys, recent players and mutes.

#include "NetTestSupport.h"

#include "MMutedManager.h"
#include "MNetworkClient.h"
#include "MPlayerVoiceDeviceChangeMsg.h"
#include "pcClientOnlineManagerXenon.h"

#include "System/InputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Manager = pcClientOnlineManagerXenon;

class ListClient : public MNetworkClient {
public:
    using MNetworkClient::MNetworkClient;
    float GetNetworkLatency(MPeerInfo*) override { return 0.0f; }
    int GetBufferOverflow(MPeerInfo*) override { return 0; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void CalcStatsInner() override {}
    void SendBufferToInner(MPeerInfo&, OutputBuffer&, MMsg::SendModeEnum) override {}
    bool InitInner() override { return true; }
    void StartEnumServersInner(const char*, int) override { ++m_Searches; }
    void StopEnumServersInner() override { ++m_Stops; }
    bool ServerEnumInfoCmp(MServerEnumInfo*, MServerEnumInfo*) override { return false; }
    const OrnSessionDescriptor* SessionDescriptor() const override { return nullptr; }
    void ForceConnectionLost() override {}
    bool ConnectToServerInner(MServerEnumInfo&) override { return true; }
    bool ConnectToServerInner(const OrnSessionDescriptor*) override { return true; }
    void DisconnectFromServerInner() override {}
    float NoAnswerTime(MPeerInfo*) override { return 0.0f; }
    int m_Searches = 0;
    int m_Stops = 0;
};

MServerEnumInfo* Server(const char* name, int8_t max, int8_t used, int8_t privateSlots, int8_t usedPrivate) {
    uint8_t info[136] = {};
    std::strncpy(reinterpret_cast<char*>(info), name, 36);
    info[39] = uint8_t(max), info[40] = uint8_t(used), info[41] = uint8_t(privateSlots),
    info[42] = uint8_t(usedPrivate);
    auto* e = new MServerEnumInfo;
    e->SetServerInfo(reinterpret_cast<const MServerInfo*>(info), 136);
    return e;
}

TEST(OnlineManager, OnlineSearchFailsWithTheUnknownErrorKey) {
    Manager m;
    m.SetOnlineState(OiClientOnlineManager::OS_ONLINE);
    ASSERT_TRUE(m.SilentLogon());
    EXPECT_FALSE(m.BeginMatchSearch(sMatchCriteria()));
    EXPECT_EQ(m.m_lastError, int32_t(0x8000FFFF));
    EXPECT_EQ(m.LastErrorDescription(), "live_err_unknown");
    EXPECT_FALSE(m.IsSearching());
    m.RequestReboot(true);
    EXPECT_EQ(m.LastErrorDescription(), "live_err_unknown");
    m.RequestReboot(false);
    EXPECT_EQ(m.LastErrorDescription(), "");
    // A search by id starts and never finishes; a second search is refused.
    sMatchCriteria byId;
    byId.m_ById = true;
    EXPECT_TRUE(m.BeginMatchSearch(byId));
    for (int i = 0; i < 10; ++i)
        m.Tick(0.05f);
    EXPECT_TRUE(m.IsSearching());
    EXPECT_FALSE(m.BeginMatchSearch(byId));
    EXPECT_TRUE(m.EndMatchSearch());
    EXPECT_FALSE(m.EndMatchSearch());
}

TEST(OnlineManager, ErrorKeys) {
    struct Case { uint32_t code; const char* key; };
    const Case kCases[] = {
        {0, ""}, {0x80151000u, "live_err_connection_lost"}, {0x80151004u, "live_err_connection_lost"},
        {0x80151001u, "live_err_cannot_access_service"}, {0x80151003u, "live_err_servers_too_busy"},
        {0x80151005u, "live_err_duplicate_logon"}, {0x80151006u, "live_err_invalid_user"},
        {0x80155100u, "live_err_invalid_session_id"}, {0x80155109u, "Session Match overflow"},
        {0x60192009u, "sys_link_no_cable_err"}, {0x80000008u, "live_err_unknown"}, {997, "live_err_unknown"},
    };
    Manager m;
    for (const Case& c : kCases) {
        m.m_lastError = int32_t(c.code);
        EXPECT_EQ(m.LastErrorDescription(), c.key) << std::hex << c.code;
    }
    m.m_updateRequired = true;
    m.m_lastError = int32_t(0x80151001u);
    EXPECT_EQ(m.LastErrorDescription(), "live_err_update_required");
}

TEST(OnlineManager, LanSearchListsServersWithAnOpenPublicSlot) {
    RecordingHandler handler;
    ListClient client(handler);
    Manager m;
    m.SetOnlineState(OiClientOnlineManager::OS_LAN);
    m.m_NetworkMode = 2;
    m.m_Client = &client;
    ASSERT_TRUE(m.BeginMatchSearch(sMatchCriteria()));
    EXPECT_EQ(client.m_Searches, 1);
    client.AddServerEnumInfo(Server("full", 4, 4, 0, 0));
    client.AddServerEnumInfo(Server("open", 8, 5, 2, 1));
    client.AddServerEnumInfo(Server("private only", 4, 2, 2, 0));
    client.AddServerEnumInfo(Server("second", 2, 1, 0, 0));
    client.ProcEnumServers();
    m.Tick(0.05f);
    ASSERT_EQ(m.Sessions().size(), 2u);
    EXPECT_EQ(m.Sessions()[0].m_Name, u"open");
    EXPECT_EQ(m.Sessions()[0].m_Index, 1);
    EXPECT_EQ(m.Sessions()[0].m_Players, 5);
    EXPECT_EQ(m.Sessions()[0].m_MaxPlayers, 8);
    EXPECT_EQ(m.Sessions()[0].m_Quality[1], 8192000);
    EXPECT_EQ(m.Sessions()[1].m_Index, 3);
    EXPECT_TRUE(m.EndMatchSearch());
    EXPECT_EQ(client.m_Stops, 1);
    EXPECT_EQ(m.Sessions().size(), 2u);  // the found sessions stay
}

TEST(OnlineManager, FixedAnswersOfTheAbsentService) {
    Manager m;
    m.SetOnlineState(OiClientOnlineManager::OS_ONLINE);
    uint8_t info[136] = {};
    EXPECT_TRUE(m.RegisterSession(*reinterpret_cast<const MServerInfo*>(info)));
    EXPECT_FALSE(m.IsSessionRegistered());
    EXPECT_FALSE(m.AdvertiseSession(true));
    EXPECT_FALSE(m.SessionInfoAddPlayer(false));
    EXPECT_FALSE(m.UpdateRequired());
    EXPECT_FALSE(m.RebootRequired());
    EXPECT_FALSE(m.InviteAccepted());
    EXPECT_TRUE(m.Users().empty());
    EXPECT_TRUE(m.GetLiveMute(5));
    EXPECT_TRUE(m.HasVoiceDevice());
    EXPECT_TRUE(m.Updated(false));
    EXPECT_EQ(m.RegisterForArbitration2(), 0);  // not ranked
    m.m_RankedMatch = true;
    EXPECT_EQ(m.RegisterForArbitration2(), int32_t(0x8000FFFF));  // no network object
    m.SetAppearOffline(7, true);
    m.SetAppearOffline(2, true);
    EXPECT_FALSE(m.AppearOffline(4));
    EXPECT_TRUE(m.AppearOffline(2));
}

TEST(OnlineManager, SignInAndSessionEndCountdown) {
    Manager m;
    m.SetOnlineState(OiClientOnlineManager::OS_ONLINE);
    m.m_ProfileName = "Admiral";
    EXPECT_FALSE(m.Logoff());
    ASSERT_TRUE(m.SilentLogon());
    ASSERT_EQ(m.LoggedOnUsers().size(), 1u);
    EXPECT_EQ(m.LoggedOnUsers()[0].m_Name, "Admiral");
    EXPECT_TRUE(m.IsSilentlyLoggedOn());
    EXPECT_TRUE(m.Users().empty());
    m.m_NetworkMode = 1;
    m.SessionStart();
    ASSERT_TRUE(m.m_sessionStarted);
    m.CheckSessionEnd(100.0f);  // countdown off
    EXPECT_TRUE(m.m_sessionStarted);
    m.WriteStatsMulti();
    EXPECT_FLOAT_EQ(m.m_sessionEndCountdown, 60.0f);
    m.CheckSessionEnd(59.5f);
    EXPECT_TRUE(m.m_sessionStarted);
    m.CheckSessionEnd(1.0f);
    EXPECT_FALSE(m.m_sessionStarted);
    EXPECT_TRUE(m.Logoff());
    EXPECT_FALSE(m.IsLoggedOn());
    // In LAN state the countdown stays off and no session starts.
    m.SetOnlineState(OiClientOnlineManager::OS_LAN);
    m.WriteStatsMulti();
    EXPECT_LT(m.m_sessionEndCountdown, 0.0f);
    m.SessionStart();
    EXPECT_FALSE(m.m_sessionStarted);
}

TEST(OnlineManager, RecentPlayersKeepTheFirstNameAndLeaveTheVoiceFriends) {
    Manager m;
    m.m_voiceFriends = {7, 9};
    m.RecentPlayerListAdd({7, "first"}, false);
    m.RecentPlayerListAdd({7, "renamed"}, false);
    m.RecentPlayerListAdd({0, "local"}, false);
    ASSERT_EQ(m.RecentPlayerList().size(), 2u);
    EXPECT_EQ(m.RecentPlayerList()[0].m_Name, "first");
    m.RecentPlayerListRemove({7, "whatever"});
    ASSERT_EQ(m.RecentPlayerList().size(), 1u);
    EXPECT_EQ(m.m_voiceFriends, std::vector<uint64_t>{9});
}

TEST(Voice, NeverInitialises) {
    Manager m;
    m.EnableVoiceOverSystemLink(true);
    EXPECT_FALSE(m.VoiceInitialised());
    m.EnableVoiceOverLive(true);
    EXPECT_FALSE(m.VoiceInitialised());
    EXPECT_FALSE(m._InitVoiceManager());
    EXPECT_FALSE(m.RegisterRemoteTalker(5));
    EXPECT_FALSE(m.IsRemoteTalking(5, 0));
    EXPECT_FALSE(m.SetVoiceMask("voice_mask_anonymous", 0));
    EXPECT_EQ(m.VoiceMask(0), "voice_mask_none");
    EXPECT_EQ(m.VoiceMasks().size(), 12u);
    EXPECT_FLOAT_EQ(m.VoiceThroughSpeakersVolume(), 0.8f);
    m.AddSystemLinkVoiceUser(1);
    m.AddSystemLinkVoiceUser(2);
    ASSERT_EQ(m.SystemLinkVoiceUsers().size(), 1u);
    EXPECT_EQ(m.SystemLinkVoiceUsers()[0].m_UserIndex, 1);

    CXHVVoiceManager device;
    struct Case { const char* name; int32_t answer; int32_t expected; };
    const Case kCases[] = {
        {"Initialize", device.Initialize(), int32_t(0x80000002u)},
        {"no profile", device.Initialize(false), 0},
        {"SetMute", device.SetMute(1, 0, true), int32_t(0x80000008u)},
        {"SetRemoteMute", device.SetRemoteMute(1, 0, true), int32_t(0x80000008u)},
        {"Unregister", device.UnregisterRemoteTalker(1), int32_t(0x80000008u)},
        {"Priority", device.SetRemoteTalkerPriority(1, 0, 1), int32_t(0x80000008u)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    EXPECT_FALSE(device.m_Initialised);
    uint32_t count = 99;
    EXPECT_EQ(device.GetVoiceData(nullptr, 400, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST(MMutedManager, MutesAreDirectionalAndUnknownUsersIgnored) {
    MMutedManager t;
    for (uint64_t id = 1; id <= 8; ++id)
        t.AddXUID(id * 100);
    t.AddXUID(900);  // a ninth user: no slot
    t.SetMuted(100, 200);
    t.SetMuted(900, 100);
    t.SetMuted(300, 300);
    struct Case { uint64_t a, b; bool isMuted, onGui; };
    const Case kCases[] = {
        {100, 200, true, true}, {200, 100, true, false}, {100, 300, false, false},
        {900, 100, false, false}, {100, 900, false, false}, {300, 300, false, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(t.IsMuted(c.a, c.b), c.isMuted) << c.a << "," << c.b;
        EXPECT_EQ(t.MutedOnGui(c.a, c.b), c.onGui) << c.a << "," << c.b;
    }
    // Adding again keeps the mutes; leaving and coming back clears them.
    t.AddXUID(100);
    EXPECT_TRUE(t.IsMuted(100, 200));
    t.RemoveXUID(100);
    t.AddXUID(100);
    EXPECT_FALSE(t.IsMuted(100, 200));
    t.SetMuted(100, 200);
    t.ClearMuted(100, 200);
    EXPECT_FALSE(t.IsMuted(200, 100));
}

TEST(MPlayerVoiceDeviceChangeMsg, RoundTripsItsFields) {
    MMultiMsg::ClearFactories();
    MMultiMsg::RegisterFactory(MMultiMsg::MT_VOICECHANGE, MPlayerVoiceDeviceChangeMsg::Create);
    uint8_t bytes[16] = {};
    OutputBuffer out(bytes, sizeof(bytes));
    MPlayerVoiceDeviceChangeMsg(0x0102030405060708ull, true).Send(out);
    EXPECT_EQ(out.GetBitsUsed(), 73u);
    EXPECT_EQ(bytes[0], 232);
    EXPECT_EQ(bytes[1], 0x08);
    InputBuffer in(bytes, out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    ASSERT_TRUE(back);
    auto* msg = static_cast<MPlayerVoiceDeviceChangeMsg*>(back.get());
    EXPECT_EQ(msg->m_OnlineId, 0x0102030405060708ull);
    EXPECT_TRUE(msg->m_HasVoice);
    EXPECT_EQ(msg->mSendMode, MMsg::SM_GUARANTEED);
    InputBuffer truncated(bytes, 8);
    EXPECT_EQ(MMultiMsg::Create(truncated), nullptr);
    MMultiMsg::ClearFactories();
}

} // namespace
