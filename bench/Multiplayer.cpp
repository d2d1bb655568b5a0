// The server's sync pass and the session's message dispatch, each beside a plain standard
// container doing the same work.
#include "GGame.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "MPlayerInfo.h"
#include "TvExtrapolated.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <deque>
#include <memory>
#include <queue>
#include <vector>

namespace
{

constexpr int kEntities = 1000;
constexpr int kPlayers = 7;
constexpr int kMessages = 5000;

class NullNetwork : public MSessionNetwork
{
public:
    MPeerInfo* GetFirstPeer() override { return nullptr; }
    void SendMsgToPeer(MPeerInfo*, const MMsg&) override {}
    void SendMsgToClients(const MMsg&, MPeerInfo*) override {}
    void SendMsgToAll(const MMsg&) override {}
    void AddMsgs(MMultiPlayer&) override {}
    float GetAverageTickDiff(MPeerInfo*) override { return 0.0f; }
    int GetState() const override { return 3; }
    void UpdateNetworkState(float) override {}
    void FlushMsgs() override {}
    bool HasCreatedScene(MPeerInfo*) override { return true; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void SetPeerCreated(MPeerInfo*) override {}
    void KickPeer(MPeerInfo*, bool) override {}
};

const MNetEntity::MRangeTick kBands[] = {{200.0f, 10}, {1000.0f, 20}, {4000.0f, 60}, {FLT_MAX, 160}};

class BenchEntity : public MNetEntity
{
public:
    explicit BenchEntity(uint16_t id)
        : MNetEntity(id)
    {
        mType = ET_SHIP;
    }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData* data) override
    {
        SyncNeedSend(data, false, {0.0f, 5}, kBands, std::size(kBands));
    }
    void ServerSendPrioritedSync(MPlayerData* data, int) override
    {
        ++sent;
        SyncSetSend(data);
    }
    void ReceiveSync(MNetEntSyncMsg&) override {}
    void OrderProcessing(MCmdMsg& msg) override { handled += msg.mCommand; }
    int64_t sent = 0;
    int64_t handled = 0;
};

// One battle: the entities spread over 8 km, seven players with cameras at the centre.
struct World
{
    World()
    {
        SGameEntity::mEntIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 1000;
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        for (int p = 0; p < kPlayers; ++p)
        {
            MPlayerInfo* player = game->m_MultiPlayer.GetPlayer(p + 1);
            player->m_InUse = true;
            player->SetCamera(TvExtrapolated::CalcTimeTick, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f, false);
        }
        for (int i = 0; i < kEntities; ++i)
        {
            auto* e = new BenchEntity(static_cast<uint16_t>(i + 1));
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            m.SetRow(3, {static_cast<float>((i * 37) % 8000) - 4000.0f, 0.0f,
                         static_cast<float>((i * 91) % 8000) - 4000.0f});
            e->mLocal = m;
            e->Init();
            e->mActive = true;
            e->mInitialised = true;
            for (int p = 0; p < kPlayers; ++p)
                e->AddPlayerInfo(game->m_MultiPlayer.GetPlayer(p + 1));
            entities.emplace_back(e);
        }
        SEntity::mCreatedEntityPtrList.clear();
    }
    ~World()
    {
        entities.clear();
        game.reset();
        MNetEntity::ResetStatics();
    }
    std::unique_ptr<GGame> game;
    std::vector<std::unique_ptr<BenchEntity>> entities;
    NullNetwork network;
};

void BM_SyncPass_Levels(benchmark::State& state)
{
    World world;
    for (auto _ : state)
    {
        ++TvExtrapolated::CalcTimeTick;
        MNetEntity::AllServerSendSync(&world.network);
    }
    benchmark::DoNotOptimize(world.entities.front()->sent);
}
BENCHMARK(BM_SyncPass_Levels);

// The same decisions, ordered by a std::priority_queue instead of the 64 fixed levels.
void BM_SyncPass_PriorityQueue(benchmark::State& state)
{
    World world;
    struct Item
    {
        int priority;
        int order;
        BenchEntity* entity;
        MNetEntity::MPlayerData* record;
        bool operator<(const Item& o) const { return priority != o.priority ? priority < o.priority : order > o.order; }
    };
    for (auto _ : state)
    {
        ++TvExtrapolated::CalcTimeTick;
        std::priority_queue<Item> queue;
        int order = 0;
        for (auto& e : world.entities)
            for (MNetEntity::MPlayerData& data : e->mPlayerData)
            {
                for (int& count : MNetEntity::sNumSyncMsgsToSend)
                    count = 0;
                if (e->SyncNeedSend(&data, false, {0.0f, 5}, kBands, std::size(kBands)))
                    queue.push({e->mSyncPriority, order++, e.get(), &data});
            }
        while (!queue.empty())
        {
            const Item item = queue.top();
            queue.pop();
            item.entity->ServerSendPrioritedSync(item.record, 0);
        }
    }
    benchmark::DoNotOptimize(world.entities.front()->sent);
}
BENCHMARK(BM_SyncPass_PriorityQueue);

MNetEntity::MCmdMsg* Order(int i)
{
    auto* msg = new MNetEntity::MCmdMsg;
    msg->mEntityId = static_cast<uint16_t>(1 + i % kEntities);
    msg->mCommand = 1;
    msg->SetTimeTick(TvExtrapolated::CalcTimeTick);
    return msg;
}

void BM_Dispatch_SessionQueue(benchmark::State& state)
{
    World world;
    MMultiPlayer& session = world.game->m_MultiPlayer;
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            session.AddMsg(Order(i));
        session.NetworkProcSingleMsgs();
    }
    benchmark::DoNotOptimize(world.entities.front()->handled);
}
BENCHMARK(BM_Dispatch_SessionQueue);

void BM_Dispatch_DequeDrain(benchmark::State& state)
{
    World world;
    for (auto _ : state)
    {
        std::deque<MMsg*> queue;
        for (int i = 0; i < kMessages; ++i)
            queue.push_back(Order(i));
        while (!queue.empty())
        {
            MMsg* msg = queue.front();
            queue.pop_front();
            MMsg::ListStateEnum listState = MMsg::LS_DONE;
            MNetEntity::Receive(true, static_cast<const MNetEntMsg&>(*static_cast<MMultiMsg*>(msg)), &listState);
            delete msg;
        }
    }
    benchmark::DoNotOptimize(world.entities.front()->handled);
}
BENCHMARK(BM_Dispatch_DequeDrain);

} // namespace
