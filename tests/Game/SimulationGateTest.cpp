// The battle's clock runs only with the local player in the battle (and, on a client, every
// replica created); each tick steps the game's physics scene and runs the session's network
// steps inside the tick.
#include "GameTestSupport.h"

#include "Collision/SphereShape.h"
#include "Physics/Body.h"

#include <memory>
#include <string>
#include <vector>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace {

// A session network that records when the session asks it to update and flush.
class TickNetwork : public MSessionNetwork
{
public:
    explicit TickNetwork(int state) : m_State(state) {}
    MPeerInfo* GetFirstPeer() override { return nullptr; }
    void SendMsgToPeer(MPeerInfo*, const MMsg&) override {}
    void SendMsgToClients(const MMsg&, MPeerInfo*) override {}
    void SendMsgToAll(const MMsg&) override {}
    void AddMsgs(MMultiPlayer&) override {}
    float GetAverageTickDiff(MPeerInfo*) override { return 0.0f; }
    int GetState() const override { return m_State; }
    void UpdateNetworkState(float) override { Calls().push_back(Stamp("update")); }
    void FlushMsgs() override { Calls().push_back(Stamp("flush")); }
    bool HasCreatedScene(MPeerInfo*) override { return true; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void SetPeerCreated(MPeerInfo*) override {}
    void KickPeer(MPeerInfo*, bool) override {}

    // Each call with the tick it ran in; "in" while the tick runs.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

private:
    static std::string Stamp(const char* call)
    {
        return std::string(call) + (TvExtrapolated::InPhysicalFrame ? " in " : " out ") +
               std::to_string(TvExtrapolated::CalcTimeTick);
    }
    int m_State;
};

Dyn::Body* AddBall(Dyn::Scene& scene, Dyn::SphereShapeDesc& shape)
{
    shape.radius = 0.5f;
    shape.ownerGroup = shape.collisionMask = 1;
    Dyn::BodyDesc desc;
    desc.position.T = Dyn::Vector(0.0f, 100.0f, 0.0f);
    desc.shapes = {&shape};
    return scene.CreateBody(&desc);
}

class SimulationGate : public GameFixture
{
protected:
    void TearDown() override
    {
        m_Game.reset();
        TvExtrapolated::InitTime(0.0f);
        GameFixture::TearDown();
    }
};

} // namespace

TEST_F(SimulationGate, TheClockRunsOnlyWithTheLocalPlayerInTheBattle)
{
    constexpr int kNone = -1;
    struct Case { int network; int local; int16_t playState; int clientState; bool runs; };
    const Case kCases[] = {
        {MMultiPlayer::NETWORK_NONE, 0, 1, kNone, true},
        {MMultiPlayer::NETWORK_NONE, -1, 1, kNone, false},
        {MMultiPlayer::NETWORK_NONE, 0, -3, kNone, false},
        {MMultiPlayer::NETWORK_NONE, 0, 0, kNone, false},
        {MMultiPlayer::NETWORK_SERVER, 2, 1, kNone, true},
        {MMultiPlayer::NETWORK_SERVER, 2, -3, kNone, false},
        {MMultiPlayer::NETWORK_CLIENT, 1, 1, 8, true},
        {MMultiPlayer::NETWORK_CLIENT, 1, 1, 7, false},
        {MMultiPlayer::NETWORK_CLIENT, 1, 1, kNone, false},
    };
    constexpr int kFrames = 4;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.network) + " local " + std::to_string(c.local) + " play state " +
                     std::to_string(c.playState) + " client state " + std::to_string(c.clientState));
        m_Game = std::make_unique<GGame>("cachedload fixfps");
        m_Game->m_MultiPlayer.SetNetworkMode(c.network);
        if (c.clientState != kNone)
            m_Game->m_MultiPlayer.AttachClient(std::make_unique<TickNetwork>(c.clientState));
        SetState(S::GS_BATTLE);
        TvExtrapolated::InitTime(0.0f);
        m_Game->m_MultiPlayer.SetMyPlayerIndex(c.local);
        // The local player holds the slot of his index (the start barrier reads its occupant).
        m_Game->m_MultiPlayer.ClientSelectPlayerSlot(c.local, c.local);
        if (MPlayerInfo* local = m_Game->m_MultiPlayer.GetPlayer(c.local))
            local->m_LoadingProgress = c.playState;
        for (int frame = 0; frame < kFrames; ++frame)
            m_Game->OnMove(0.05f);
        EXPECT_EQ(TvExtrapolated::CalcTimeTick, c.runs ? kFrames : 0);
        EXPECT_EQ(m_Game->m_BattleTicks, c.runs ? kFrames : 0);
        if (!c.runs)
        {
            // A closed gate keeps the clock at zero rather than collecting time for later.
            EXPECT_EQ(TvExtrapolated::CalcTimeSum, 0.0f);
            EXPECT_EQ(TvExtrapolated::CalcTimeColl, 0.0f);
        }
        m_Game.reset();
    }
}

TEST_F(SimulationGate, EachTickStepsThePhysicsAndTheSessionInsideTheTick)
{
    constexpr int kTicks = 6;
    m_Game = std::make_unique<GGame>("cachedload fixfps");
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    m_Game->m_MultiPlayer.AttachServer(std::make_unique<TickNetwork>(0));
    SetState(S::GS_BATTLE);
    TvExtrapolated::InitTime(0.0f);
    m_Game->m_MultiPlayer.SetMyPlayerIndex(0);
    m_Game->m_MultiPlayer.ClientSelectPlayerSlot(0, 0);
    m_Game->m_MultiPlayer.GetPlayer(0)->m_LoadingProgress = 1;
    m_Game->StartTScene();
    Dyn::SphereShapeDesc shape;
    Dyn::Body* ball = AddBall(*m_Game->m_PhysScene, shape);
    // The same ball in a scene of the same description, stepped by hand once per tick.
    const Dyn::SceneDesc desc;
    Dyn::Scene reference(&desc);
    Dyn::SphereShapeDesc referenceShape;
    Dyn::Body* referenceBall = AddBall(reference, referenceShape);

    TickNetwork::Calls().clear();
    for (int tick = 1; tick <= kTicks; ++tick)
    {
        m_Game->OnMove(0.05f);
        ASSERT_EQ(TvExtrapolated::CalcTimeTick, tick);
        reference.Simulate(0.05f);
        EXPECT_EQ(ball->GetTranslation().y, referenceBall->GetTranslation().y) << "tick " << tick;
    }
    EXPECT_LT(ball->GetTranslation().y, 100.0f);

    // Before the first tick the frame processes the session outside the simulation; from then
    // on each tick updates and flushes it once, inside the tick.
    std::vector<std::string> expected = {"update out 0", "flush out 0"};
    for (int tick = 1; tick <= kTicks; ++tick)
    {
        expected.push_back("update in " + std::to_string(tick));
        expected.push_back("flush in " + std::to_string(tick));
    }
    EXPECT_EQ(TickNetwork::Calls(), expected);
}

TEST(PhysicsContacts, TheCallbackKeepsThePointsOfTheLastStep)
{
    OwnPhysicsCallback callback;
    Dyn::ContactData contacts[3] = {};
    for (int i = 0; i < 3; ++i)
        contacts[i].pointA = Dyn::Vector(float(i), 2.0f * float(i), -float(i));
    callback.GetContactData(contacts, 3);
    ASSERT_EQ(callback.m_Contacts.size(), 3u);
    EXPECT_EQ(callback.m_Contacts[2].x, 2.0f);
    EXPECT_EQ(callback.m_Contacts[2].y, 4.0f);
    EXPECT_EQ(callback.m_Contacts[2].z, -2.0f);
    callback.GetContactData(contacts, 1);
    EXPECT_EQ(callback.m_Contacts.size(), 1u);
    callback.GetContactData(nullptr, 0);
    EXPECT_TRUE(callback.m_Contacts.empty());
}
