#include "MPlaneSquadron.h"

#include "MPlane.h"
#include "MSquadGameUnit.h"
#include "MPlaneClass.h"
#include "MVehicleClass.h"
#include "SScene.h"
#include "System/CPropTree.h"
#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Takes every plane out of the squadron, last first, and frees it.
void FreePlanes(MPlaneSquadron* squad)
{
    while (squad->planeCount > 0)
    {
        MPlane* p = squad->planes[squad->planeCount - 1];
        squad->RemovePlane(p, true);
        delete p;
    }
}

class SquadPlaneKind : public MPlaneClass
{
public:
    const char* GetTypeStr() const override { return "SquadPlaneKind"; }
};

// A plane whose health fraction the test sets.
class SquadPlane : public MPlane
{
public:
    explicit SquadPlane(MVehicleClass* type) : MPlane(0, type) {}
    float RecalcHPPercentage() override { return health; }
    float health = 1.0f;
};

std::vector<std::pair<int, int>> g_KillReasons;

class PlaneSquadronTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_KillReasons.clear();
        MPlaneSquadron::s_Link.addPlaneKillReason = [](MPlaneSquadron&, SEntity::KillReason r, int n) {
            g_KillReasons.emplace_back(static_cast<int>(r), n);
        };
        m_Type = new SquadPlaneKind;
        m_Squad = new MPlaneSquadron(0);
        m_Squad->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    }
    void TearDown() override
    {
        MPlaneSquadron::s_Link = MPlaneSquadron::Link();
        MSquadronTakeoffHelper::s_Link = MSquadronTakeoffHelper::Link();
        for (SquadPlane* p : m_Planes)
            delete p;
        delete m_Squad;
        m_Type->Release();
        SEntity::mCreatedEntityPtrList.clear();
    }
    // The plane types read from one dive-bomber class, id 9, of `lua` (the caller keeps it alive).
    static void UseClassNine(Orn::cLua& lua)
    {
        ASSERT_TRUE(lua.InitDataState());
        ASSERT_TRUE(lua.DoString("VehicleClass = { [9] = { Type = 'DiveBomber', Name = 'Nine', Width = 12 } }"));
        MVehicleClass::ResetRegistry();
        MVehicleClass::SetScriptState(&lua);
        MPlaneClass::RegisterKinds();
    }
    SquadPlane* Plane()
    {
        auto* p = new SquadPlane(m_Type);
        m_Planes.push_back(p);
        return p;
    }
    std::vector<int> WingPositions() const
    {
        std::vector<int> out;
        for (int i = 0; i < m_Squad->planeCount; ++i)
            out.push_back(m_Squad->planes[i]->m_FormationIndex);
        return out;
    }

    SScene m_Scene;
    SquadPlaneKind* m_Type = nullptr;
    MPlaneSquadron* m_Squad = nullptr;
    SGameEntity* m_Base = nullptr;
    std::vector<SquadPlane*> m_Planes;
};

TEST_F(PlaneSquadronTest, IsANetworkedSquadronNotAPlane)
{
    EXPECT_TRUE(m_Squad->IsA(ET_PLANESQUADRON));
    EXPECT_TRUE(m_Squad->IsA(ET_NETENTITY));
    EXPECT_FALSE(m_Squad->IsA(ET_PLANE));
    EXPECT_EQ(m_Squad->psFormation, 1);
    EXPECT_EQ(m_Squad->attackRun, 1);
    EXPECT_LE(m_Squad->followerRecountTimer, 0.0f);
    EXPECT_GE(m_Squad->followerRecountTimer, -1.0f);
}

TEST_F(PlaneSquadronTest, TheSceneListsTheSquadronAmongNetworkedEntitiesAndSquadrons)
{
    for (const EntityTypes type : {ET_NETENTITY, ET_PLANESQUADRON, ET_GAMEENTITY})
    {
        bool listed = false;
        for (auto* node = m_Scene.TypeList(type).GetHead(); node != nullptr; node = node->m_Next)
            listed = listed || node->m_Item == m_Squad;
        EXPECT_TRUE(listed) << type;
    }
    m_Squad->RemoveFromTypeList();
    for (const EntityTypes type : {ET_NETENTITY, ET_PLANESQUADRON})
        for (auto* node = m_Scene.TypeList(type).GetHead(); node != nullptr; node = node->m_Next)
            EXPECT_NE(node->m_Item, m_Squad) << type;
    m_Squad->Add2TypeList();
}

TEST_F(PlaneSquadronTest, SceneWingCountsAndPlaneNames)
{
    struct Case { bool present; int value; int planes; };
    const Case kCases[] = {{false, 0, 3}, {true, 1, 1}, {true, 0, 1}, {true, -2, 1}, {true, 5, 5}, {true, 9, 5}};
    for (const Case& c : kCases)
    {
        UnitsTest::LogCapture log;
        EXPECT_EQ(MPlaneSquadron::SceneWingCount(c.present, c.value, "Hawks"), c.planes) << c.value;
        EXPECT_EQ(log.Has("WingCount 9 cut to 5"), c.value == 9) << c.value;
    }
    EXPECT_EQ(MPlaneSquadron::PlaneName("Hawks", 3, 0), "Hawks|.-I");
    EXPECT_EQ(MPlaneSquadron::PlaneName("Hawks", 3, 2), "Hawks|.-III");
    EXPECT_EQ(MPlaneSquadron::PlaneName("Hawks", 1, 0), "Hawks|");
    EXPECT_EQ(MPlaneSquadron::RomanNumeral(4), "IV");
    EXPECT_EQ(MPlaneSquadron::RomanNumeral(1994), "MCMXCIV");
    EXPECT_EQ(MPlaneSquadron::RomanNumeral(4000), "N/A");
}

TEST_F(PlaneSquadronTest, ASceneSquadronWithoutAPlaneTypeMakesNoPlanes)
{
    m_Squad->mName = "Hawks";
    struct Case { const char* what; bool withType; const char* logged; };
    const Case kCases[] = {{"no Type", false, "no \"Type\""}, {"no such class", true, "is no plane class"}};
    for (const Case& c : kCases)
    {
        CPropTree props;
        props.AddInt("WingCount", 9);
        if (c.withType)
            props.AddInt("Type", 30000);
        UnitsTest::LogCapture log;
        EXPECT_FALSE(m_Squad->InitFromScene(props)) << c.what;
        EXPECT_EQ(m_Squad->planeCount, 0) << c.what;
        EXPECT_TRUE(log.Has(c.logged)) << c.what;
    }
}

TEST_F(PlaneSquadronTest, ASceneSquadronMakesItsNamedPlanes)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("VehicleClass = { [9] = { Type = 'Fighter', Name = 'Nine' } }"));
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetScriptState(&lua);
    MPlaneClass::RegisterKinds();
    m_Squad->mName = "Hawks";
    struct Case { bool withCount; int count; std::vector<std::string> names; };
    const Case kCases[] = {
        {false, 0, {"Hawks|.-I", "Hawks|.-II", "Hawks|.-III"}},
        {true, 1, {"Hawks|"}},
    };
    for (const Case& c : kCases)
    {
        CPropTree props;
        props.AddInt("Type", 9);
        if (c.withCount)
            props.AddInt("WingCount", c.count);
        ASSERT_TRUE(m_Squad->InitFromScene(props));
        ASSERT_EQ(m_Squad->planeCount, static_cast<int>(c.names.size()));
        EXPECT_EQ(m_Squad->initialSize, m_Squad->planeCount);
        for (int i = 0; i < m_Squad->planeCount; ++i)
        {
            EXPECT_EQ(std::string(m_Squad->planes[i]->mName.GetText()), c.names[static_cast<size_t>(i)]);
            EXPECT_EQ(m_Squad->planes[i]->GetSquadron(), m_Squad);
        }
        FreePlanes(m_Squad);
    }
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetScriptState(nullptr);
}

TEST_F(PlaneSquadronTest, ASceneSquadronJoinsAirborneInFormationOnItsParty)
{
    Orn::cLua lua;
    ASSERT_NO_FATAL_FAILURE(UseClassNine(lua));
    auto base = std::make_unique<SGameEntity>(false, 0);
    base->mName = "Carrier";
    base->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    m_Base = base.get();
    struct Case { int stance; bool freeFire; bool freeMove; };
    // Without a home base a squadron asked to wait inside ("State" 0) starts airborne as well.
    const Case kCases[] = {{0, false, true}, {1, true, false}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.stance);
        auto* squad = new MPlaneSquadron(0);
        squad->mName = "Hawks";
        squad->SetPartyRace(SEntity::PARTY_1, 1, SEntity::PartyChangeProps());
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.m[3][0] = 100.0f;
        at.m[3][1] = 500.0f;
        at.m[3][2] = -200.0f;
        squad->SetHierarchy(nullptr, &m_Scene, at);
        CPropTree props;
        props.AddInt("Type", 9);
        props.AddInt("State", 0);
        props.AddInt("FireStance", c.stance);
        props.AddBool("ReloadEnabled", false);
        props.AddString("HomeBase", SScene::GetPath(m_Base).GetText());
        squad->mInitEnv = new InitEnv(&props);
        SEntity::InitAll(false);
        ASSERT_EQ(squad->planeCount, 3);
        ASSERT_NE(squad->gameUnit, nullptr);
        EXPECT_EQ(squad->gameUnit->mFreeFire, c.freeFire);
        EXPECT_EQ(squad->gameUnit->mFreeMove, c.freeMove);
        EXPECT_FALSE(squad->reloadEnabled);
        // The home base is found by its scene path; with no air base to wait in, the wing flies.
        EXPECT_EQ(squad->homeBase.Get(), m_Base);
        EXPECT_FALSE(squad->isInsideHomeBase);
        EXPECT_EQ(squad->initialSize, 3);
        const Orn::cMatrix4x4 lead = squad->planes[0]->ValidateWorld();
        EXPECT_FLOAT_EQ(lead.m[3][0], 100.0f);
        EXPECT_FLOAT_EQ(lead.m[3][1], 500.0f);
        EXPECT_FLOAT_EQ(lead.m[3][2], -200.0f);
        for (int i = 0; i < squad->planeCount; ++i)
        {
            MPlane* p = squad->planes[i];
            EXPECT_EQ(p->mParty, SEntity::PARTY_1) << i;
            EXPECT_EQ(p->mRace, 1) << i;
            if (i == 0)
                continue;
            MPlaneSquadron::FormationPosition slot;
            squad->GetFormationPosition(p->m_FormationIndex, slot);
            const Orn::cMatrix4x4 w = p->ValidateWorld();
            EXPECT_NEAR(w.m[3][0], slot.position.x, 1e-3f) << i;
            EXPECT_NEAR(w.m[3][2], slot.position.z, 1e-3f) << i;
            // Wingmen stand apart from their leader.
            EXPECT_GT(std::fabs(w.m[3][0] - 100.0f) + std::fabs(w.m[3][2] + 200.0f), 1.0f) << i;
        }
        FreePlanes(squad);
        delete squad;
        SEntity::mCreatedEntityPtrList.clear();
    }
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetScriptState(nullptr);
}

TEST_F(PlaneSquadronTest, PlanesJoinInIndexOrderAndASixthIsRefused)
{
    SquadPlane* two = Plane();
    SquadPlane* zero = Plane();
    SquadPlane* one = Plane();
    SquadPlane* oneAgain = Plane();
    m_Squad->AddPlane(two, 2);
    m_Squad->AddPlane(zero, 0);
    m_Squad->AddPlane(one, 1);
    m_Squad->AddPlane(oneAgain, 1);
    ASSERT_EQ(m_Squad->planeCount, 4);
    const MPlane* expected[] = {zero, one, oneAgain, two};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Squad->planes[i], expected[i]) << i;
    EXPECT_EQ(two->GetSquadron(), m_Squad);
    EXPECT_TRUE(m_Squad->AddPlane(Plane(), 4));
    UnitsTest::LogCapture log;
    SquadPlane* sixth = Plane();
    EXPECT_FALSE(m_Squad->AddPlane(sixth, 5));
    EXPECT_EQ(m_Squad->planeCount, 5);
    EXPECT_EQ(sixth->GetSquadron(), nullptr);
    EXPECT_TRUE(log.Has("sixth plane is refused"));
}

TEST_F(PlaneSquadronTest, WingmenKeepTheirSideWhenAPlaneIsLost)
{
    for (int i = 0; i < 4; ++i)
        m_Squad->AddPlane(Plane(), i);
    m_Squad->UpdatePlaneIndices();
    EXPECT_EQ(WingPositions(), (std::vector<int>{0, 1, 2, 3}));
    MPlane* formerTwo = m_Squad->planes[2];
    MPlane* formerThree = m_Squad->planes[3];
    m_Squad->RemovePlane(m_Squad->planes[1], false);
    EXPECT_EQ(formerTwo->m_FormationIndex, 2);
    EXPECT_EQ(formerThree->m_FormationIndex, 1);
    EXPECT_EQ(formerThree->m_SquadronIndex, 2);
}

TEST_F(PlaneSquadronTest, TheLastPlanesReasonKillsTheSquadron)
{
    SquadPlane* a = Plane();
    SquadPlane* b = Plane();
    m_Squad->AddPlane(a, 0);
    m_Squad->AddPlane(b, 1);
    m_Squad->RemovePlane(a, true);
    EXPECT_FALSE(m_Squad->mKillRequested);
    b->mKillReason = SEntity::KR_EXITZONE;
    m_Squad->RemovePlane(b, false);
    EXPECT_TRUE(m_Squad->mKillRequested);
    EXPECT_EQ(m_Squad->mKillReason, SEntity::KR_EXITZONE);
    EXPECT_EQ(g_KillReasons, (std::vector<std::pair<int, int>>{{SEntity::KR_LANDED, 1}, {SEntity::KR_EXITZONE, 1}}));
    EXPECT_EQ(b->GetSquadron(), nullptr);
}

TEST_F(PlaneSquadronTest, ThePayloadIsTheFirstPlanesFirstKind)
{
    MPlaneSquadron::s_Link.planePayloadType = [](const MPlane& p) { return p.m_SquadronIndex == 0 ? 0 : 2; };
    m_Squad->AddPlane(Plane(), 0);
    EXPECT_EQ(m_Squad->GetPayloadType(), 0);
    m_Squad->AddPlane(Plane(), 1);
    EXPECT_EQ(m_Squad->GetPayloadType(), 2);
}

TEST_F(PlaneSquadronTest, LostPlanesCountAsNoHealth)
{
    m_Squad->initialSize = 3;
    m_Squad->AddPlane(Plane(), 0);
    m_Squad->AddPlane(Plane(), 1);
    EXPECT_NEAR(m_Squad->RecalcHPPercentage(), 2.0f / 3.0f, 1e-6f);
    m_Squad->initialSize = 0;
    EXPECT_EQ(m_Squad->RecalcHPPercentage(), 0.0f);
}

TEST_F(PlaneSquadronTest, AHeldTravelSpeedSurvivesCommandChanges)
{
    MPlaneSquadron::PilotBotSettings& s = m_Squad->pilotSettings;
    s.SetTravelSpeed(90.0f, true);
    m_Squad->HandleBotCommandChange();
    EXPECT_TRUE(s.newtravelspd);
    EXPECT_EQ(s.travelspeed, 90.0f);
    s.SetTravelSpeed(90.0f, false);
    m_Squad->HandleBotCommandChange();
    EXPECT_FALSE(s.newtravelspd);
    EXPECT_EQ(s.travelspeed, 90.0f);  // the timer still runs
    s.travelSpeedTimer = -0.1f;
    m_Squad->HandleBotCommandChange();
    EXPECT_EQ(s.travelspeed, MPlaneSquadron::kDefaultTravelSpeed);
    s.SetAttackAlt(300.0f, false);
    EXPECT_FALSE(s.enablealtrnd);
    EXPECT_EQ(s.attackAltTimer, 0.5f);
}

TEST_F(PlaneSquadronTest, FormationSlotsByTypeAndSpread)
{
    const Orn::cVector3 d{30.0f, 5.0f, -20.0f};
    MPlaneSquadron::FollowParams asym;
    MPlaneSquadron::FollowParams sym;
    sym.symmetricalPosition = sym.symmetricalAltitude = true;
    struct Case { const char* what; int type; int wing; float u; float width; bool symmetric; Orn::cVector3 off; };
    const Case kCases[] = {
        {"type 1 wing 1", 1, 1, 1.0f, 0.0f, false, {-30, -5, 20}},
        {"type 1 wing 2", 1, 2, 1.0f, 0.0f, false, {30, 5, -20}},
        {"type 1 wing 3", 1, 3, 1.0f, 0.0f, false, {-60, -10, 40}},
        {"type 1 wing 4", 1, 4, 1.0f, 0.0f, false, {60, 10, -40}},
        {"symmetric wing 1", 1, 1, 1.0f, 0.0f, true, {-30, 5, -20}},
        {"type 2 u 1", 2, 2, 1.0f, 0.0f, false, {30, 5, -20}},
        {"type 2 u 1.5", 2, 2, 1.5f, 0.0f, false, {60, 2, -20.0f / 1.5f}},
        {"type 2 u 2", 2, 2, 2.0f, 0.0f, false, {90, 0, -10}},
        {"type 2 u 0.5 floor", 2, 2, 0.5f, 0.0f, false, {24, 5, -20}},
        {"type 2 u 0.1 keeps sides", 2, 1, 0.1f, 0.0f, false, {-24, 5, -20}},
        {"type 2 u 0.2 mirrors", 2, 1, 0.2f, 0.0f, false, {-24, -5, 20}},
        {"type 5 ignores the spread", 5, 3, 0.3f, 0.0f, false, {-60, 0, 0}},
        {"width floor", 1, 2, 1.0f, 50.0f, false, {90, 5, -20}},
    };
    for (const Case& c : kCases)
    {
        const Orn::cVector3 o =
            MPlaneSquadron::FormationOffset(c.type, c.wing, c.u, d, c.width, c.symmetric ? sym : asym);
        EXPECT_NEAR(o.x, c.off.x, 1e-4f) << c.what;
        EXPECT_NEAR(o.y, c.off.y, 1e-4f) << c.what;
        EXPECT_NEAR(o.z, c.off.z, 1e-4f) << c.what;
    }
}

TEST_F(PlaneSquadronTest, WingZeroLeavesTheSlotAndLowSlotsAreLifted)
{
    m_Squad->AddPlane(Plane(), 0);
    MPlaneSquadron::FormationPosition slot;
    slot.position = {1.0f, 2.0f, 3.0f};
    slot.heading = 7.0f;
    m_Squad->GetFormationPosition(0, slot);
    EXPECT_EQ(slot.position.y, 2.0f);
    EXPECT_EQ(slot.heading, 7.0f);
    struct Case { float slot; float leader; float lifted; };
    const Case kCases[] = {{4.0f, 50.0f, 10.0f}, {4.0f, 6.0f, 6.0f}, {8.0f, 3.0f, 8.0f}, {20.0f, 50.0f, 20.0f}};
    for (const Case& c : kCases)
        EXPECT_EQ(MPlaneSquadron::WingSlotAltitude(c.slot, c.leader), c.lifted) << c.slot << " " << c.leader;
}

TEST_F(PlaneSquadronTest, SquadDistPushesAwayFromCrowdingPlanes)
{
    const Orn::cVector3 e{20.0f, 10.0f, 40.0f};
    const Orn::cVector3 noTie{0.0f, 0.0f, 0.0f};
    struct Case { const char* what; Orn::cVector3 other; Orn::cVector3 push; Orn::cVector3 crowd; };
    const Case kCases[] = {
        {"ahead", {5, 2, 10}, {0.75f, 0.8f, 0.75f}, {0.75f, 0.8f, 0.75f}},
        {"behind", {5, 2, -10}, {0.75f, 0.8f, -0.75f}, {0.75f, 0.8f, 0.75f}},
        {"outside the box", {25, 2, 10}, {0, 0, 0}, {0, 0, 0}},
        {"level on x", {0, 2, 10}, {1.0f, 0.8f, 0.75f}, {1.0f, 0.8f, 0.75f}},
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 push{9, 9, 9};
        Orn::cVector3 crowd{9, 9, 9};
        MPlaneSquadron::SquadDist({c.other}, {2}, 1, e, push, crowd, noTie);
        EXPECT_NEAR(push.x, c.push.x, 1e-5f) << c.what;
        EXPECT_NEAR(push.y, c.push.y, 1e-5f) << c.what;
        EXPECT_NEAR(push.z, c.push.z, 1e-5f) << c.what;
        EXPECT_NEAR(crowd.x, c.crowd.x, 1e-5f) << c.what;
        EXPECT_NEAR(crowd.z, c.crowd.z, 1e-5f) << c.what;
    }
}

TEST_F(PlaneSquadronTest, WingmenLagIsTheWorstFollowingWingman)
{
    for (int i = 0; i < 3; ++i)
        m_Squad->AddPlane(Plane(), i);
    struct Case { float a; float b; float lag; };
    const Case kCases[] = {{0.6f, -1.0f, 0.6f}, {-1.0f, -1.0f, 1.0f}, {0.0f, 0.9f, 0.0f}};
    for (const Case& c : kCases)
    {
        for (MPlane::FrameData& f : m_Squad->planes[1]->m_FrameData)
            f.WingmanLag = c.a;
        for (MPlane::FrameData& f : m_Squad->planes[2]->m_FrameData)
            f.WingmanLag = c.b;
        EXPECT_EQ(m_Squad->WingmenLagBehind(), c.lag) << c.a << " " << c.b;
    }
}

TEST_F(PlaneSquadronTest, TheTickPullsTheSpreadBackAndRemovesStowedPlanes)
{
    SquadPlane* leader = Plane();
    SquadPlane* stowed = Plane();
    m_Squad->AddPlane(leader, 0);
    m_Squad->AddPlane(stowed, 1);
    m_Squad->formationSpacing = 2.0f;
    m_Squad->pilotSettings.SetAttackAlt(100.0f, true);
    m_Squad->pilotSettings.SetTravelAlt(100.0f, false);
    stowed->m_State = MPlane::PLANE_INSIDE;
    stowed->m_PlaneLanded = true;
    m_Squad->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(m_Squad->formationSpacing, 2.0f - 0.0125f);
    EXPECT_EQ(m_Squad->pilotSettings.attackAltTimer, 0.5f);
    EXPECT_FLOAT_EQ(m_Squad->pilotSettings.travelAltTimer, 0.45f);
    EXPECT_EQ(m_Squad->planeCount, 1);
    EXPECT_TRUE(stowed->mKillRequested);
    EXPECT_EQ(stowed->mKillReason, SEntity::KR_LANDED);
    EXPECT_FALSE(m_Squad->landed);
}

TEST_F(PlaneSquadronTest, MovingTheSquadronArrangesItsWing)
{
    m_Squad->AddPlane(Plane(), 0);
    m_Squad->AddPlane(Plane(), 1);
    m_Squad->UpdatePlaneIndices();
    m_Squad->isInsideHomeBase = true;
    m_Squad->Relocate({0.0f, 100.0f, 0.0f});
    EXPECT_FALSE(m_Squad->isInsideHomeBase);
    const Orn::cVector3 lead = m_Squad->planes[0]->ValidateWorld().GetRow(3);
    const Orn::cVector3 wing = m_Squad->planes[1]->ValidateWorld().GetRow(3);
    EXPECT_FLOAT_EQ(lead.y, 100.0f);
    const Orn::cVector3 d = MPlaneSquadron::s_Follow.smallPlaneDisplacement;
    EXPECT_FLOAT_EQ(wing.x, -d.x);
    EXPECT_FLOAT_EQ(wing.y, 100.0f - d.y);
    EXPECT_FLOAT_EQ(wing.z, -d.z);
}

int g_Sent = 0;
std::vector<float> g_SentAt;
float g_Clock = 0.0f;

TEST_F(PlaneSquadronTest, ASpawnPointOnABaseMakesItHomeAndStartsThePlanesInside)
{
    Orn::cLua lua;
    ASSERT_NO_FATAL_FAILURE(UseClassNine(lua));
    // Only the carrier has an air base.
    MPlaneSquadron::s_Link.hasAirBase = [](SEntity& e) { return std::string(e.mName.GetText()) == "Carrier"; };
    auto carrier = std::make_unique<SGameEntity>(false, 0);
    carrier->mName = "Carrier";
    carrier->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    auto deck = std::make_unique<SGameEntity>(false, 0);
    deck->mName = "Deck";
    deck->SetHierarchy(carrier.get(), &m_Scene, Orn::cMatrix4x4::Identity());
    auto field = std::make_unique<SGameEntity>(false, 0);
    field->mName = "Field";
    field->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    auto buoy = std::make_unique<SGameEntity>(false, 0);
    buoy->mName = "Buoy";
    buoy->SetHierarchy(field.get(), &m_Scene, Orn::cMatrix4x4::Identity());
    struct Case
    {
        SGameEntity* spawnPoint;
        SGameEntity* home;
        bool inside;
    };
    // A spawn point whose owner has no air base leaves "HomeBase" and "State" to decide.
    const Case kCases[] = {{deck.get(), carrier.get(), true}, {buoy.get(), field.get(), false}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.spawnPoint->mName.GetText());
        auto* squad = new MPlaneSquadron(0);
        squad->mName = "Hawks";
        squad->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        CPropTree props;
        props.AddInt("Type", 9);
        props.AddString("HomeBase", SScene::GetPath(field.get()).GetText());
        props.AddString("SpawnPoint", SScene::GetPath(c.spawnPoint).GetText());
        squad->mInitEnv = new InitEnv(&props);
        SEntity::InitAll(false);
        ASSERT_EQ(squad->planeCount, 3);
        EXPECT_EQ(squad->homeBase.Get(), c.home);
        EXPECT_EQ(squad->isInsideHomeBase, c.inside);
        FreePlanes(squad);
        delete squad;
        SEntity::mCreatedEntityPtrList.clear();
    }
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetScriptState(nullptr);
}

TEST_F(PlaneSquadronTest, ACarrierLaunchesAPlaneEveryFiveSeconds)
{
    g_Sent = 0;
    g_SentAt.clear();
    g_Clock = 0.0f;
    MSquadronTakeoffHelper::s_Link.sendInterval = 5.0f;
    MSquadronTakeoffHelper::s_Link.sendNextPlane = [](MPlaneSquadron&) {
        if (g_Sent == 3)
            return true;
        ++g_Sent;
        g_SentAt.push_back(g_Clock);
        return false;
    };
    auto* carrier = new SGameEntity(true, 0);
    carrier->mType = ET_MOTHERSHIP;
    carrier->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    TvExtrapolated deck(carrier, TvExtrapolated::ORDER_2);
    auto* helper = new MSquadronTakeoffHelper(m_Squad);
    helper->Init(&deck);
    for (int tick = 0; tick < 400 && !helper->mRemove; ++tick)
    {
        helper->Move(0.05f);
        g_Clock += 0.05f;
    }
    ASSERT_EQ(g_SentAt.size(), 3u);
    EXPECT_NEAR(g_SentAt[0], 0.0f, 1e-4f);
    EXPECT_NEAR(g_SentAt[1], 5.0f, 0.06f);
    EXPECT_NEAR(g_SentAt[2], 10.0f, 0.11f);
    EXPECT_TRUE(helper->mRemove);
    EXPECT_EQ(helper->squadron.Get(), nullptr);
    deck.RemoveProcess(helper);
    delete helper;
}

// A carrier with its own fixed-tick object, where launches are run.
class SquadCarrier : public SGameEntity
{
public:
    SquadCarrier() : SGameEntity(false, 0), deck(this, TvExtrapolated::ORDER_2) { mType = ET_MOTHERSHIP; }
    bool IsA(EntityTypes t) const override { return t == ET_MOTHERSHIP || SGameEntity::IsA(t); }
    TvExtrapolated* GetExtrapolated() override { return &deck; }
    TvExtrapolated deck;
};

TEST_F(PlaneSquadronTest, ASceneSquadronTakesItsSkillAndIsLaunchedFromItsCarrier)
{
    Orn::cLua lua;
    ASSERT_NO_FATAL_FAILURE(UseClassNine(lua));
    auto field = std::make_unique<SGameEntity>(false, 0);
    field->mName = "Field";
    field->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    struct Case
    {
        const char* key;  // "Skill", "Crew" or none
        int value;
        bool onCarrier;
        int skill;
    };
    // A single-player crew of 3 is elite; levels beyond the six are held at the ends.
    const Case kCases[] = {{"Skill", 4, true, 4}, {"Crew", 3, false, 5}, {"Crew", 0, true, 0},
                           {nullptr, 0, true, 1}, {"Skill", 9, false, 5}, {"Skill", -2, false, 0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.key != nullptr ? c.key : "none") + " " + std::to_string(c.value));
        auto carrier = std::make_unique<SquadCarrier>();
        carrier->mName = "Carrier";
        carrier->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        auto* squad = new MPlaneSquadron(0);
        squad->mName = "Hawks";
        squad->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        CPropTree props;
        props.AddInt("Type", 9);
        if (c.key != nullptr)
            props.AddInt(c.key, c.value);
        props.AddString("HomeBase", SScene::GetPath(c.onCarrier ? carrier.get() : field.get()).GetText());
        squad->mInitEnv = new InitEnv(&props);
        SEntity::InitAll(false);
        ASSERT_EQ(squad->planeCount, 3);
        EXPECT_EQ(squad->GetSkillLevel(), c.skill);
        for (int i = 0; i < squad->planeCount; ++i)
            EXPECT_EQ(squad->planes[i]->GetSkillLevel(), c.skill) << i;
        // Only a carrier or an air field runs the launches, one process watching the squadron.
        const TvExtrapolatedProcess* launch = carrier->deck.Processes().mFirst;
        if (c.onCarrier)
        {
            ASSERT_NE(launch, nullptr);
            EXPECT_EQ(carrier->deck.Processes().mCount, 1);
            const auto* helper = dynamic_cast<const MSquadronTakeoffHelper*>(launch);
            ASSERT_NE(helper, nullptr);
            EXPECT_EQ(helper->squadron.Get(), squad);
        }
        else
        {
            EXPECT_EQ(launch, nullptr);
        }
        carrier.reset();
        FreePlanes(squad);
        delete squad;
        SEntity::mCreatedEntityPtrList.clear();
    }
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetScriptState(nullptr);
}

} // namespace
