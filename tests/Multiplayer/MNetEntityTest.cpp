#include "MNetEntity.h"

#include "NetTestSupport.h"

#include "GGame.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using nettest::TestEntity;

class MNetEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 0;
    }
    void TearDown() override
    {
        entities.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 0;
    }
    TestEntity* Make(uint16_t id = 0, EntityTypes type = ET_NETENTITY)
    {
        entities.push_back(std::make_unique<TestEntity>(id, type));
        return entities.back().get();
    }
    std::vector<std::unique_ptr<TestEntity>> entities;
};

TEST_F(MNetEntityTest, ConstructorGivesTheDocumentedDefaults)
{
    const TestEntity* e = Make();
    EXPECT_EQ(e->mType, ET_NETENTITY);
    EXPECT_EQ(e->mLastHitCategory, 19);
    EXPECT_EQ(e->mLastHitParty, 2);
    EXPECT_EQ(e->mLastBantoPlayerIndex, -1);
    EXPECT_EQ(e->mSingleAttacker, -1);
    EXPECT_EQ(e->mSyncCapUntilTick, -1);
    EXPECT_EQ(e->mPowerupPlayer, -1);
    EXPECT_FLOAT_EQ(e->mLastHitTime, -1e10f);
    EXPECT_TRUE(e->mPlayerData.empty());
    EXPECT_NE(e->mId, 0);
    for (int party = 0; party < 3; ++party)
        EXPECT_EQ(e->mParties[party].mParty, party);
    EXPECT_TRUE(MNetEntity::sNetEntityList.empty()) << "listed before Init";
}

TEST_F(MNetEntityTest, IsAAnswersItsBasesAndItsOwnType)
{
    struct Case { EntityTypes own; EntityTypes asked; bool expected; };
    const Case kCases[] = {
        {ET_NETENTITY, ET_NULL, true},      {ET_NETENTITY, ET_GAMEENTITY, true},
        {ET_NETENTITY, ET_NETENTITY, true}, {ET_NETENTITY, ET_SHIP, false},
        {ET_SHIP, ET_SHIP, true},           {ET_SHIP, ET_NETENTITY, true},
        {ET_SHIP, ET_PLANE, false},         {ET_PLANE, ET_SHIP, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Make(0, c.own)->IsA(c.asked), c.expected) << c.own << " asked " << c.asked;
}

TEST_F(MNetEntityTest, InitListsInOrderAndDestructionUnlists)
{
    TvExtrapolated::CalcTimeTick = 40;
    TestEntity* a = Make();
    TestEntity* b = Make();
    b->Init();
    a->Init();
    a->Init();  // a second Init does not list twice
    ASSERT_EQ(MNetEntity::sNetEntityList.size(), 2u);
    EXPECT_EQ(MNetEntity::sNetEntityList[0], b);
    EXPECT_EQ(MNetEntity::sNetEntityList[1], a);
    EXPECT_EQ(a->mBirthTick, 40);
    TvExtrapolated::CalcTimeTick = 60;
    EXPECT_FLOAT_EQ(a->GetAliveTime(), 1.0f);
    entities.erase(entities.begin() + 1);
    ASSERT_EQ(MNetEntity::sNetEntityList.size(), 1u);
    EXPECT_EQ(MNetEntity::sNetEntityList[0], a);
}

TEST_F(MNetEntityTest, FromNetIdFindsOnlyNetworkedEntities)
{
    TestEntity* e = Make(17);
    ASSERT_EQ(e->mId, 17);
    EXPECT_EQ(MNetEntity::FromNetId(17), e);
    EXPECT_EQ(MNetEntity::FromNetId(0), nullptr);
    EXPECT_EQ(MNetEntity::FromNetId(18), nullptr);
    // Entities come zero-filled from their own allocator, never from the stack.
    const std::unique_ptr<SGameEntity> plain(new SGameEntity(true, 20));
    EXPECT_EQ(MNetEntity::FromNetId(20), nullptr);
}

TEST_F(MNetEntityTest, CorrigRolesOffersControlAndTakesRolesNoLongerAllowed)
{
    GGame game("cachedload");
    game.m_MultiPlayer.SetMyPlayerIndex(3);
    struct Case
    {
        int available0;
        int owner0;
        int expectedAvailable1;
        int expectedOwner0;
    };
    const Case kCases[] = {
        // Command open to anyone: direct control is offered to the local player even though
        // another player holds command.
        {9, 5, 3, 5},
        {3, 3, 3, 3},
        // Command open only to player 2 while 5 holds it: 5 loses it; control stays as it was.
        {2, 5, 9, 8},
        {8, 8, 9, 8},
    };
    for (const Case& c : kCases)
    {
        TestEntity* e = Make();
        e->SetRoleAvailableFlags(1, c.available0);
        e->SetRoleOwner(0, c.owner0);
        e->CorrigRoles();
        EXPECT_EQ(e->mRoleAvailable[1], c.expectedAvailable1) << c.available0 << "/" << c.owner0;
        EXPECT_EQ(e->mRoleOwner[0], c.expectedOwner0) << c.available0 << "/" << c.owner0;
    }
}

TEST_F(MNetEntityTest, FollowIsAcceptedOnlyBetweenFriendlySurfaceShips)
{
    struct Case
    {
        EntityTypes self;
        EntityTypes target;
        SEntity::_Party targetParty;
        int targetAvailable0;
        const char* command;
        bool expected;
    };
    const Case kCases[] = {
        {ET_SHIP, ET_SHIP, SEntity::PARTY_0, 9, "follow", true},
        {ET_SHIP, ET_SHIP, SEntity::PARTY_0, 9, "FOLLOW", true},
        {ET_SHIP, ET_SHIP, SEntity::PARTY_0, 9, "attack", false},
        {ET_SHIP, ET_SHIP, SEntity::PARTY_1, 9, "follow", false},
        {ET_SHIP, ET_SUBMARINE, SEntity::PARTY_0, 9, "follow", false},
        {ET_SHIP, ET_PLANE, SEntity::PARTY_0, 9, "follow", false},
        {ET_SHIP, ET_SHIP, SEntity::PARTY_0, 4, "follow", false},
    };
    for (const Case& c : kCases)
    {
        TestEntity* self = Make(0, c.self);
        TestEntity* target = Make(0, c.target);
        self->mParty = SEntity::PARTY_0;
        target->mParty = c.targetParty;
        self->SetRoleAvailableFlags(1, 2);
        target->SetRoleAvailableFlags(1, c.targetAvailable0);
        EXPECT_EQ(self->Accepts(c.command, target), c.expected)
            << c.command << " " << c.target << " party " << c.targetParty;
    }
    TestEntity* ship = Make(0, ET_SHIP);
    EXPECT_FALSE(ship->Accepts("follow", ship)) << "never itself";
    EXPECT_FALSE(ship->Accepts("follow", nullptr));
}

TEST_F(MNetEntityTest, ClientSceneEntityOwnsOneRecordForNoPlayer)
{
    GGame game("cachedload");
    struct Case { int mode; bool sceneLoading; size_t records; };
    const Case kCases[] = {
        {MMultiPlayer::NETWORK_CLIENT, true, 1},
        {MMultiPlayer::NETWORK_CLIENT, false, 0},
        {MMultiPlayer::NETWORK_SERVER, true, 0},
        {MMultiPlayer::NETWORK_NONE, true, 0},
    };
    for (const Case& c : kCases)
    {
        game.m_MultiPlayer.SetNetworkMode(c.mode);
        MNetEntity::sSendCreateDestroy = !c.sceneLoading;
        const TestEntity* e = Make();
        ASSERT_EQ(e->mPlayerData.size(), c.records) << c.mode << " " << c.sceneLoading;
        if (c.records == 1)
        {
            EXPECT_EQ(e->mPlayerData.front().mPlayer, nullptr);
        }
    }
    game.m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_NONE);
}

TEST_F(MNetEntityTest, ScriptRefPtrKeepsTheIdOfAVanishedEntity)
{
    TestEntity* e = Make(33);
    ScriptRefPtr ref(e);
    EXPECT_EQ(ref.Get(), e);
    EXPECT_EQ(ref.GetId(), 33);
    EXPECT_EQ(std::string(ref.ThisTableKey().GetText()), "33");
    entities.clear();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ref.GetId(), 33);
    ref.SetId(44);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ref.GetId(), 44);
    ref.Clear();
    EXPECT_EQ(std::string(ref.ThisTableKey().GetText()), "");
}

TEST_F(MNetEntityTest, ReconLevelChangesReachTheEntity)
{
    struct Recorder : TestEntity
    {
        void OnReconLevelChanged(SEntity::_Party party, MReconDataParty::Levels before,
                                 MReconDataParty::Levels after) override
        {
            calls.push_back({party, before, after});
        }
        struct Call { int party, before, after; };
        std::vector<Call> calls;
    };
    const std::unique_ptr<Recorder> owner(new Recorder);
    Recorder& e = *owner;
    e.mParties[1].SetReconLevel(MReconDataParty::LEVEL_SPOTTED, &e);
    e.mParties[1].SetReconLevel(MReconDataParty::LEVEL_SPOTTED, &e);  // no change, no call
    e.mParties[1].SetOverride(true, MReconDataParty::LEVEL_FULL, &e);
    EXPECT_EQ(e.GetReconLevel(1), MReconDataParty::LEVEL_FULL);
    e.mParties[1].SetReconLevel(MReconDataParty::LEVEL_NONE, &e);  // hidden by the override
    EXPECT_EQ(e.GetReconLevel(1), MReconDataParty::LEVEL_FULL);
    EXPECT_EQ(e.GetReconLevel(7), MReconDataParty::LEVEL_NONE);
    ASSERT_EQ(e.calls.size(), 2u);
    EXPECT_EQ(e.calls[0].party, 1);
    EXPECT_EQ(e.calls[0].before, 0);
    EXPECT_EQ(e.calls[0].after, 1);
    EXPECT_EQ(e.calls[1].after, 3);
}

} // namespace
