#include "MNetEntity.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;
using nettest::TestCreateMsg;
using nettest::TestEntity;

// Decides with a table and records what the passes ask of it.
class SyncEntity : public TestEntity
{
public:
    explicit SyncEntity(uint16_t id = 0, EntityTypes type = ET_SHIP)
        : TestEntity(id, type)
    {
    }
    int GetOnMapSyncID() override { return mapGroup; }
    void ServerSendCreate(MPlayerInfo* player) override { created.push_back(player); }
    void ServerSendSync(MPlayerData* data) override
    {
        SyncNeedSend(data, flag, {0.0f, firstTicks}, bands.data(), bands.size());
    }
    void ServerSendPrioritedSync(MPlayerData* data, int range) override
    {
        sent.push_back(range);
        SyncSetSend(data);
    }
    void ReceiveSync(MNetEntSyncMsg& msg) override { applied.push_back(msg.mTimeTick); }

    int mapGroup = -1;
    bool flag = false;
    int firstTicks = 10;
    std::vector<MRangeTick> bands{{100.0f, 10}, {200.0f, 20}, {400.0f, 40}, {800.0f, 80}, {FLT_MAX, 160}};
    std::vector<MPlayerInfo*> created;
    std::vector<int> sent;
    std::vector<int> applied;
};

// A creation message that builds a SyncEntity.
class SyncCreateMsg : public TestCreateMsg
{
public:
    using TestCreateMsg::TestCreateMsg;
    MNetEntity* ClientReceiveCreate() override
    {
        built = new SyncEntity(mNetId);
        return built;
    }
    static inline SyncEntity* built = nullptr;
};

class ReplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 1000;
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_SERVER);
        auto net = std::make_unique<FakeNetwork>(Peer(0));
        network = net.get();
        game->m_MultiPlayer.AttachServer(std::move(net));
        player = game->m_MultiPlayer.GetPlayer(1);
        player->m_InUse = true;
        player->m_NetworkPlayer = true;
        player->m_Peer = Peer(1);
    }
    void TearDown() override
    {
        entities.clear();
        game.reset();
        for (SEntity* e : SEntity::mCreatedEntityPtrList)
            (void)e;
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 0;
    }
    SyncEntity* Make(EntityTypes type = ET_SHIP, uint16_t id = 0)
    {
        entities.push_back(std::make_unique<SyncEntity>(id, type));
        SyncEntity* e = entities.back().get();
        e->Init();
        e->mActive = true;
        return e;
    }
    // The queued pairs as (level, range index).
    static std::vector<std::pair<int, int>> Queued()
    {
        std::vector<std::pair<int, int>> out;
        for (int level = MNetEntity::kSyncLevels; level >= 1; --level)
            for (size_t i = 0; i < MNetEntity::GetQueuedSyncs(level); ++i)
                out.push_back({level, MNetEntity::GetQueuedSync(level, i)->range});
        return out;
    }
    static void ClearQueue()
    {
        for (int& c : MNetEntity::sNumSyncMsgsToSend)
            c = 0;
    }
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
    MPlayerInfo* player = nullptr;
    std::vector<std::unique_ptr<SyncEntity>> entities;
};

TEST_F(ReplicationTest, PriorityGrowsOneStepPerEighthOfTheInterval)
{
    struct Case { int sinceSend; float weight; int firstTicks; int level; };
    const Case kCases[] = {
        {9, 1.0f, 10, 0},  {10, 1.0f, 10, 1},  {88, 1.0f, 10, 63}, {89, 1.0f, 10, 64},
        {19, 0.5f, 10, 0}, {20, 0.5f, 10, 1},  // a weak connection halves the rate
        {29, 0.5f, 30, 0}, {30, 0.5f, 30, 1},  // long intervals keep their full weight
    };
    for (const Case& c : kCases)
    {
        SyncEntity* e = Make();
        // At the camera (distance 0) the interval is the first entry's.
        e->firstTicks = c.firstTicks;
        network->weight = c.weight;
        MNetEntity::MPlayerData* record = e->AddPlayerInfo(player);
        record->mLastSyncTick = TvExtrapolated::CalcTimeTick - c.sinceSend;
        ClearQueue();
        e->ServerSendSync(record);
        const auto queued = Queued();
        if (c.level == 0)
        {
            EXPECT_TRUE(queued.empty()) << c.sinceSend << " ticks, weight " << c.weight;
        }
        else
        {
            ASSERT_EQ(queued.size(), 1u) << c.sinceSend;
            EXPECT_EQ(queued[0].first, c.level) << c.sinceSend << " ticks, weight " << c.weight;
        }
        EXPECT_EQ(static_cast<int>(e->mSyncPriority), c.level) << c.sinceSend;
        entities.clear();
    }
}

TEST_F(ReplicationTest, ViewAngleStretchesOrShrinksTheDistance)
{
    // Bands placed around the distances the view rule must produce.
    struct Case { const char* name; float angle; int rangeIndex; };
    const Case kCases[] = {
        {"ratio 0.5: treated as 190.98593 m", 0.2f, 2},
        {"ratio 2.5: treated as 4666.667 m", 1.0f, 4},
    };
    for (const Case& c : kCases)
    {
        SyncEntity* e = Make();
        e->bands = {{190.9f, 10}, {191.1f, 10}, {4666.5f, 10}, {4666.9f, 10}, {FLT_MAX, 10}};
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {1000.0f * std::sin(c.angle), 0.0f, 1000.0f * std::cos(c.angle)});
        e->mLocal = m;
        e->InvalidateWorld();
        player->SetCamera(TvExtrapolated::CalcTimeTick, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.4f, false);
        MNetEntity::MPlayerData* record = e->AddPlayerInfo(player);
        ClearQueue();
        e->ServerSendSync(record);
        const auto queued = Queued();
        ASSERT_EQ(queued.size(), 1u) << c.name;
        EXPECT_EQ(queued[0].second, c.rangeIndex) << c.name;
        entities.clear();
    }
}

TEST_F(ReplicationTest, CappedEntitiesStayWithinTheThirdBand)
{
    SyncEntity* e = Make();
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {0.0f, 0.0f, 5000.0f});
    e->mLocal = m;
    e->InvalidateWorld();
    e->mSyncCapUntilTick = TvExtrapolated::CalcTimeTick;
    MNetEntity::MPlayerData* record = e->AddPlayerInfo(player);
    // Due at the third further entry's interval (40 ticks), not the far band's 160.
    record->mLastSyncTick = TvExtrapolated::CalcTimeTick - 40;
    e->ServerSendSync(record);
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].second, 3);
    ClearQueue();
    e->mSyncCapUntilTick = TvExtrapolated::CalcTimeTick - 1;
    e->ServerSendSync(record);
    EXPECT_TRUE(Queued().empty()) << "uncapped, the far band's interval applies";
}

TEST_F(ReplicationTest, MapViewersGetUnitsInTurnsAndNothingElse)
{
    struct Case { const char* name; EntityTypes type; int group; bool queued; int level; int range; };
    MNetEntity::sOnMapSyncCount = 5;
    const Case kCases[] = {
        {"plane in its turn", ET_PLANE, 5, true, 64, 6},
        {"plane out of turn", ET_PLANE, 4, false, 0, 0},
        {"other entity", ET_LANDFORT, -1, false, 0, 0},
        {"ship in its turn", ET_SHIP, 5, true, 64, 6},
        {"ship out of turn, by distance", ET_SHIP, 4, true, 64, 1},
    };
    player->SetCamera(TvExtrapolated::CalcTimeTick, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f, true);
    for (const Case& c : kCases)
    {
        SyncEntity* e = Make(c.type);
        e->mapGroup = c.group;
        MNetEntity::MPlayerData* record = e->AddPlayerInfo(player);
        ClearQueue();
        e->ServerSendSync(record);
        const auto queued = Queued();
        ASSERT_EQ(queued.size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued)
        {
            EXPECT_EQ(queued[0].first, c.level) << c.name;
            EXPECT_EQ(queued[0].second, c.range) << c.name;
        }
        entities.clear();
    }
}

TEST_F(ReplicationTest, SyncPassSendsHighestPriorityFirstAndOnlyToCreatedPeers)
{
    MPlayerInfo* late = game->m_MultiPlayer.GetPlayer(2);
    late->m_InUse = true;
    late->m_NetworkPlayer = true;
    late->m_Peer = Peer(2);
    network->notCreated = Peer(2);
    SyncEntity* slow = Make();
    SyncEntity* urgent = Make();
    urgent->flag = true;
    MNetEntity::MPlayerData* slowRecord = slow->AddPlayerInfo(player);
    slow->AddPlayerInfo(late);
    urgent->AddPlayerInfo(player);
    slowRecord->mLastSyncTick = TvExtrapolated::CalcTimeTick - 12;
    TvExtrapolated::CalcTimeTick = 1005;
    slowRecord->mLastSyncTick = 1005 - 12;
    MNetEntity::AllServerSendSync(network);
    ASSERT_EQ(urgent->sent.size(), 1u);
    ASSERT_EQ(slow->sent.size(), 1u) << "the peer that has not created its scene gets nothing";
    EXPECT_EQ(slowRecord->mLastSyncTick, 1005);
    EXPECT_EQ(MNetEntity::sOnMapSyncCount, 1005 % 12);
}

TEST_F(ReplicationTest, AFullPriorityLevelRefusesMore)
{
    SyncEntity* e = Make();
    e->flag = true;
    MNetEntity::MPlayerData* record = e->AddPlayerInfo(player);
    for (int i = 0; i < MNetEntity::kSyncSlots; ++i)
        ASSERT_TRUE(e->SyncNeedSend(record, true, {0.0f, 10}, nullptr, 0));
    EXPECT_FALSE(e->SyncNeedSend(record, true, {0.0f, 10}, nullptr, 0));
    EXPECT_EQ(MNetEntity::GetQueuedSyncs(64), static_cast<size_t>(MNetEntity::kSyncSlots));
}

TEST_F(ReplicationTest, CreatesGoOutOnceAndNotWhileTheSceneLoads)
{
    SyncEntity* a = Make();
    a->InitPlayerInfo();
    ASSERT_EQ(a->mPlayerData.size(), 1u) << "a record for the one network player";
    EXPECT_TRUE(MNetEntity::sNeedSendCreate);
    MNetEntity::AllServerSendCreate();
    ASSERT_EQ(a->created.size(), 1u);
    EXPECT_EQ(a->created[0], player);
    EXPECT_FALSE(MNetEntity::sNeedSendCreate);
    MNetEntity::AllServerSendCreate();
    EXPECT_EQ(a->created.size(), 1u) << "sent once";

    MNetEntity::sSendCreateDestroy = false;
    SyncEntity* b = Make();
    b->InitPlayerInfo();
    MNetEntity::AllServerSendCreate();
    EXPECT_TRUE(b->created.empty()) << "scene-file entities exist everywhere already";
    EXPECT_TRUE(b->mPendingCreates.empty());
    MNetEntity::sSendCreateDestroy = true;

    SyncEntity* c = Make();
    c->InitPlayerInfo();
    MNetEntity::RemoveCreatedPlayerInfo(player);
    MNetEntity::AllServerSendCreate();
    EXPECT_TRUE(c->created.empty()) << "a player who left gets no create";
    EXPECT_TRUE(c->mPlayerData.empty());
}

TEST_F(ReplicationTest, TheEntityModelsInitialisationQueuesCreatesForTheNetworkPlayers)
{
    SEntity::mCreatedEntityPtrList.clear();
    MPlayerInfo* own = game->m_MultiPlayer.GetPlayer(0);
    own->m_InUse = true;
    entities.push_back(std::make_unique<SyncEntity>());
    SyncEntity* e = entities.back().get();
    SEntity::InitAll(false);
    ASSERT_EQ(e->mPlayerData.size(), 1u) << "the network player only, not the server's own";
    EXPECT_EQ(e->mPlayerData.front().mPlayer, player);
    MNetEntity::AllServerSendCreate();
    EXPECT_EQ(e->created, std::vector<MPlayerInfo*>{player});

    // A client keeps no records of its own making: its entities come with the server's.
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_CLIENT);
    game->m_MultiPlayer.GetPlayer(1)->m_InUse = true;
    game->m_MultiPlayer.GetPlayer(1)->m_NetworkPlayer = true;
    entities.push_back(std::make_unique<SyncEntity>());
    SyncEntity* onClient = entities.back().get();
    SEntity::InitAll(false);
    EXPECT_TRUE(onClient->mPlayerData.empty());
}

TEST_F(ReplicationTest, ClientBuildsEntitiesFromCreatesAndIgnoresDuplicates)
{
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_CLIENT);
    SScene scene;
    SyncEntity* existing = Make(ET_SHIP, 30);
    ASSERT_EQ(existing->mId, 30);
    auto* duplicate = new SyncCreateMsg(MMultiMsg::MT_SHIP_CREATE);
    duplicate->mNetId = 30;
    auto* fresh = new SyncCreateMsg(MMultiMsg::MT_SHIP_CREATE);
    fresh->mNetId = 31;
    fresh->mParty = 1;
    fresh->mSpawnId = 12;
    fresh->mResourceUsage = 2.5f;
    fresh->mOwnerPlayer = 4;
    fresh->mRoleAvailable[0] = 4;
    fresh->mHasRoleOwners = true;
    fresh->mRoleOwner[0] = 4;
    fresh->mPos[0] = 7.0f;
    fresh->mPos[2] = -3.0f;
    MNetEntity::sNetEntCreateMsgList.push_back(duplicate);
    MNetEntity::sNetEntCreateMsgList.push_back(fresh);
    SyncCreateMsg::built = nullptr;
    MNetEntity::ClientInitAll(&scene);
    EXPECT_TRUE(MNetEntity::sNetEntCreateMsgList.empty());
    SyncEntity* made = SyncCreateMsg::built;
    ASSERT_NE(made, nullptr);
    std::unique_ptr<SyncEntity> owner(made);
    EXPECT_EQ(made->mId, 31);
    EXPECT_EQ(made->mRoleOwner[0], 4);
    ASSERT_EQ(made->mPlayerData.size(), 1u);
    EXPECT_EQ(made->mPlayerData.front().mPlayer, nullptr) << "the client's record for its server";
    ASSERT_NE(made->mInitEnv, nullptr);
    EXPECT_EQ(made->mInitEnv->mKind, InitEnv::KIND_CREATEMSG);
    EXPECT_FLOAT_EQ(made->mLocal.m[3][0], 7.0f);
    EXPECT_FLOAT_EQ(made->mLocal.m[3][2], -3.0f);
    EXPECT_EQ(made->mScene, &scene);
    made->Init();
    EXPECT_EQ(made->mParty, SEntity::PARTY_1);
    EXPECT_EQ(made->mSpawnId, 12);
    EXPECT_FLOAT_EQ(made->mResourceUsage, 2.5f);
    EXPECT_EQ(made->mOwnerPlayer, 4);
    EXPECT_EQ(made->mRoleAvailable[0], 4);
    delete made->mInitEnv;
    made->mInitEnv = nullptr;
    made->SetHierarchy(nullptr, nullptr, Orn::cMatrix4x4::Identity());
    existing->SetHierarchy(nullptr, nullptr, Orn::cMatrix4x4::Identity());
}

TEST_F(ReplicationTest, StaleSyncsAreIgnored)
{
    struct Case { int last; int tick; bool applied; };
    const Case kCases[] = {
        {1000, 1000, true},  {1000, 1001, true},   {1000, 999, false},
        {40000, 10000, false}, {40000, 9999, true},  // more than 30000 back is a wrap: newer
    };
    for (const Case& c : kCases)
    {
        SyncEntity* e = Make();
        MNetEntity::MPlayerData* record = e->AddPlayerInfo(player);
        record->mLastTimedSyncTick = static_cast<uint16_t>(c.last);
        MNetEntSyncMsg msg(MMultiMsg::MT_SHIP_SYNC);
        msg.mSender = player;
        msg.SetTimeTick(c.tick);
        e->ReceiveTimedSync(msg);
        EXPECT_EQ(e->applied.size(), c.applied ? 1u : 0u) << c.last << " then " << c.tick;
        if (c.applied)
        {
            EXPECT_EQ(record->mLastTimedSyncTick, c.tick & 0xffff);
        }
        msg.mSender = game->m_MultiPlayer.GetPlayer(5);
        e->ReceiveTimedSync(msg);
        EXPECT_EQ(e->applied.size(), c.applied ? 1u : 0u) << "no record for that player";
        entities.clear();
    }
}

} // namespace
