// The scene choice: the server's list and selection reach the clients, a client asks again when
// its names disagree, and scene names from a server stay plain file names.
#include "MSceneChoiceMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "SceneDef.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

std::vector<int> Types(const FakeNetwork& network)
{
    std::vector<int> types;
    for (const FakeNetwork::Sent& s : network.sent)
        types.push_back(s.type);
    return types;
}

class SceneChoiceTest : public ::testing::Test
{
protected:
    void Start(int mode, std::initializer_list<const char*> scenes)
    {
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_MULTIMENU;
        for (const char* name : scenes)
            game->AddScene(name, false, -1, nullptr);
        network = nettest::UseFakeNetwork(Session(), mode);
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    void Arrive(MMultiMsg* msg, int peer) { nettest::Arrive(Session(), msg, Peer(peer)); }
    static MSceneIdxMsg* Selected(int index, const char* name, uint64_t mask = 0)
    {
        auto* msg = new MSceneIdxMsg;
        msg->mIndex = static_cast<uint32_t>(index);
        msg->mName = name;
        msg->mContentMask = mask;
        return msg;
    }
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(SceneChoiceTest, MessagesHaveTheirFixedBitLayout)
{
    MMultiMsg::RegisterGameMsgs();
    MSceneNameMsg name;
    name.mIndex = -2;
    name.mName = "ab.scn";
    name.mDisplayName = "A";
    BitImage nameBits;
    nameBits.Put(8, 8).Put(static_cast<uint64_t>(-2) & 1023u, 10);
    nameBits.PutText("ab.scn").PutText("A");
    MSceneIdxMsg idx;
    idx.mIndex = 3;
    idx.mName = "x";
    idx.mContentMask = 1ull << 40;
    BitImage idxBits;
    idxBits.Put(9, 8).Put(3, 8);
    idxBits.PutText("x").Put(0, 32).Put(256, 32);
    MSubSceneMsg weather;
    weather.mId = "storm";
    weather.mWeatherSet = -1;
    BitImage weatherBits;
    weatherBits.Put(24, 8);
    weatherBits.PutText("storm").Put(0xffffffffu, 32);
    const std::pair<const MMultiMsg*, std::string> kCases[] = {
        {&name, nameBits.Text()},
        {&idx, idxBits.Text()},
        {&weather, weatherBits.Text()},
    };
    for (const auto& [msg, bits] : kCases)
    {
        EXPECT_EQ(BitsOf(*msg), bits) << MMultiMsg::TypeName(msg->GetType());
        EXPECT_EQ(nettest::RebuiltBits(*msg), bits) << MMultiMsg::TypeName(msg->GetType());
    }
    EXPECT_EQ(BitsOf(MSceneNamesRefreshMsg()), BitImage().Put(10, 8).Text());
}

TEST_F(SceneChoiceTest, AJoiningClientGetsEveryNameThenTheSelection)
{
    Start(MMultiPlayer::NM_SERVER, {"one.scn", "two.scn", "three.scn"});
    game->SelectScene(1);
    Session().m_SceneContentMask = 6;
    network->sent.clear();
    // A client that asks again gets the same.
    Arrive(new MSceneNamesRefreshMsg, 1);
    EXPECT_EQ(Types(*network), (std::vector<int>{8, 8, 8, 9}));
    for (const FakeNetwork::Sent& s : network->sent)
        EXPECT_EQ(s.peer, Peer(1));
    MSceneIdxMsg expected;
    expected.mIndex = 1;
    expected.mName = "two.scn";
    expected.mContentMask = 6;
    EXPECT_EQ(network->sent.back().bits, BitsOf(expected));

    network->sent.clear();
    Session().ServerSendSceneIdx();
    Session().ServerSendSubsceneID("dusk", 2);
    EXPECT_EQ(Types(*network), (std::vector<int>{9, 24}));
    EXPECT_EQ(network->sent[0].peer, nullptr) << "to every client";
}

TEST_F(SceneChoiceTest, AClientAddsOnlyUnknownAndPlainNames)
{
    Start(MMultiPlayer::NM_CLIENT, {"known.scn"});
    struct Case { const char* name; bool added; };
    const Case kCases[] = {
        {"known.scn", false}, {"new.scn", true},   {"../up.scn", false}, {"dir/x.scn", false},
        {"dir\\x.scn", false}, {"C:x.scn", false}, {"", false},          {"other.scn", true},
    };
    for (const Case& c : kCases)
    {
        const int before = game->GetSceneCount();
        auto* msg = new MSceneNameMsg;
        msg->mName = c.name;
        Arrive(msg, 0);
        EXPECT_EQ(game->GetSceneCount(), before + (c.added ? 1 : 0)) << c.name;
    }
    EXPECT_EQ(MMultiSceneNum, 2);
    EXPECT_EQ(Session().m_RefusedSceneNames, 5u);
    EXPECT_STREQ(game->GetSceneDef(1)->mPath.GetText(), "new.scn");
    EXPECT_STREQ(game->GetSceneDef(2)->mPath.GetText(), "other.scn");
}

TEST_F(SceneChoiceTest, AClientFollowsTheSelectionAndAsksAgainWhenNamesDisagree)
{
    Start(MMultiPlayer::NM_CLIENT, {"alpha.scn", "beta.scn"});
    Session().SetMyPlayerIndex(2);
    game->SelectScene(0);
    // The same scene in another letter case: still ready, the list valid.
    Arrive(Selected(0, "ALPHA.scn", 1ull << 40), 0);
    EXPECT_TRUE(network->sent.empty());
    EXPECT_TRUE(Session().m_SceneListValid);
    EXPECT_EQ(Session().m_SceneContentMask, 1ull << 40);

    Arrive(Selected(1, "beta.scn"), 0);
    EXPECT_EQ(game->GetCurrentSceneDef(), game->GetSceneDef(1));
    EXPECT_EQ(Types(*network), std::vector<int>{29}) << "another scene: not ready";
    EXPECT_TRUE(Session().m_SceneListValid);

    // The server's index names another scene here: ask for the list again.
    network->sent.clear();
    Arrive(Selected(1, "gamma.scn"), 0);
    EXPECT_EQ(Types(*network), (std::vector<int>{29, 10}));
    EXPECT_FALSE(Session().m_SceneListValid);
    // An index past the list selects the first scene.
    Arrive(Selected(7, "alpha.scn"), 0);
    EXPECT_EQ(game->GetCurrentSceneDef(), game->GetSceneDef(0));
    EXPECT_TRUE(Session().m_SceneListValid);

    auto* weather = new MSubSceneMsg;
    weather->mId = "storm";
    Arrive(weather, 0);
    EXPECT_EQ(game->m_SubSceneName, "storm");
    // The selection is the server's: the same messages from another peer do nothing.
    Arrive(Selected(1, "beta.scn"), 3);
    EXPECT_EQ(game->GetCurrentSceneDef(), game->GetSceneDef(0));
}

} // namespace
