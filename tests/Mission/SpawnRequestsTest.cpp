#include "SpawnFunctions.h"

#include "MissionTestSupport.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"

#include <cmath>

namespace missiontest
{
namespace
{

using Vec = Orn::cVector3;
using M = MMultiMsg;

// A spawn manager over a scene; "made" units are plain vehicles. With blockAll the ground test
// finds land at each candidate's centre (its first point) and records it.
class SpawnRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Requests = this;
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        SScene::GameScene = &scene;
        TvExtrapolated::CalcTimeSum = 0.0f;
        SpawnManager::nextRequestID = 1;
        SpawnManager::gameResource = 2400.0f;
        TvGlobals::Instance().m_SpawnAttemptDelay = 0.8f;
        TvGlobals::Instance().m_SpawnPlaneDelayRange = 300.0f;
        TvGlobals::Instance().m_SpawnPlaneDelayDistance = 300.0f;
        SpawnManager::s_Services = SpawnManager::Services();
        SpawnManager::Services& s = SpawnManager::s_Services;
        s.Session = [] { return s_Requests->session.get(); };
        s.NewSquadron = []() -> SGameEntity* {
            auto* v = new TestVehicle();
            s_Requests->made.push_back(v);
            return v;
        };
        s.GroundHeight = [](const Vec& p, float& h) {
            if (s_Requests->blockAll)
            {
                s_Requests->centres.push_back(p);
                h = 0.0f;
                return true;
            }
            return false;
        };
        s.SlotHuman = [](int slot) { return slot == 5; };
        s.SlotTakesPart = [](int slot) { return slot < 3 || slot == 4; };
        s.ReportSpawnedUnit = [](int player, MNetEntity*, bool counted) {
            s_Requests->reports.push_back(std::to_string(player) + (counted ? " counted" : " bought"));
        };
        SGameEntity::PlayerParty = [](int slot) { return slot < 3 ? 0 : 1; };
        session = std::make_unique<MMultiPlayer>();
        manager = std::make_unique<SpawnManager>();
    }
    void TearDown() override
    {
        manager.reset();
        for (TestVehicle* v : made)
            delete v;
        for (TestClass* c : classes)
            c->Release();
        SpawnManager::s_Services = SpawnManager::Services();
        SGameEntity::PlayerParty = nullptr;
        SScene::GameScene = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeSum = 0.0f;
        s_Requests = nullptr;
    }
    TestClass* Class(EntityTypes kind, float width = 10.0f, float length = 100.0f, float mass = 1.0f)
    {
        classes.push_back(new TestClass(kind, width, length, mass));
        return classes.back();
    }
    std::vector<SpawnRequestMemberData> Members(int count, MVehicleClass* cls)
    {
        std::vector<SpawnRequestMemberData> list;
        for (int i = 0; i < count; ++i)
            list.emplace_back(0, cls, "m");
        return list;
    }
    void Queue(int count, MVehicleClass* cls, int player, float distMin = 200.0f, float distMax = 2500.0f,
               float angleMin = 0.0f, float angleMax = 0.0f, const char* spawnId = "")
    {
        manager->AddSpawnRequest(Members(count, cls), manager->NewRequestId(),
                                 ReferencePosition(Orn::cMatrix4x4::Identity()), angleMin, angleMax, distMin, distMax,
                                 0, player, "", ExcludeRadii(), spawnId, nullptr, nullptr);
    }

    static inline SpawnRequestsTest* s_Requests = nullptr;
    SScene scene;
    std::unique_ptr<MMultiPlayer> session;
    std::unique_ptr<SpawnManager> manager;
    std::vector<TestVehicle*> made;
    std::vector<TestClass*> classes;
    std::vector<Vec> centres;
    std::vector<std::string> reports;
    bool blockAll = false;
};

TEST_F(SpawnRequestsTest, RequestNumbersWrapAndSkipQueuedOnes)
{
    SpawnManager::nextRequestID = 16000;
    EXPECT_EQ(SpawnManager::TakeRequestId(), 16000u);
    EXPECT_EQ(SpawnManager::nextRequestID, 16001u);
    EXPECT_EQ(SpawnManager::TakeRequestId(), 1u);
    EXPECT_EQ(SpawnManager::nextRequestID, 2u);
    // Numbers 2 and 3 are queued: the next free one is 4.
    blockAll = true;
    Queue(1, nullptr, -1);
    Queue(1, nullptr, -1);
    SpawnManager::nextRequestID = 2;
    EXPECT_EQ(manager->NewRequestId(), 4u);
}

TEST_F(SpawnRequestsTest, FormationOffsets)
{
    struct Case { int members; std::vector<Vec> offsets; };
    const Case kCases[] = {
        {2, {Vec(-15.0f, 0.0f, 0.0f), Vec(15.0f, 0.0f, 0.0f)}},
        {3, {Vec(0.0f, 0.0f, 0.0f), Vec(-30.0f, 0.0f, 0.0f), Vec(30.0f, 0.0f, 0.0f)}},
        {5, {Vec(0.0f, 0.0f, 0.0f), Vec(-30.0f, 0.0f, 0.0f), Vec(30.0f, 0.0f, 0.0f), Vec(-15.0f, 0.0f, -155.0f),
             Vec(15.0f, 0.0f, -155.0f)}},
    };
    TestClass* cls = Class(ET_SHIP);
    for (const Case& c : kCases)
    {
        SpawnRequest r(Members(c.members, cls), 1, ReferencePosition(Orn::cMatrix4x4::Identity()), 0.0f, 0.0f, 200.0f,
                       2500.0f, 0, -1, "", ExcludeRadii(), "", nullptr, nullptr);
        ASSERT_EQ(r.formationOffsets.size(), c.offsets.size()) << c.members;
        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            EXPECT_EQ(r.formationOffsets[i].x, c.offsets[i].x) << c.members << " member " << i;
            EXPECT_EQ(r.formationOffsets[i].z, c.offsets[i].z) << c.members << " member " << i;
        }
    }
    // A wide formation spacing sets both spacings before the factors.
    ExcludeRadii wide;
    wide.formationHorizontal = 40.0f;
    SpawnRequest r(Members(3, cls), 1, ReferencePosition(Orn::cMatrix4x4::Identity()), 0.0f, 0.0f, 200.0f, 2500.0f,
                   0, -1, "", wide, "", nullptr, nullptr);
    EXPECT_EQ(r.formationOffsets[1].x, -105.0f);
    // The heaviest member leads.
    std::vector<SpawnRequestMemberData> mixed = Members(1, Class(ET_SHIP, 10.0f, 100.0f, 1.0f));
    mixed.emplace_back(0, Class(ET_SHIP, 10.0f, 100.0f, 9.0f), "heavy");
    SpawnRequest sorted(mixed, 1, ReferencePosition(Orn::cMatrix4x4::Identity()), 0.0f, 0.0f, 200.0f, 2500.0f, 0, -1,
                        "", ExcludeRadii(), "", nullptr, nullptr);
    EXPECT_EQ(std::string(sorted.members[0].name.GetText()), "heavy");
}

TEST_F(SpawnRequestsTest, RingsAndArcs)
{
    blockAll = true;
    // A sector of width 0: one candidate per ring, rings 200 ... 2450.
    Queue(1, nullptr, -1);
    manager->MoveSpawnRequests();
    std::vector<float> rings;
    for (size_t i = 0; i < centres.size(); ++i)
        rings.push_back(std::round(std::sqrt(centres[i].x * centres[i].x + centres[i].z * centres[i].z)));
    const std::vector<float> expected = {200, 450, 700, 950, 1200, 1450, 1700, 1950, 2200, 2450};
    EXPECT_EQ(rings, expected);
    // A full circle on the 200 m ring: angles 0, +1.25, -1.25, +2.5, -2.5 (angle a lies along
    // (-sin a, 0, cos a)).
    centres.clear();
    manager->RemoveSpawnRequest(1);
    Queue(1, nullptr, -1, 200.0f, 200.0f, -3.1415927f, 3.1415927f);
    TvExtrapolated::CalcTimeSum = 10.0f;
    manager->MoveSpawnRequests();
    std::vector<float> angles;
    for (size_t i = 0; i < centres.size(); ++i)
        angles.push_back(std::round(100.0f * std::atan2(-centres[i].x, centres[i].z)) / 100.0f);
    const std::vector<float> expectedAngles = {0.0f, 1.25f, -1.25f, 2.5f, -2.5f};
    EXPECT_EQ(angles, expectedAngles);
    // A ring at distance 0 has one place and no NaN.
    centres.clear();
    manager->RemoveSpawnRequest(2);
    Queue(1, nullptr, -1, 0.0f, 0.0f, -1.0f, 1.0f);
    TvExtrapolated::CalcTimeSum = 20.0f;
    manager->MoveSpawnRequests();
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_EQ(centres[0].x, 0.0f);
}

TEST_F(SpawnRequestsTest, QueueTurnsPacingAndHumansFirst)
{
    blockAll = true;
    Queue(1, nullptr, -1);  // 1: nobody's
    Queue(1, nullptr, 6);   // 2: a computer slot
    Queue(1, nullptr, 5);   // 3: a human slot
    manager->MoveSpawnRequests();
    // The human's request was tried and went to the back.
    ASSERT_EQ(manager->GetRequests().size(), 3u);
    EXPECT_EQ(manager->GetRequests().back()->requestId, 3u);
    const size_t tested = centres.size();
    // Within the delay nothing is tried; after 0.8 s the human's request again.
    TvExtrapolated::CalcTimeSum = 0.79f;
    manager->MoveSpawnRequests();
    EXPECT_EQ(centres.size(), tested);
    TvExtrapolated::CalcTimeSum = 0.8f;
    manager->MoveSpawnRequests();
    EXPECT_EQ(manager->GetRequests().back()->requestId, 3u);
    EXPECT_GT(centres.size(), tested);
    // Clients never attempt.
    session->m_NetworkMode = MMultiPlayer::NM_CLIENT;
    const size_t before = centres.size();
    TvExtrapolated::CalcTimeSum = 5.0f;
    manager->MoveSpawnRequests();
    EXPECT_EQ(centres.size(), before);
}

TEST_F(SpawnRequestsTest, SpawnsAndHandsTheGroupOver)
{
    static std::vector<int> s_Called;
    s_Called.clear();
    std::vector<SpawnRequestMemberData> members = Members(3, nullptr);
    manager->AddSpawnRequest(members, manager->NewRequestId(), ReferencePosition(Orn::cMatrix4x4::Identity()), 0.0f,
                             0.0f, 200.0f, 2500.0f, 0, 2, "", ExcludeRadii(), "", [](int p, MNetEntity* e, void*) {
                                 s_Called.push_back(p * 1000 + (e != nullptr ? 1 : 0));
                             },
                             nullptr);
    manager->MoveSpawnRequests();
    EXPECT_TRUE(manager->GetRequests().empty());
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->mSpawnId, 1);
    EXPECT_EQ(s_Called, (std::vector<int>{2001, 2001, 2001}));
    EXPECT_EQ(reports, std::vector<std::string>{"2 counted"});
}

TEST_F(SpawnRequestsTest, ShipLeadersSitAtSeaLevel)
{
    // An own unit 300 m up at the only candidate: a ship's leader goes to sea level, under its
    // height band; a land unit keeps the reference height and is blocked.
    std::unique_ptr<TestVehicle> above = std::make_unique<TestVehicle>();
    above->mParty = SEntity::_Party(0);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, Vec(0.0f, 300.0f, 200.0f));
    above->SetHierarchy(nullptr, &scene, m);
    Orn::cMatrix4x4 w = Orn::cMatrix4x4::Identity();
    w.SetRow(3, Vec(0.0f, 300.0f, 0.0f));
    struct Case { EntityTypes kind; bool spawned; };
    for (const Case& c : {Case{ET_SHIP, true}, Case{ET_NULL, false}})
    {
        SpawnRequest r(Members(1, Class(c.kind)), 1, ReferencePosition(w), 0.0f, 0.0f, 200.0f, 200.0f, 0, -1, "",
                       ExcludeRadii(), "", nullptr, nullptr);
        r.AttemptSpawn();
        EXPECT_EQ(r.spawned, c.spawned) << c.kind;
    }
}

TEST_F(SpawnRequestsTest, PlanesKeepApartInANetworkGame)
{
    struct Case { const char* what; int mode; Vec expected; };
    const Case kCases[] = {
        // Raised 50 m outside the island capture states; in a network game a squadron of the
        // party near the candidate pulls it 300 m back towards the reference and beyond.
        {"single player", MMultiPlayer::NM_NONE, Vec(0.0f, 350.0f, 200.0f)},
        {"network", MMultiPlayer::NM_SERVER, Vec(0.0f, 350.0f, -100.0f)},
    };
    std::unique_ptr<TestVehicle> squadron = std::make_unique<TestVehicle>(nullptr, ET_PLANESQUADRON);
    squadron->mParty = SEntity::_Party(0);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, Vec(150.0f, 300.0f, 200.0f));
    squadron->SetHierarchy(nullptr, &scene, m);
    scene.TypeList(ET_PLANESQUADRON).AddTail(squadron.get());
    Orn::cMatrix4x4 w = Orn::cMatrix4x4::Identity();
    w.SetRow(3, Vec(0.0f, 300.0f, 0.0f));
    ExcludeRadii radii;
    radii.ownHorizontal = 10.0f;
    radii.UpdateSquares();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        session->m_NetworkMode = c.mode;
        const size_t before = made.size();
        SpawnRequest r(Members(1, Class(ET_PLANE)), 1, ReferencePosition(w), 0.0f, 0.0f, 200.0f, 2500.0f, 0, -1, "",
                       radii, "", nullptr, nullptr);
        r.AttemptSpawn();
        ASSERT_TRUE(r.spawned);
        ASSERT_EQ(made.size(), before + 1);
        const Vec at = made.back()->WPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
    }
    scene.TypeList(ET_PLANESQUADRON).Remove(squadron.get());
}

TEST_F(SpawnRequestsTest, PartyResourcesCountLiveUnits)
{
    std::vector<std::unique_ptr<TestVehicle>> live;
    for (float value : {100.0f, -50.0f})
    {
        live.push_back(std::make_unique<TestVehicle>());
        TestVehicle* v = live.back().get();
        v->mParty = SEntity::_Party(0);
        v->mResourceUsage = value;
        v->mOwnerPlayer = SGameEntity::_Players(1);
        v->mInitialised = true;
        v->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    }
    // The party pays for the unit and is paid back for the negative one; the player only pays.
    EXPECT_FLOAT_EQ(manager->GetPartyResourceAvailable(0), 1200.0f - 100.0f + 50.0f);
    EXPECT_FLOAT_EQ(manager->GetPlayerResourceAvailable(1), 400.0f - 100.0f);
    live.clear();
}

TEST_F(SpawnRequestsTest, SimpleRequestsComeFromTheNearestBorder)
{
    SpawnManager::s_Services.ClosestBorder = [](const Vec&, float distance, Vec& at, Vec& direction) {
        at = Vec(9000.0f - distance, 0.0f, 0.0f);
        direction = Vec(0.0f, 0.0f, 0.0f);
        return true;
    };
    auto target = std::make_unique<TestVehicle>();
    target->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    manager->AddSimpleSpawnRequest(4, Class(ET_PLANE), target.get(), 2, false, target.get(), "", nullptr, nullptr);
    ASSERT_EQ(manager->GetRequests().size(), 1u);
    const SpawnRequest* r = manager->GetRequests().front();
    EXPECT_EQ(r->party, 1);
    EXPECT_EQ(r->distMin, 200.0f);
    EXPECT_EQ(r->distMax, 2500.0f);
    const Orn::cMatrix4x4& w = r->referencePosition.World();
    EXPECT_EQ(w.GetTranslation().x, 8500.0f);
    EXPECT_EQ(w.GetTranslation().y, 1000.0f);
    // Facing from the border point towards the direction vector: back into the map.
    EXPECT_NEAR(w.GetRow(2).x, -1.0f, 1e-5f);
    const CPropTree* props = r->members[0].props;
    EXPECT_EQ(props->finditem("OwnerPlayer")->GetInt(), 8);
    EXPECT_EQ(props->finditem("WingCount")->GetInt(), 3);
    EXPECT_EQ(props->finditem("Equipment")->GetInt(), 2);
    EXPECT_EQ(props->finditem("AutoAttackTarget")->GetInt(), target->mId);
    manager.reset();
}

TEST_F(SpawnRequestsTest, ServerNoticeAndClientMirror)
{
    // A server in island capture tells every client when a request has spawned.
    auto network = std::make_unique<nettest::FakeNetwork>(nettest::Peer(0));
    nettest::FakeNetwork* net = network.get();
    session->m_NetworkMode = MMultiPlayer::NM_SERVER;
    session->AttachServer(std::move(network));
    SpawnManager::s_Services.MultiState = [] { return 2; };
    Queue(1, nullptr, 3);
    manager->MoveSpawnRequests();
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, MMultiMsg::MT_SPAWN_FROM_RES);
    EXPECT_EQ(net->sent[0].peer, nullptr);
    // A client drops its mirror when the notice names it, and when the entity it made arrives.
    session->m_NetworkMode = MMultiPlayer::NM_CLIENT;
    Queue(1, nullptr, 3);
    Queue(1, nullptr, 3);
    ASSERT_EQ(manager->GetRequests().size(), 2u);
    SpawnManager::MSpawnMsg notice;
    notice.requestId = manager->GetRequests().front()->requestId;
    manager->DoSpawnFromResource(&notice, "");
    ASSERT_EQ(manager->GetRequests().size(), 1u);
    auto created = std::make_unique<TestVehicle>();
    created->mSpawnId = static_cast<int32_t>(manager->GetRequests().front()->requestId);
    manager->HandleEntityCreated(created.get());
    EXPECT_TRUE(manager->GetRequests().empty());
}

TEST_F(SpawnRequestsTest, ScriptIdsMatchIgnoringCase)
{
    blockAll = true;
    Queue(1, nullptr, -1, 200.0f, 2500.0f, 0.0f, 0.0f, "Convoy");
    Queue(1, nullptr, -1, 200.0f, 2500.0f, 0.0f, 0.0f, "");
    EXPECT_TRUE(manager->SpawnNewIDIsRequested("CONVOY"));
    EXPECT_TRUE(manager->SpawnNewIDIsRequested(""));
    EXPECT_FALSE(manager->SpawnNewIDIsRequested("Convo"));
    manager->SpawnNewIDRemove("convoy");
    EXPECT_FALSE(manager->SpawnNewIDIsRequested("Convoy"));
    EXPECT_EQ(manager->GetRequests().size(), 1u);
}

TEST_F(SpawnRequestsTest, Resources)
{
    // Slots 0, 1, 2 take part for party 0: 2400 / 2 / 3 = 400 each. Slot 4 alone for party 1.
    EXPECT_FLOAT_EQ(manager->GetPlayerResource(0), 400.0f);
    EXPECT_FLOAT_EQ(manager->GetPlayerResource(4), 1200.0f);
    SGameEntity::PlayerParty = [](int slot) { return slot < 3 ? 0 : (slot == 7 ? 2 : 1); };
    EXPECT_FLOAT_EQ(manager->GetPlayerResource(7), 0.0f);
    SGameEntity::PlayerParty = [](int slot) { return slot < 3 ? 0 : 1; };

    // A spawn whose cost equals what is left is taken; one more is refused, and still uses a number.
    ClassRegistry registry("VehicleClass = { [3] = { Type = 'Destroyer', Name = 'Cheap', Cost = 400, Length = 100 },"
                           " [4] = { Type = 'Destroyer', Name = 'Dear', Cost = 401 } }");
    ASSERT_TRUE(registry.ok);
    auto* point = new nettest::TestEntity(0, ET_SPAWNPOINT);
    MVehicleClass* cheap = MVehicleClass::Get(3, false);
    MVehicleClass* dear = MVehicleClass::Get(4, false);
    ASSERT_NE(cheap, nullptr);
    ASSERT_NE(dear, nullptr);
    manager->SpawnFromResource(0, {dear}, point, -1, {}, {}, nullptr, "");
    EXPECT_TRUE(manager->GetRequests().empty());
    EXPECT_EQ(SpawnManager::nextRequestID, 2u);
    manager->SpawnFromResource(0, {cheap}, point, -1, {}, {}, nullptr, "");
    ASSERT_EQ(manager->GetRequests().size(), 1u);
    EXPECT_FLOAT_EQ(manager->GetPlayerResourcePending(0), 400.0f);
    EXPECT_FLOAT_EQ(manager->GetPlayerResourceAvailable(0), 0.0f);
    EXPECT_FLOAT_EQ(manager->GetPartyResourcePending(0), 400.0f);
    EXPECT_FLOAT_EQ(manager->GetPartyResourceAvailable(0), 800.0f);
    const SpawnRequest* r = manager->GetRequests().front();
    // 230 degrees around the spawn point, with the 0.008726 factor.
    EXPECT_FLOAT_EQ(r->angleMax, 230.0f * 0.008726f);
    EXPECT_FLOAT_EQ(r->excludeRadii.ownHorizontal, 150.0f);
    EXPECT_FLOAT_EQ(r->excludeRadii.ownVertical, 150.0f);
    const CPropValue* camo = r->members[0].props->finditem("CamoColor");
    ASSERT_NE(camo, nullptr);
    EXPECT_EQ(camo->GetInt(), 1);
    manager.reset();
    delete point;
}

} // namespace
} // namespace missiontest
