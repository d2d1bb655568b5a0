// Message maps, radio messages and listeners from scripts, over a recording warning centre and
// a server session whose sends are recorded.
#include "../Multiplayer/NetTestSupport.h"
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "MScriptSentMsgs.h"
#include "TvLuaMessaging.h"

#include <lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::string UnitName(const SGameEntity* e)
{
    return e != nullptr ? e->mName.GetText() : "-";
}

// Records the calls as text; keeps listeners by kind and name (ignoring case) with the callback
// their description names.
class RecordingMessaging : public TvLuaMessaging
{
public:
    void LoadMessageMap(const std::string& name, int index) override { Add("Load " + name + " " + std::to_string(index)); }
    void UnloadMessageMap(const std::string& name, int index) override
    {
        Add("Unload " + name + " " + std::to_string(index));
    }
    void SetMessagesDisabled(bool disabled) override { Add(disabled ? "Disable" : "Enable"); }
    void ClearWaitingQueue() override { Add("Clear"); }
    void SetUnitSilenced(SGameEntity* unit, bool silenced) override
    {
        Add((silenced ? "Silence " : "Unsilence ") + UnitName(unit));
    }
    void AddLuaListener(const std::string& kind, const std::string& name, lua_State* L, int index) override
    {
        lua_getfield(L, index, "callback");
        listeners[kind][Lower(name)] = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
    }
    void RemoveLuaListener(const std::string& kind, const std::string& name) override
    {
        listeners[kind].erase(Lower(name));
    }
    bool IsLuaListenerActive(const std::string& kind, const std::string& name) override
    {
        return listeners[kind].count(Lower(name)) != 0;
    }
    void DisplayMessage(const std::vector<std::string>& names, SGameEntity* u1, SGameEntity* u2) override
    {
        Add("Display " + Join(names) + " " + UnitName(u1) + " " + UnitName(u2));
    }
    void OverrideMessage(const std::vector<std::string>& names, SGameEntity* u1, SGameEntity* u2) override
    {
        Add("Override " + Join(names) + " " + UnitName(u1) + " " + UnitName(u2));
    }

    std::string Take()
    {
        std::string all;
        for (const std::string& c : calls)
            all += (all.empty() ? "" : "; ") + c;
        calls.clear();
        return all;
    }

    std::vector<std::string> calls;
    std::map<std::string, std::map<std::string, std::string>> listeners;

private:
    void Add(const std::string& call) { calls.push_back(call); }
    static std::string Lower(std::string s)
    {
        for (char& ch : s)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        return s;
    }
    static std::string Join(const std::vector<std::string>& names)
    {
        std::string all = "[";
        for (const std::string& n : names)
            all += (all.size() > 1 ? "," : "") + n;
        return all + "]";
    }
};

class MessageFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        game->SetMyPlayerSlotIndex(0);
        StartHost(nullptr);
        M::ClearFactories();
        M::RegisterGameMsgs();
        TvLuaMessaging::Set(&centre);
        ship = Make(ET_VEHICLE, ET_VEHICLE, "Ship");
        plane = Make(ET_VEHICLE, ET_VEHICLE, "Plane");
        ASSERT_EQ(Run("ship = " + Key(ship) + " plane = " + Key(plane)), "");
    }
    void TearDown() override
    {
        TvLuaMessaging::Set(nullptr);
        game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
        game.reset();
        M::ClearFactories();
        ScriptFixture::TearDown();
    }
    using M = MMultiMsg;
    std::string Calls(const std::string& call)
    {
        const std::string error = Run(call);
        return error.empty() ? centre.Take() : "error: " + error;
    }
    nettest::FakeNetwork* Server() { return nettest::UseFakeNetwork(game->m_MultiPlayer, MMultiPlayer::NM_SERVER); }

    std::unique_ptr<GGame> game;
    RecordingMessaging centre;
    scripttest::ScriptLogCapture capture;
    scripttest::NamedEntity* ship = nullptr;
    scripttest::NamedEntity* plane = nullptr;
};

TEST_F(MessageFunctionsTest, MessageMapsLoadHereAndOnAServersClients)
{
    EXPECT_EQ(Calls("LoadMessageMap('Midway', 2) UnloadMessageMap('Midway', '3')"), "Load Midway 2; Unload Midway 3");
    nettest::FakeNetwork* net = Server();
    EXPECT_EQ(Calls("LoadMessageMap('Midway', 258)"), "Load Midway 258");
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, M::MT_MANAGE_MESSAGES);
    EXPECT_EQ(net->sent[0].peer, nullptr);  // every client
    // The index travels in 8 bits: 258 reaches the clients as 2.
    EXPECT_EQ(net->sent[0].bits, nettest::BitsOf(MManageMessagesMsg("Midway", 2, MManageMessagesMsg::kLoad)));
    // Without a provider here the clients still get it; the call is logged.
    TvLuaMessaging::Set(nullptr);
    EXPECT_EQ(Run("UnloadMessageMap('Midway', 2)"), "");
    ASSERT_EQ(net->sent.size(), 2u);
    EXPECT_EQ(net->sent[1].bits, nettest::BitsOf(MManageMessagesMsg("Midway", 2, MManageMessagesMsg::kUnload)));
    EXPECT_NE(capture.Last().find("UnloadMessageMap failed: not available"), std::string::npos);
    // A missing name is logged, nothing loaded or sent.
    TvLuaMessaging::Set(&centre);
    EXPECT_EQ(Calls("LoadMessageMap(nil, 1)"), "");
    EXPECT_EQ(net->sent.size(), 2u);
}

TEST_F(MessageFunctionsTest, EnableMessagesGloballyOrPerUnit)
{
    struct Case { const char* call; const char* calls; };
    const Case kCases[] = {
        {"EnableMessages()", "Enable"},
        {"EnableMessages(false)", "Disable; Clear"},
        {"EnableMessages(true)", "Enable"},
        {"EnableMessages(ship, false)", "Silence Ship"},
        {"EnableMessages(ship, true)", "Unsilence Ship"},
        {"EnableMessages(5, false)", "Disable; Clear"},
        {"EnableMessages({}, false)", "Disable; Clear"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Calls(c.call), c.calls) << c.call;
}

TEST_F(MessageFunctionsTest, ListenersByKindAndNameIgnoringCase)
{
    ASSERT_EQ(Run("AddListener('kill', 'Watch', {callback = 'First'}) AddListener('kill', 'WATCH', {callback = 'Second'})"), "");
    ASSERT_EQ(centre.listeners["kill"].size(), 1u);
    EXPECT_EQ(centre.listeners["kill"]["watch"], "Second");
    EXPECT_EQ(Eval("IsListenerActive('kill', 'watch')"), "true");
    EXPECT_EQ(Eval("IsListenerActive('hit', 'watch')"), "false");
    ASSERT_EQ(Run("RemoveListener('kill', 'Watch')"), "");
    EXPECT_EQ(Eval("IsListenerActive('kill', 'Watch')"), "false");
    // A description that is no table raises; a missing name is logged and answers false.
    EXPECT_NE(Run("AddListener('kill', 'x', 5)").find("AddListener failed:"), std::string::npos);
    EXPECT_EQ(Eval("IsListenerActive('kill')"), "false");
    EXPECT_NE(capture.Last().find("IsListenerActive failed:"), std::string::npos);
}

TEST_F(MessageFunctionsTest, DisplayMessageCountsUnitsOverAllArguments)
{
    struct Case { const char* call; const char* calls; };
    const Case kCases[] = {
        {"DisplayMessage('a', ship)", "Display [a] - -"},
        {"DisplayMessage('a', ship, plane)", "Display [a] Ship -"},
        {"DisplayMessage(0, 'a', ship, plane)", "Display [a] Ship Plane"},
        {"DisplayMessage(0, {'a', 'b'})", "Display [a,b] - -"},
        {"DisplayMessage(7)", ""},                             // slot 7, nothing to say
        {"DisplayMessage(0.5, 'a')", "Display [] - -"},        // 0.5 is no slot
        {"DisplayMessage('a', nil, nil)", "Display [a] - -"},
        {"DisplayMessage(3, 'a')", ""},                        // nobody in slot 3
        {"DisplayMessage(12, 'a')", ""},
        {"DisplayMessage(1e30, 'a')", ""},
        {"OverrideMessage()", "Override [] - -"},
        {"OverrideMessage({'x', 'y'}, ship, plane)", "Override [x,y] Ship Plane"},
        {"OverrideMessage(5)", "Override [] - -"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Calls(c.call), c.calls) << c.call;
    EXPECT_NE(Run("DisplayMessage(0, 'a', ship, 5)").find("DisplayMessage failed:"), std::string::npos);
}

TEST_F(MessageFunctionsTest, ARemotePlayerHearsTheFirstNameOnly)
{
    nettest::FakeNetwork* net = Server();
    struct Slot { int slot; bool computer; bool enabled; bool peer; };
    const Slot kSlots[] = {{3, false, false, true}, {4, true, false, true}, {5, true, true, true}, {6, false, false, false}};
    for (const Slot& s : kSlots)
    {
        MPlayerInfo& p = game->m_SlotRecords[s.slot];
        p.m_InUse = true;
        p.m_SlotDefault = s.computer;
        p.m_AIEnabled = s.enabled;
        p.m_Peer = s.peer ? nettest::Peer(s.slot) : nullptr;
        game->m_SlotTable[s.slot] = &p;
    }
    struct Case { const char* call; MPeerInfo* to; };
    const Case kCases[] = {
        {"DisplayMessage(3, {'a', 'b'}, ship, plane)", nettest::Peer(3)},
        {"DisplayMessage(4, 'a')", nullptr},  // a computer player that is off
        {"DisplayMessage(5, 'c')", nettest::Peer(5)},
        {"DisplayMessage(6, 'a')", nullptr},  // not connected
        {"DisplayMessage(3, {})", nullptr},   // nothing to say
    };
    for (const Case& c : kCases)
    {
        net->sent.clear();
        EXPECT_EQ(Calls(c.call), "") << c.call;
        ASSERT_EQ(net->sent.size(), c.to != nullptr ? 1u : 0u) << c.call;
        if (c.to == nullptr)
            continue;
        EXPECT_EQ(net->sent[0].peer, c.to) << c.call;
        EXPECT_EQ(net->sent[0].type, M::MT_VOICEOVER) << c.call;
    }
    net->sent.clear();
    ASSERT_EQ(Run("DisplayMessage(3, {'a', 'b'})"), "");
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].bits, nettest::BitsOf(WarningManager::MVoiceOverMsg("a")));
}

} // namespace
