// A ship's own target choice: the preference tables by type, the range and the last place, the
// depth-charge rule for submerged boats, the 80 % rule against a running choice, the one-second
// rhythm, and the cases where the AI stands aside.
#include "MDestroyer.h"
#include "MShipUnitAI.h"

#include "MCommand.h"
#include "MFormation.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MSingleTurningGun.h"
#include "MShipGameUnit.h"
#include "MWeaponDirector.h"
#include "PlacedShips.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

namespace
{

std::vector<SGameEntity*> g_AIEnemies;
bool g_AISurfaced = true;
int g_AIScans = 0;
std::vector<SGameEntity*> g_AIFireTargets;
int g_AILeaves = 0;

// A ship of any kind: it answers for the kind it is given and no other.
class AIKindShip : public MShip
{
public:
    explicit AIKindShip(unsigned short id)
        : MShip(id)
    {
    }
};

class AIKindShipClass : public MDestroyerClass
{
public:
    SGameEntity* Generate(unsigned short id) override
    {
        auto* unit = new AIKindShip(id);
        unit->SetClass(this);
        return unit;
    }
};

const char* const kAIShipType =
    "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.1,"
    " MaxRotAngleChangeRatio = 0.05 }";

struct ShipUnitAITest : ShipsTest::PlacedShips
{
    void SetUp() override
    {
        PlacedShips::SetUp();
        Orn::ThreadRandom::SetSeed(1, 1234);
        g_AIEnemies.clear();
        g_AISurfaced = true;
        g_AIScans = 0;
        g_AIFireTargets.clear();
        g_AILeaves = 0;
        MWeaponDirector::s_Link.reconEnemies = [](MVehicle&, std::vector<SGameEntity*>& out) {
            ++g_AIScans;
            out = g_AIEnemies;
        };
        MWeaponDirector::s_Link.submarineOnSurface = [](const SGameEntity&) { return g_AISurfaced; };
        MShipUnitAI::s_Link.setFireTarget = [](MShipGameUnit&, SGameEntity* t) { g_AIFireTargets.push_back(t); };
        MShipUnitAI::s_Link.leaveFormation = [](MShip&) { ++g_AILeaves; };
        type = Type<AIKindShipClass>(kAIShipType);
    }
    void TearDown() override
    {
        for (MShip* s : ships)
            if (s->mFormation != nullptr)
                s->mFormation->RemoveUnit(s, false);
        MWeaponDirector::s_Link = MWeaponDirector::Link();
        MShipUnitAI::ResetLink();
        PlacedShips::TearDown();
    }
    // A ship of the given kind at (x, 0, z); its unit AI is made again for that kind.
    MShip* Kind(EntityTypes kind, float x, float z)
    {
        MShip* s = Ship(type, x, z);
        s->mType = kind;
        MShipGameUnit* unit = s->GetShipGameUnit();
        delete unit->mUnitAI;
        unit->mUnitAI = new MShipUnitAI(unit);
        return s;
    }
    static MShipUnitAI* AIOf(MShip* ship) { return static_cast<MShipUnitAI*>(ship->GetShipGameUnit()->mUnitAI); }
    // One decision now; the orders it gave are applied.
    static void Decide(MShip* ship)
    {
        MShipUnitAI* ai = AIOf(ship);
        ai->timer = 0.0f;
        ai->Move(0.05f);
        ship->GetShipGameUnit()->ProcessCmds();
    }

    MShipClass* type = nullptr;
};

TEST_F(ShipUnitAITest, TablesPreferTheirKindsWithinRangeAndNeverTakeTheLastPlace)
{
    struct Case
    {
        const char* what;
        EntityTypes own;
        std::vector<std::pair<EntityTypes, float>> enemies;  // kind and distance ahead
        int chosen;                                          // index into enemies, -1 none
        float score;
        bool move;
    };
    const std::vector<Case> kCases = {
        {"a far carrier beats a near battleship", ET_DESTROYER, {{ET_BATTLESHIP, 500}, {ET_MOTHERSHIP, 3400}}, 1,
         56600.0f, true},
        {"the nearer of two of a kind", ET_DESTROYER, {{ET_CRUISER, 900}, {ET_CRUISER, 400}}, 1, 19600.0f, true},
        {"the last place is never taken", ET_DESTROYER, {{ET_TORPEDOBOAT, 100}}, -1, 0.0f, false},
        {"out of range", ET_DESTROYER, {{ET_MOTHERSHIP, 3500}}, -1, 0.0f, false},
        {"a cruiser's range is 3000", ET_CRUISER, {{ET_DESTROYER, 2999}}, 0, 57001.0f, true},
        {"a battleship fires at a surfaced submarine without moving in", ET_BATTLESHIP, {{ET_SUBMARINE, 1000}}, 0,
         19000.0f, false},
        {"a carrier chooses nothing", ET_MOTHERSHIP, {{ET_BATTLESHIP, 100}}, -1, 0.0f, false},
        {"a landing ship chooses nothing", ET_LANDINGSHIP, {{ET_BATTLESHIP, 100}}, -1, 0.0f, false},
    };
    for (const Case& c : kCases)
    {
        MShip* own = Kind(c.own, 0, 0);
        std::vector<SGameEntity*> enemies;
        for (const auto& [kind, dist] : c.enemies)
            enemies.push_back(Kind(kind, 0, dist));
        g_AIEnemies = enemies;
        MShipUnitAI::TargetSelector selector(own);
        selector.selectTarget();
        EXPECT_EQ(selector.best, c.chosen >= 0 ? enemies[static_cast<size_t>(c.chosen)] : nullptr) << c.what;
        EXPECT_NEAR(selector.bestScore, c.score, 0.01f) << c.what;
        if (c.chosen >= 0)
        {
            EXPECT_EQ(selector.bestMove, c.move) << c.what;
        }
    }
}

TEST_F(ShipUnitAITest, ASubmergedBoatNeedsDepthChargesAndDeadOrUntouchableShipsAreSkipped)
{
    MShip* own = Kind(ET_DESTROYER, 0, 0);
    MShip* sub = Kind(ET_SUBMARINE, 0, 800);
    g_AIEnemies = {sub};
    g_AISurfaced = false;
    MShipUnitAI::TargetSelector selector(own);
    selector.selectTarget();
    EXPECT_EQ(selector.best, nullptr) << "no depth-charge gun";

    auto* charges = new MSingle_Turning_GunClass;
    charges->gunFunction = MGunClass::DEPTHCHARGE;
    std::unique_ptr<SEntity> gun(charges->Generate(0));
    ASSERT_NE(gun, nullptr);
    gun->SetHierarchy(own, &scene, Orn::cMatrix4x4::Identity());
    selector.selectTarget();
    EXPECT_EQ(selector.best, sub) << "with one";
    gun.reset();
    charges->Release();

    g_AISurfaced = true;
    sub->mDeadMeat = true;
    selector.selectTarget();
    EXPECT_EQ(selector.best, nullptr) << "dead meat";
    sub->mDeadMeat = false;
    sub->mUntouchable = true;
    selector.selectTarget();
    EXPECT_EQ(selector.best, nullptr) << "untouchable";
}

TEST_F(ShipUnitAITest, ARunningChoiceIsReplacedOnlyBelowEightyPercentOfItsScore)
{
    MShip* own = Kind(ET_DESTROYER, 0, 0);
    MShip* carrier = Kind(ET_MOTHERSHIP, 0, 2000);
    MShip* sub = Kind(ET_SUBMARINE, 0, 500);
    MShip* battleship = Kind(ET_BATTLESHIP, 0, 1000);
    MShipGameUnit* unit = own->GetShipGameUnit();
    MShipUnitAI* ai = AIOf(own);

    g_AIEnemies = {carrier};
    Decide(own);
    ASSERT_EQ(unit->mTempCmd.mCmd, &Command_AttackMove);
    EXPECT_EQ(unit->mTempCmd.mTarget.Resolve(), carrier);
    EXPECT_FLOAT_EQ(ai->keepScore, 58000.0f);
    ASSERT_EQ(g_AIFireTargets.size(), 1u);
    EXPECT_EQ(g_AIFireTargets[0], carrier);

    struct Step
    {
        std::vector<SGameEntity*> seen;
        SGameEntity* target;
        float kept;
    };
    const Step kSteps[] = {
        {{sub}, carrier, 58000.0f},        // 49500 is not below 46400
        {{battleship}, battleship, 39000.0f},
    };
    for (const Step& s : kSteps)
    {
        g_AIEnemies = s.seen;
        Decide(own);
        EXPECT_EQ(unit->mTempCmd.mTarget.Resolve(), s.target);
        EXPECT_FLOAT_EQ(ai->keepScore, s.kept);
    }
    EXPECT_EQ(g_AIFireTargets.back(), battleship);

    // With free move off the running order is finished and nothing new is chosen.
    unit->mFreeMove = false;
    g_AIEnemies = {carrier};
    const size_t fired = g_AIFireTargets.size();
    Decide(own);
    EXPECT_EQ(unit->mTempCmd.mCmd, nullptr) << "finished and cleared";
    EXPECT_EQ(g_AIFireTargets.size(), fired);
}

TEST_F(ShipUnitAITest, DecisionsKeepAOneSecondRhythmAndStartSpread)
{
    MShip* own = Kind(ET_DESTROYER, 0, 0);
    MShipUnitAI* ai = AIOf(own);
    EXPECT_LE(ai->timer, 0.0f);
    EXPECT_GT(ai->timer, -1.0f);
    EXPECT_EQ(ai->keepScore, FLT_MAX);
    int decisions = 0;
    int lastScans = 0;
    std::vector<int> ticksOfDecisions;
    for (int tick = 0; tick < 61; ++tick)
    {
        ai->Move(0.05f);
        if (g_AIScans != lastScans)
        {
            ++decisions;
            ticksOfDecisions.push_back(tick);
            lastScans = g_AIScans;
        }
    }
    // The drawn start shortens the first interval; then every twentieth tick.
    ASSERT_GE(decisions, 3) << ::testing::PrintToString(ticksOfDecisions);
    EXPECT_EQ(ticksOfDecisions[0], 0);
    EXPECT_LE(ticksOfDecisions[1], 20);
    for (size_t i = 2; i < ticksOfDecisions.size(); ++i)
    {
        EXPECT_EQ(ticksOfDecisions[i] - ticksOfDecisions[i - 1], 20) << ::testing::PrintToString(ticksOfDecisions);
    }
}

TEST_F(ShipUnitAITest, FollowersAndPlayerShipsChooseNothingAndAFollowerGivenOtherOrdersLeaves)
{
    MShip* lead = Kind(ET_DESTROYER, 0, 0);
    MShip* own = Kind(ET_DESTROYER, 0, -300);
    MShip* carrier = Kind(ET_MOTHERSHIP, 0, 1000);
    g_AIEnemies = {carrier};
    MFormation* f = MFormation::CreateFormation(lead);
    f->AddUnit(own);
    MShipGameUnit* unit = own->GetShipGameUnit();

    Decide(own);
    EXPECT_EQ(g_AIScans, 0);
    EXPECT_EQ(g_AILeaves, 0) << "no order: it stays";
    unit->mPrimaryCmds[0].mCmd = &Command_Follow;
    Decide(own);
    EXPECT_EQ(g_AILeaves, 0) << "following";
    unit->mPrimaryCmds[0].mCmd = &Command_MoveTo;
    Decide(own);
    EXPECT_EQ(g_AILeaves, 1);
    EXPECT_EQ(g_AIScans, 0);
    unit->mPrimaryCmds[0].mCmd = nullptr;

    f->RemoveUnit(own, false);
    auto nobody = own->mRoleOwner[0];
    own->mRoleOwner[0] = static_cast<decltype(nobody)>(0);
    Decide(own);
    EXPECT_EQ(g_AIScans, 0) << "under a player's command";
    own->mRoleOwner[0] = nobody;
    Decide(own);
    EXPECT_EQ(g_AIScans, 1);
}

} // namespace
