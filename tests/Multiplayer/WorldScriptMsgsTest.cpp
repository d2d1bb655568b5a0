// The countdown and movie-camera mirrors on the wire, and what a client does with them.
#include "MWorldScriptMsgs.h"
#include "MovCamInterpolator.h"
#include "MManageDialogsMsg.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "SGameEntity.h"
#include "TvLuaWorldAccess.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::FakeNetwork;
using nettest::Peer;

// Keeps what reaches a client's panels.
class MirrorPanels : public TvLuaWorldAccess
{
public:
    MirrorPanels() { SetTvLuaWorldAccess(this); }
    ~MirrorPanels() override { SetTvLuaWorldAccess(nullptr); }
    bool SetCountdown(const char* title, float value, float duration, const char* callback,
                      tScriptParamArray* params) override
    {
        calls.push_back(std::string("countdown ") + title + " " + std::to_string(value) + " " +
                        std::to_string(duration) + " [" + callback + "]" + (params != nullptr ? " params" : ""));
        delete params;
        return true;
    }
    bool HideCountdownFrame() override
    {
        calls.push_back("hide");
        return true;
    }
    bool MovCamHandTargeted(SGameEntity* target, bool follow, bool second) override
    {
        calls.push_back(std::string("targeted ") + (target != nullptr ? "unit" : "none") + (follow ? " 1" : " 0") +
                        (second ? "1" : "0"));
        return true;
    }
    bool MovCamAddInterpolator(MovCamInterpolator* i) override
    {
        calls.push_back("interpolator " + std::to_string(i->m_Type) + " " + std::to_string(i->m_From) + " " +
                        std::to_string(i->m_To) + " " + std::to_string(i->m_Delay) + " " +
                        std::to_string(i->m_Duration) + " " + std::to_string(i->m_Elapsed));
        delete i;
        return true;
    }
    bool StartClientDialog(const std::string& name, const std::vector<std::string>& messages) override
    {
        std::string line = "dialog " + name;
        for (const std::string& m : messages)
            line += " [" + m + "]";
        calls.push_back(line);
        return true;
    }
    bool MovCamTune(eMovCamTuning value, float a, float) override
    {
        calls.push_back("tune " + std::to_string(static_cast<int>(value)) + " " + std::to_string(a));
        return true;
    }
    std::vector<std::string> calls;
};

class WorldScriptMsgsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_SERVER);
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
    MirrorPanels panels;
};

TEST_F(WorldScriptMsgsTest, TheServerSendsEachMirrorInItsFixedLayout)
{
    Session().ServerSendCountdown("Go", 3.0f, 30.0f);
    Session().ServerSendCancelCountdown();
    Session().ServerSendMovCamHandModeTargeted(17, false, true);
    // A local id has no place in a 12-bit field: it goes as none.
    Session().ServerSendMovCamHandModeTargeted(4100, true, true);
    Session().ServerSendMovCamRefPosModePolar(5, 10.0f, 0.5f, -0.25f, false, 4.0f);
    Session().ServerSendMovCamRefPosModeRadius(6, 20.0f, true, 0.0f);
    Session().ServerSendMovCamPathWalkPathPointPropertyP(Orn::cVector3{1.0f, 2.0f, 3.0f}, 7.0f, false, 2.0f);
    Session().ServerSendMovCamAddInterpolator(8, 1.0f, 2.0f, 0.0f, 1.0f);
    Session().ServerSendMovCamSetDeviationFactor(0.75f);
    BitImage countdown;
    countdown.Put(44, 8).Put(0, 1);
    countdown.PutText("Go").PutFloat(3.0f).PutFloat(30.0f);
    const std::string kBits[] = {
        countdown.Text(),
        BitImage().Put(44, 8).Put(1, 1).Text(),
        BitImage().Put(45, 8).Put(17, 12).Put(0, 1).Put(1, 1).Text(),
        BitImage().Put(45, 8).Put(0, 12).Put(1, 1).Put(1, 1).Text(),
        BitImage().Put(46, 8).Put(5, 12).PutFloat(10.0f).PutFloat(0.5f).PutFloat(-0.25f).Put(0, 1).PutFloat(4.0f).Text(),
        BitImage().Put(47, 8).Put(6, 12).PutFloat(20.0f).Put(1, 1).PutFloat(0.0f).Text(),
        BitImage().Put(48, 8).PutFloat(1.0f).PutFloat(2.0f).PutFloat(3.0f).PutFloat(7.0f).Put(0, 1).PutFloat(2.0f).Text(),
        BitImage().Put(49, 8).Put(8, 8).PutFloat(1.0f).PutFloat(2.0f).PutFloat(0.0f).PutFloat(1.0f).Text(),
        BitImage().Put(50, 8).PutFloat(0.75f).Text(),
    };
    ASSERT_EQ(network->sent.size(), std::size(kBits));
    for (size_t i = 0; i < std::size(kBits); ++i)
    {
        EXPECT_EQ(network->sent[i].bits, kBits[i]) << i;
        EXPECT_EQ(network->sent[i].peer, nullptr) << "to every client";
    }
}

TEST_F(WorldScriptMsgsTest, ACountdownTitleIsCutAt255Characters)
{
    Session().ServerSendCountdown(std::string(300, 'a').c_str(), 0.0f, 1.0f);
    ASSERT_EQ(network->sent.size(), 1u);
    BitImage bits;
    bits.Put(44, 8).Put(0, 1);
    bits.PutText(std::string(255, 'a')).PutFloat(0.0f).PutFloat(1.0f);
    EXPECT_EQ(network->sent[0].bits, bits.Text());
}

TEST_F(WorldScriptMsgsTest, AClientRepeatsWhatItsServerSendsAndNothingFromOthers)
{
    nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    auto arrive = [&](MMultiMsg* m, int peer) { nettest::Arrive(Session(), m, Peer(peer)); };
    auto* countdown = new MCountdownMsg;
    countdown->mTitle = "Hold";
    countdown->mValue = 1.0f;
    countdown->mDuration = 60.0f;
    arrive(countdown, 0);
    auto* cancel = new MCountdownMsg;
    cancel->mCancel = true;
    arrive(cancel, 0);
    auto* targeted = new MMovCamHandModeTargetedMsg;
    targeted->mEntityId = 123;  // nobody
    targeted->mFollow = false;
    arrive(targeted, 0);
    auto* interpolator = new MMovCamAddInterpolatorMsg;
    interpolator->mTargetType = 8;
    interpolator->mTo = 2.0f;
    interpolator->mDuration = 1.0f;
    arrive(interpolator, 0);
    auto* deviation = new MMovCamSetDeviationFactorMsg;
    deviation->mFactor = 0.5f;
    arrive(deviation, 0);
    // Another client cannot speak for the server.
    auto* forged = new MCountdownMsg;
    forged->mTitle = "Forged";
    arrive(forged, 3);
    EXPECT_EQ(panels.calls, (std::vector<std::string>{
                                "countdown Hold 1.000000 60.000000 []",
                                "hide",
                                "targeted none 01",
                                "interpolator 8 0.000000 2.000000 0.000000 1.000000 0.000000",
                                "tune 2 0.500000",
                            }));
}

TEST_F(WorldScriptMsgsTest, AServerIgnoresMirrorsArrivingFromClients)
{
    auto* forged = new MCountdownMsg;
    forged->mTitle = "Forged";
    nettest::Arrive(Session(), forged, Peer(2));
    EXPECT_TRUE(panels.calls.empty());
}

// The definition of a script table, built in a scratch state.
std::string Definition(const std::string& name, const char* table)
{
    lua_State* L = luaL_newstate();
    const std::string chunk = std::string("return ") + table;
    std::string text = "load error";
    if (luaL_loadstring(L, chunk.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
        text = MManageDialogsMsg::BuildDefinition(name, L, -1);
    else
        text = lua_tostring(L, -1);
    lua_close(L);
    return text;
}

TEST_F(WorldScriptMsgsTest, ADialoguesDefinitionCarriesOnlyItsMessagesEscaped)
{
    EXPECT_EQ(Definition("Intro", "{priority = 3, sequence = {{message = 'm1', pause = 2}, {wait = 1}, {message = 7}}}"),
              "Dialogues = { [\"Intro\"]={[\"sequence\"]={{ [\"message\"]= \"m1\",},{ [\"message\"]= \"7\",},},},};");
    EXPECT_EQ(Definition("x", "5"), "Dialogues = { [\"x\"]={[\"sequence\"]={},},};");
    // Quotes, backslashes and text that would be script survive as text.
    const std::string tricky = "a\"b\\c\"}} os.exit() --";
    const std::string text = Definition("q\"", "{sequence = {{message = [[a\"b\\c\"}} os.exit() --]]}}}");
    std::string name;
    std::vector<std::string> messages;
    ASSERT_TRUE(MManageDialogsMsg::ParseDefinition(text, name, messages)) << text;
    EXPECT_EQ(name, "q\"");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], tricky);
}

TEST_F(WorldScriptMsgsTest, OnlyTheOneFormParses)
{
    const char* kBad[] = {
        "",
        "Dialogues = { [\"a\"]={[\"sequence\"]={},},}",
        "Dialogues = { [\"a\"]={[\"sequence\"]={},},}; os.exit()",
        "Dialogues = { [\"a\"]={[\"sequence\"]={{ [\"message\"]= \"x\"},},},};",
        "Dialogues = { [\"a]={[\"sequence\"]={},},};",
        "Dialogues = { [\"a\\q\"]={[\"sequence\"]={},},};",
        "X = { [\"a\"]={[\"sequence\"]={},},};",
    };
    for (const char* text : kBad)
    {
        std::string name;
        std::vector<std::string> messages;
        EXPECT_FALSE(MManageDialogsMsg::ParseDefinition(text, name, messages)) << text;
    }
}

TEST_F(WorldScriptMsgsTest, TheDialoguesMessageRoundTripsWithItsLongText)
{
    MManageDialogsMsg msg;
    msg.mName = "Intro";
    msg.mDefinition = Definition("Intro", "{sequence = {{message = 'one'}, {message = 'two'}}}");
    Session().SendMsgToAllClients(msg);
    ASSERT_EQ(network->sent.size(), 1u);
    BitImage bits;
    bits.Put(225, 8).PutText("Intro").Put(1, 2).Put(msg.mDefinition.size(), 16);
    for (char c : msg.mDefinition)
        bits.Put(static_cast<unsigned char>(c), 8);
    EXPECT_EQ(network->sent[0].bits, bits.Text());

    nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    auto* arrived = new MManageDialogsMsg;
    arrived->mName = "Intro";
    arrived->mDefinition = msg.mDefinition;
    nettest::Arrive(Session(), arrived, Peer(0));
    // A definition of another dialogue than the message names is refused.
    auto* other = new MManageDialogsMsg;
    other->mName = "Other";
    other->mDefinition = msg.mDefinition;
    nettest::Arrive(Session(), other, Peer(0));
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"dialog Intro [one] [two]"}));
}

} // namespace
