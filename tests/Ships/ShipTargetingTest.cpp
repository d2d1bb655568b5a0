#include "ShipLooksFixture.h"

#include "DamageCategories.h"
#include "EntityHit.h"
#include "MShipMsgs.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "ShipRepair.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using shiplooks::LooksTest;

constexpr float kDeg = 0.017453292f;

struct TargetingTest : LooksTest
{
    void SetUp() override
    {
        LooksTest::SetUp();
        torpedoType = Orn::tRefPtr<MTorpedoClass>(new MTorpedoClass());
        torpedoType->Release();
        torpedoType->m_WaterTravelSpeed = 40.0f;
    }
    void TearDown() override
    {
        for (MTorpedo* t : torpedoes)
        {
            scene.TypeList(ET_TORPEDO).Remove(t);
            delete t;
        }
        torpedoes.clear();
        torpedoType = Orn::tRefPtr<MTorpedoClass>();
        LooksTest::TearDown();
    }
    // A running torpedo at the point on the heading, listed in the scene.
    MTorpedo* Torpedo(const Orn::cVector3& at, float heading)
    {
        auto* t = new MTorpedo(static_cast<unsigned short>(500 + torpedoes.size()));
        torpedoes.push_back(t);
        t->bulletClass = torpedoType.Get();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        t->SetLocal(m);
        t->InvalidateWorld();
        t->m_Heading = heading;
        t->m_TimeUnderWater = 1.0f;
        t->m_Flying = true;
        scene.TypeList(ET_TORPEDO).AddTail(t);
        return t;
    }
    Orn::tRefPtr<MTorpedoClass> torpedoType;
    std::vector<MTorpedo*> torpedoes;
};

TEST_F(TargetingTest, TorpedoConesNarrowWithRunTimeAndHalfALengthIsAlwaysDangerous)
{
    MShip* ship = Make();  // 100 m long
    ship->GetShipClass()->WallZoneDepth = 6;
    struct Case
    {
        float distance;  // straight astern of the ship's centre, on the bearing 0
        float deviation;
        float depth;
        bool dangerous;
    };
    const Case kCases[] = {
        {400.0f, 44.0f, -2.0f, true},   // 10 s to go: 45 degrees
        {400.0f, 46.0f, -2.0f, false},
        {60.0f, 79.0f, -2.0f, true},    // 1.5 s to go: 80 degrees
        {60.0f, 81.0f, -2.0f, false},
        {200.0f, 53.5f, -2.0f, true},   // 5 s: 80 - 3 x 8.75 = 53.75 degrees
        {200.0f, 54.0f, -2.0f, false},
        {40.0f, 180.0f, -2.0f, true},   // within half the length, whatever the heading
        {400.0f, 0.0f, -5.9f, true},
        {400.0f, 0.0f, -6.0f, false},   // under the hull
    };
    for (const Case& c : kCases)
    {
        MTorpedo* t = Torpedo(Orn::cVector3(0.0f, c.depth, -c.distance), c.deviation * kDeg);
        EXPECT_EQ(ship->IsDangerousForMe(t), c.dangerous) << c.distance << " " << c.deviation << " " << c.depth;
    }
    EXPECT_FALSE(ship->IsDangerousForMe(nullptr));
    MTorpedo* fresh = Torpedo(Orn::cVector3(0.0f, -2.0f, -100.0f), 0.0f);
    fresh->m_TimeUnderWater = 0.0f;
    EXPECT_FALSE(ship->IsDangerousForMe(fresh)) << "not yet in the water";
}

TEST_F(TargetingTest, OnlyFlyingTorpedoesOfOthersAreCounted)
{
    MShip* ship = Make();
    MShip* other = Make();
    ship->GetShipClass()->WallZoneDepth = 6;
    EXPECT_EQ(ship->GetNumDangerousTorpedos(), 0);
    Torpedo(Orn::cVector3(0.0f, -2.0f, -100.0f), 0.0f);
    Torpedo(Orn::cVector3(0.0f, -2.0f, -100.0f), 0.0f)->owner = ship;
    Torpedo(Orn::cVector3(0.0f, -2.0f, -100.0f), 0.0f)->m_Flying = false;
    Torpedo(Orn::cVector3(0.0f, -2.0f, -100.0f), 3.0f);  // running away
    Torpedo(Orn::cVector3(0.0f, -2.0f, -100.0f), 0.1f)->owner = other;
    EXPECT_EQ(ship->GetNumDangerousTorpedos(), 2);
}

std::vector<shiplooks::NodeSpec> VitalNodes(bool magazine)
{
    std::vector<shiplooks::NodeSpec> nodes = shiplooks::DefaultNodes();
    nodes.push_back({"engines", 0, {0, -2, -20}, nullptr, DamageCategories::DC_ENGINEROOM});
    nodes.push_back({"fuel", 0, {0, -2, 10}, nullptr, DamageCategories::DC_FUELTANK});
    if (magazine)
        nodes.push_back({"magazine", 0, {0, -2, 30}, nullptr, DamageCategories::DC_MAGAZINE});
    return nodes;
}

void AddMagazineSection(MShipClass& type)
{
    TvFragileClass::_DamageSection section;
    section.m_Category = DamageCategories::DC_MAGAZINE;
    section.m_FailureChance = 1.0f;
    section.m_FailureDamageThreshold = 0.0f;
    type.m_Sections.push_back(section);
}

TEST_F(TargetingTest, VitalSectionsAreChosenByWeightUnlessFailedOrMissing)
{
    ShipGlobals::FailureTable fire;
    fire.section = DamageCategories::DC_MAGAZINE;
    fire.FailureName = "MagazineFire";
    fire.FailureDuration = 1000.0f;
    ShipGlobals::Instance().Failures.push_back(fire);
    struct Case
    {
        bool magazine;
        bool failed;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}})
    {
        MShip* ship = Make(shiplooks::TypeBody(), VitalNodes(c.magazine), shiplooks::DefaultAuxes(), AddMagazineSection);
        ASSERT_TRUE(ship->EngineRoomPoint.has);
        EXPECT_FLOAT_EQ(ship->EngineRoomPoint.value.z, -20.0f);
        EXPECT_EQ(ship->MagazinePoint.has, c.magazine);
        if (c.failed)
        {
            cEntityHit hit;
            hit.zoneCategory = DamageCategories::DC_MAGAZINE;
            hit.zoneIndex = 0;
            ship->GetRepair()->GenerateFailure(hit, 50.0f);
            ASSERT_TRUE(ship->GetRepair()->IsFailureBySection(DamageCategories::DC_MAGAZINE));
        }
        int engine = 0, fuel = 0, magazine = 0;
        constexpr int kDraws = 2000;
        for (int i = 0; i < kDraws; ++i)
        {
            const Orn::cVector3 p = ship->GetLocalTargetablePoint(Orn::cVector3(0.6f, 0.6f, 0.6f), Orn::cVector3(0, 0, 0),
                                                                  1.0f, 1.0f, 1.0f, 1.0f);
            engine += p.z == -20.0f ? 1 : 0;
            fuel += p.z == 10.0f ? 1 : 0;
            magazine += p.z == 30.0f ? 1 : 0;
        }
        EXPECT_EQ(engine + fuel + magazine, kDraws);
        if (c.magazine && !c.failed)
        {
            EXPECT_NEAR(magazine, kDraws / 3, kDraws / 15);
            EXPECT_NEAR(engine, kDraws / 3, kDraws / 15);
        }
        else
        {
            EXPECT_EQ(magazine, 0);
            EXPECT_NEAR(engine, kDraws / 2, kDraws / 15);
            EXPECT_NEAR(fuel, kDraws / 2, kDraws / 15);
        }
    }
}

TEST_F(TargetingTest, HullPointsNarrowTowardBowAndStern)
{
    MShip* ship = Make(shiplooks::TypeBody(), VitalNodes(true));
    for (int i = 0; i < 500; ++i)
    {
        // No chance, or a chance with nothing weighted: always the hull box.
        const float chance = i % 2 == 0 ? 0.0f : 1.0f;
        const Orn::cVector3 p =
            ship->GetLocalTargetablePoint(Orn::cVector3(1.0f, 1.0f, 1.0f), Orn::cVector3(0, 1, 0), chance, 0, 0, 0);
        const float v = p.z / 50.0f;
        const float k = std::fabs(v) <= 0.6f ? 1.0f : std::max(0.1f, 1.0f - 2.2500002f * (std::fabs(v) - 0.6f));
        EXPECT_LE(std::fabs(p.x), 5.0f * k + 1e-4f) << p.z;
        EXPECT_GE(p.y, 1.0f);
        EXPECT_LT(p.y, 1.0f + 2.5f);
        EXPECT_NE(p.z, -20.0f);
    }
}

// ---- kamikaze ------------------------------------------------------------------------------

// Detonations travel as commands, which run only inside a battle.
struct KamikazeTest : LooksTest
{
    void SetUp() override
    {
        LooksTest::SetUp();
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
    }
    void TearDown() override
    {
        FreeShips();
        game.reset();
        LooksTest::TearDown();
    }
    std::unique_ptr<GGame> game;
    MShip* Craft(float damage, float blast, int party)
    {
        MShip* craft = Make(shiplooks::TypeBody("KamikazeDamage = " + std::to_string(damage) +
                                                ", KamikazeBlastDamage = " + std::to_string(blast) +
                                                ", KamikazeBlastRange = 20, ExplosionEfx = 77"));
        craft->mParty = static_cast<SEntity::_Party>(party);
        return craft;
    }
    MShip* Target(int party)
    {
        MShip* target = Make();
        target->mParty = static_cast<SEntity::_Party>(party);
        return target;
    }
};

TEST_F(KamikazeTest, OnlyEnemyContactsDetonate)
{
    struct Case
    {
        int craftParty, otherParty;
        bool detonates;
    };
    for (const Case& c : {Case{0, 1, true}, Case{1, 0, true}, Case{0, 0, false}, Case{0, 2, false}, Case{2, 1, false}})
    {
        MShip* craft = Craft(100.0f, 50.0f, c.craftParty);
        MShip* other = Target(c.otherParty);
        // Either ship of the pair may report the contact.
        other->CollisionDamage(Orn::cVector3(0, 0, 10), 5.0f, craft, false);
        game->m_MultiPlayer.NetworkProcSingleMsgs();
        EXPECT_EQ(craft->KamikazeDetonated, c.detonates) << c.craftParty << " vs " << c.otherParty;
        EXPECT_FALSE(other->KamikazeDetonated);
    }
    MShip* lone = Craft(100.0f, 0.0f, 0);
    lone->CollisionDamage(Orn::cVector3(0, 0, 0), 1.0f, nullptr, false);
    EXPECT_FALSE(lone->KamikazeDetonated);
}

TEST_F(KamikazeTest, EveryContactDetonatesAgainAndABlastOnlyCraftNeedsNoDirectHit)
{
    MShip* craft = Craft(0.0f, 50.0f, 0);
    MShip* other = Target(1);
    for (int i = 0; i < 3; ++i)
        craft->CollisionDamage(Orn::cVector3(0, 0, 5), 1.0f, other, false);
    game->m_MultiPlayer.NetworkProcSingleMsgs();
    EXPECT_TRUE(craft->KamikazeDetonated);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 77), 3u) << "one explosion per reported contact";

    // A detonation whose id names nothing still blows up.
    MShip* second = Craft(100.0f, 0.0f, 0);
    MShip::MKamikazeDetonateMsg msg;
    msg.mOtherId = 4000;
    EXPECT_TRUE(second->DoCmdSwitch(msg));
    EXPECT_TRUE(second->KamikazeDetonated);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 77), 4u);
}

TEST_F(KamikazeTest, AClientSendsNothingButRunsTheServersDetonation)
{
    TvFragile::s_GameLink.networkMode = [] { return 2; };
    MShip* craft = Craft(100.0f, 50.0f, 0);
    MShip* other = Target(1);
    craft->CollisionDamage(Orn::cVector3(0, 0, 5), 1.0f, other, false);
    game->m_MultiPlayer.NetworkProcSingleMsgs();
    EXPECT_FALSE(craft->KamikazeDetonated);
    MShip::MKamikazeDetonateMsg msg;
    msg.mOtherId = other->mId;
    msg.mRelPos = Orn::cVector3(0, 0, 5);
    EXPECT_TRUE(craft->DoCmdSwitch(msg));
    EXPECT_TRUE(craft->KamikazeDetonated);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 77), 1u);
}

TEST_F(KamikazeTest, ADyingCraftSendsNothing)
{
    MShip* craft = Craft(100.0f, 50.0f, 0);
    MShip* other = Target(1);
    craft->mDeadMeatRequested = true;
    craft->CollisionDamage(Orn::cVector3(0, 0, 5), 1.0f, other, false);
    game->m_MultiPlayer.NetworkProcSingleMsgs();
    EXPECT_FALSE(craft->KamikazeDetonated);
}

} // namespace
