// What the parties know of a networked entity: the server tells each party's players their
// level, the enemy's higher level is held for 30 seconds, visibility follows the parent, and
// the health colour blends red, yellow and green.
#include "MNetEntity.h"

#include "GGame.h"
#include "MNetEntityMsgs.h"
#include "NetTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;
using nettest::TestEntity;
using L = MReconDataParty::Levels;

class ReconBookkeepingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeSum = 100.0f;
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(game->m_MultiPlayer, MMultiPlayer::NM_SERVER);
        const int parties[] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i)
        {
            MPlayerInfo* p = game->m_MultiPlayer.GetPlayer(i);
            p->m_InUse = true;
            p->m_Peer = Peer(i);
            p->m_Party = parties[i];
            p->m_NetworkPlayer = i == 1 || i == 2;
        }
        game->m_MultiPlayer.SetMyPlayerIndex(0);
    }
    void TearDown() override
    {
        // Children go before their parents.
        while (!entities.empty())
            entities.pop_back();
        SEntity::mCreatedEntityPtrList.clear();
        game.reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    TestEntity* Make(int party)
    {
        entities.push_back(std::make_unique<TestEntity>());
        TestEntity* e = entities.back().get();
        e->mParty = static_cast<SEntity::_Party>(party);
        return e;
    }
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
    std::vector<std::unique_ptr<TestEntity>> entities;
};

TEST_F(ReconBookkeepingTest, TheServerTellsEachPartysNetworkPlayersTheirLevel)
{
    TestEntity* e = Make(0);
    e->GetParty(1)->SetReconLevel(L::LEVEL_IDENTIFIED, e);
    ASSERT_EQ(network->sent.size(), 1u) << "player 1 only: player 3 plays here, player 2 is of the other party";
    EXPECT_EQ(network->sent[0].type, MMultiMsg::MT_RECONLEVEL);
    EXPECT_EQ(network->sent[0].peer, Peer(1));
    // The local player's party: the target visibility follows the level.
    e->GetParty(0)->SetReconLevel(L::LEVEL_IDENTIFIED, e);
    EXPECT_EQ(e->mTargetPlayerVisibility, 1.0f);
    e->GetParty(0)->SetReconLevel(L::LEVEL_SPOTTED, e);
    EXPECT_EQ(e->mTargetPlayerVisibility, 0.0f);
}

TEST_F(ReconBookkeepingTest, TheEnemysHigherLevelIsHeldForThirtySeconds)
{
    TestEntity* e = Make(0);
    e->GetParty(1)->SetReconLevel(L::LEVEL_FULL, e);
    TvExtrapolated::CalcTimeSum = 110.0f;
    e->GetParty(1)->SetReconLevel(L::LEVEL_SPOTTED, e);
    struct Case { float now; int level; };
    const Case kCases[] = {{110.0f, 3}, {139.9f, 3}, {140.0f, 1}, {200.0f, 1}};
    for (const Case& c : kCases)
    {
        TvExtrapolated::CalcTimeSum = c.now;
        EXPECT_EQ(e->GetEnemyReconProlongHackLevel(), c.level) << c.now;
    }
    // A neutral entity keeps no enemy hold.
    TestEntity* neutral = Make(2);
    neutral->GetParty(1)->SetReconLevel(L::LEVEL_FULL, neutral);
    neutral->GetParty(1)->SetReconLevel(L::LEVEL_NONE, neutral);
    EXPECT_EQ(neutral->mEnemyReconProlongLevel, 0);
}

TEST_F(ReconBookkeepingTest, VisibilityFollowsTheParentUnlessForced)
{
    TestEntity* parent = Make(0);
    TestEntity* child = Make(0);
    child->SetHierarchy(parent, nullptr, Orn::cMatrix4x4::Identity());
    parent->mLocalPlayerVisibility = 0.25f;
    parent->mTargetPlayerVisibility = 0.5f;
    child->SetParentLocalAndTargetPlayerVisibility(0.9f);
    EXPECT_EQ(child->mLocalPlayerVisibility, 0.25f);
    EXPECT_EQ(child->mTargetPlayerVisibility, 0.5f);
    parent->mVisibilityForced = true;
    child->SetParentLocalAndTargetPlayerVisibility(0.9f);
    EXPECT_EQ(child->mLocalPlayerVisibility, 1.0f);
    EXPECT_EQ(child->mTargetPlayerVisibility, 1.0f);
    parent->SetParentLocalAndTargetPlayerVisibility(0.7f);
    EXPECT_EQ(parent->mLocalPlayerVisibility, 0.7f) << "no parent: the given value";
}

TEST_F(ReconBookkeepingTest, HealthColoursBlendRedYellowGreen)
{
    struct Case { float f; float r, g, b; };
    const Case kCases[] = {
        {0.0f, 215, 43, 43},   {0.5f, 253, 240, 32},     {1.0f, 100, 232, 37},
        {0.75f, 176.5f, 236, 34.5f}, {0.25f, 234, 141.5f, 37.5f}, {NAN, 215, 43, 43},
    };
    for (const Case& c : kCases)
    {
        const Orn::cColRGBAf col = MNetEntity::GetHPPercentageColor(c.f);
        EXPECT_NEAR(col.r * 255.0f, c.r, 1e-3f) << c.f;
        EXPECT_NEAR(col.g * 255.0f, c.g, 1e-3f) << c.f;
        EXPECT_NEAR(col.b * 255.0f, c.b, 1e-3f) << c.f;
        EXPECT_FLOAT_EQ(col.a, 1.0f) << c.f;
    }
}

} // namespace
