// The hull's collision shapes and contacts: a convex shape per model collider in the hull's
// group, the shore bit of its ship type switched with island collision, and the contact report
// that turns ship-on-ship impacts into damage and land into the ship's land contact. Also what a
// sinking hull leaves on the surface: bubbles and burning oil above its submerged parts.
#include "ShipSessionFixture.h"

#include "FloatingHull.h"
#include "MBattleship.h"
#include "MConvex.h"
#include "MCruiser.h"
#include "MTorpedoBoat.h"

#include "Collision/BoxShape.h"
#include "Collision/Shape.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"
#include "System/OrnRandom.h"
#include "TvEfx.h"

#include <memory>
#include <vector>

namespace
{

using namespace shiptest;

struct ContactSeen
{
    MShip* ship;
    float speed;
    MShip* other;
};
std::vector<ContactSeen> g_HullHits;
std::vector<MShip*> g_LandTouches;

class HullContactTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        g_HullHits.clear();
        g_LandTouches.clear();
        const Dyn::SceneDesc desc;
        m_Physics = std::make_unique<Dyn::Scene>(&desc);
    }
    void TearDown() override
    {
        for (MShip* ship : m_Hulls)
            ship->GetPhysics()->Release();
        m_Hulls.clear();
        m_Physics.reset();
        for (MConvexObject* c : m_Colliders)
            c->Release();
        m_Colliders.clear();
        ShipSessionFixture::TearDown();
    }
    // A box collider of the half size centred at the point.
    MConvexObject* Box(const Orn::cVector3& centre, const Orn::cVector3& half)
    {
        auto* c = new MConvexObject;
        std::vector<Dyn::Vector> points;
        for (int i = 0; i < 8; ++i)
            points.push_back({(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z});
        c->m_Mesh.GenerateConvexMeshData(8, points.data());
        c->m_BoundingCenter = centre;
        c->m_HalfExtents = half;
        m_Colliders.push_back(c);
        return c;
    }
    // A floating destroyer at x with `colliders` boxes along its keel, its hull in the scene.
    MShip* Hull(float x, int colliders, float y = 0.0f)
    {
        MShip* ship = Make<MDestroyerClass, MDestroyer>(
            "{ Length = 100, Width = 10, Height = 10, MaxSpeed = 10, MaxAccel = 1, HP = 1000, Mass = 100 }");
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3(x, y, 0.0f));
        ship->SetLocal(at);
        ship->InvalidateWorld();
        GiveBoxHull(ship);
        ship->GetShipClass()->Colliders.clear();
        for (int i = 0; i < colliders; ++i)
            ship->GetShipClass()->Colliders.push_back(Box({0.0f, 0.0f, 20.0f * i}, {5.0f, 5.0f, 10.0f}));
        ShipHullLink link = ship->GetPhysics()->GetLink();
        link.collisionDamage = [](MShip* s, const Orn::cVector3&, float speed, MShip* other) {
            g_HullHits.push_back({s, speed, other});
        };
        link.landContact = [](MShip* s) { g_LandTouches.push_back(s); };
        ship->GetPhysics()->SetLink(link);
        EXPECT_TRUE(ship->GetPhysics()->CreateBody(m_Physics.get()));
        m_Hulls.push_back(ship);
        return ship;
    }
    static std::vector<std::pair<int32_t, int32_t>> Shapes(MShip* ship)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Dyn::Shape* s = ship->GetPhysics()->GetBody()->GetShape(); s != nullptr; s = s->next)
            out.emplace_back(s->GetOwnerGroup(), s->GetCollisionMask());
        return out;
    }

    std::unique_ptr<Dyn::Scene> m_Physics;
    std::vector<MShip*> m_Hulls;
    std::vector<MConvexObject*> m_Colliders;
};

TEST_F(HullContactTest, EachShipTypeCollidesWithItsOwnShores)
{
    MDestroyerClass destroyer;
    MCruiserClass cruiser;
    MCruiserClass heavy;
    heavy.HeavyCruiser = true;
    MBattleshipClass battleship;
    MTorpedoBoatClass boat;
    struct Case
    {
        const MShipClass* type;
        int32_t bit;
    };
    const Case kCases[] = {{&destroyer, 64}, {&cruiser, 2048}, {&heavy, 4096}, {&battleship, 16}, {&boat, 128}};
    for (const Case& c : kCases)
        EXPECT_EQ(ShipPhysics::ShoreBit(*c.type), c.bit) << c.type->GetType();
}

TEST_F(HullContactTest, HullShapesFollowIslandCollisionAndAreClearedOnDeath)
{
    MShip* ship = Hull(0.0f, 2);
    using Shape = std::pair<int32_t, int32_t>;
    const std::vector<Shape> withShore(2, Shape{1, 13 | 64});
    const std::vector<Shape> plain(2, Shape{1, 13});
    EXPECT_EQ(Shapes(ship), withShore);
    ShipPhysics* hull = ship->GetPhysics();
    hull->EnableIslandCollision(false);
    EXPECT_EQ(Shapes(ship), plain);
    EXPECT_FALSE(hull->IsIslandCollisionEnabled());
    hull->EnableIslandCollision(true);
    EXPECT_EQ(Shapes(ship), withShore);
    hull->ClearAvoidZoneCollider();
    EXPECT_EQ(Shapes(ship), plain);
    hull->ClearShapes();
    EXPECT_EQ(Shapes(ship), std::vector<Shape>(2, Shape{0, 0}));
}

TEST_F(HullContactTest, OfTwoShipsTheFasterReportsTheHorizontalImpact)
{
    MShip* slow = Hull(0.0f, 1);
    MShip* fast = Hull(9.0f, 1);
    slow->GetPhysics()->GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    fast->GetPhysics()->GetBody()->SetVelocity({-4.0f, 0.0f, 0.0f});
    m_Physics->Simulate(0.05f);
    ASSERT_FALSE(g_HullHits.empty());
    for (const ContactSeen& hit : g_HullHits)
    {
        EXPECT_EQ(hit.ship, fast);
        EXPECT_EQ(hit.other, slow);
        EXPECT_GT(hit.speed, 0.0f);
        EXPECT_LE(hit.speed, 4.0f + 1e-3f);
    }
    EXPECT_TRUE(g_LandTouches.empty());
}

TEST_F(HullContactTest, LandLatchesTheContactAndDoesNoDamage)
{
    MShip* ship = Hull(0.0f, 1);
    Dyn::BoxShapeDesc rock;
    rock.halfSize = {5.0f, 5.0f, 5.0f};
    rock.ownerGroup = ShipPhysics::kLandGroup;
    rock.collisionMask = ShipPhysics::kHullGroup;
    Dyn::BodyDesc island;
    island.flags = Dyn::eBodyStatic;
    island.position.T = {8.0f, 0.0f, 0.0f};
    island.shapes.push_back(&rock);
    Dyn::Body* land = m_Physics->CreateBody(&island);
    ship->GetPhysics()->GetBody()->SetVelocity({3.0f, 0.0f, 0.0f});
    m_Physics->Simulate(0.05f);
    ASSERT_FALSE(g_LandTouches.empty());
    for (MShip* touched : g_LandTouches)
        EXPECT_EQ(touched, ship);
    EXPECT_TRUE(g_HullHits.empty());
    m_Physics->ReleaseBody(land);
}

// Runs the effect call n times on a seeded stream; the surface effects of the definition.
template <class F>
std::vector<Orn::cVector3> SurfaceEffects(int n, int defId, F call)
{
    Orn::ThreadRandom::SetSeed(1, 77);
    TvEfxLog::Clear();
    TvEfxLog::Enable(true);
    for (int i = 0; i < n; ++i)
        call();
    TvEfxLog::Enable(false);
    std::vector<Orn::cVector3> at;
    for (const TvEfxLog::Entry& e : TvEfxLog::Entries())
        if (e.m_Op == TvEfxLog::Create && e.m_DefId == defId)
            at.push_back(e.m_Position);
    TvEfxLog::Clear();
    return at;
}

TEST_F(HullContactTest, ASubmergedHullBubblesOnTheSurfaceAboveItAboutOneCallInFive)
{
    ShipGlobals::Instance().SinkEffect = TvEfxDef::GetEffectDef(41);
    for (const float y : {-20.0f, 20.0f})
    {
        MShip* ship = Hull(100.0f, 1, y);
        const std::vector<Orn::cVector3> at = SurfaceEffects(400, 41, [ship] { ship->GetPhysics()->GenerateBubbleEffect(); });
        if (y > 0.0f)
        {
            EXPECT_TRUE(at.empty()) << "a hull above the water makes no bubbles";
            continue;
        }
        EXPECT_GT(at.size(), 40u);
        EXPECT_LT(at.size(), 120u);
        for (const Orn::cVector3& p : at)
        {
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_GE(p.x, 95.0f - 0.1f);
            EXPECT_LE(p.x, 105.0f + 0.1f);
            EXPECT_GE(p.z, -10.0f - 0.1f);
            EXPECT_LE(p.z, 10.0f + 0.1f);
        }
    }
}

TEST_F(HullContactTest, BurningOilSpreadsOverOneAndAHalfTimesTheSunkenDeck)
{
    ShipGlobals::Instance().BurningOilEffect = TvEfxDef::GetEffectDef(42);
    // 10 wide and 100 long: 2 by 11 cells, each one call in 3000.
    for (const float y : {-20.0f, 0.0f})
    {
        MShip* ship = Hull(-300.0f, 1, y);
        const std::vector<Orn::cVector3> at = SurfaceEffects(6000, 42, [ship] { ship->GetPhysics()->GenerateOilEffect(); });
        if (y == 0.0f)
        {
            EXPECT_TRUE(at.empty()) << "a deck above the water burns no oil";
            continue;
        }
        EXPECT_GT(at.size(), 20u);
        EXPECT_LT(at.size(), 70u);
        for (const Orn::cVector3& p : at)
        {
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_GE(p.x, -300.0f - 7.5f - 0.01f);
            EXPECT_LE(p.x, -300.0f + 7.5f + 0.01f);
            EXPECT_GE(p.z, -75.0f - 0.01f);
            EXPECT_LE(p.z, 75.0f + 0.01f);
        }
    }
}

} // namespace
