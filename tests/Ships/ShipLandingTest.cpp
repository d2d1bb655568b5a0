#include "ShipLooksFixture.h"

#include "MCommandBuilding.h"
#include "MShipMsgs.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using shiplooks::LooksTest;

// A command building double: landing points at places, each free until given a landing ship;
// its lock counts how deep it is held.
struct TestBuilding : MCommandBuilding
{
    std::vector<SGameEntity*> points;
    std::vector<MShip*> assigned;
    int lockDepth = 0;
    int deepestLock = 0;
    int reason = 0;
};
TestBuilding* g_Building = nullptr;
bool g_Shallow = false;

// A landing-ship type that may refuse to make its ships.
class TestLandingType : public MDestroyerClass
{
public:
    bool IsA(EntityTypes type) const override { return type == ET_LANDINGSHIP || MDestroyerClass::IsA(type); }
    SGameEntity* Generate(unsigned short id) override { return makes ? MDestroyerClass::Generate(id) : nullptr; }
    bool makes = true;
};

struct LandingTest : LooksTest
{
    void SetUp() override
    {
        LooksTest::SetUp();
        g_Building = &building;
        g_Shallow = false;
        MShip::ShipLink& l = MShip::s_ShipLink;
        l.nearestCapturable = [](const Orn::cVector3&, int, int kind, int& reason) -> MCommandBuilding* {
            EXPECT_EQ(kind, 2);
            reason = g_Building->reason;
            return g_Building->reason == 0 ? g_Building : nullptr;
        };
        l.lockBuilding = [](MCommandBuilding* b, bool on) {
            auto* t = static_cast<TestBuilding*>(b);
            t->lockDepth += on ? 1 : -1;
            t->deepestLock = std::max(t->deepestLock, t->lockDepth);
        };
        l.allocateLandingPoint = [](MCommandBuilding* b, MShip*) -> SEntity* {
            auto* t = static_cast<TestBuilding*>(b);
            // Taking a point locks the building again, inside the caller's lock.
            ++t->lockDepth;
            t->deepestLock = std::max(t->deepestLock, t->lockDepth);
            --t->lockDepth;
            for (size_t i = 0; i < t->points.size(); ++i)
                if (t->assigned[i] == nullptr)
                    return t->points[i];
            return nullptr;
        };
        l.setLandingShip = [](SEntity* point, MShip* ship) {
            for (size_t i = 0; i < g_Building->points.size(); ++i)
                if (g_Building->points[i] == point)
                    g_Building->assigned[i] = ship;
        };
        l.groundHeight = [](float, float, float& h) {
            h = 0.0f;
            return g_Shallow;
        };
        landingType = new TestLandingType;
        EXPECT_TRUE(ShipsTest::ReadShipType(*landingType, "{ Length = 20, Width = 6, Height = 4, MaxSpeed = 5 }"));
    }
    void TearDown() override
    {
        for (SGameEntity* p : building.points)
            delete p;
        building.points.clear();
        FreeShips();
        landingType->Release();
        g_Building = nullptr;
        LooksTest::TearDown();
    }
    void AddPoint(const Orn::cVector3& at)
    {
        auto* p = new SGameEntity(true, static_cast<uint16_t>(700 + building.points.size()));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        p->SetLocal(m);
        p->InvalidateWorld();
        building.points.push_back(p);
        building.assigned.push_back(nullptr);
    }
    MShip* Carrier(const std::string& keys)
    {
        MShip* ship = Make(shiplooks::TypeBody(keys));
        auto* type = const_cast<MShipClass*>(ship->GetShipClass());
        type->LandingShipClass = landingType;
        return ship;
    }
    // Launched landing ships are freed with the test's ships.
    int Start(MShip* ship)
    {
        const int result = ship->StartLanding();
        for (MShip* l : ship->LaunchedLandingShips)
            if (std::find(ships.begin(), ships.end(), l) == ships.end())
                ships.push_back(l);
        return result;
    }
    TestBuilding building;
    TestLandingType* landingType = nullptr;
};

TEST_F(LandingTest, EveryReasonHasItsResult)
{
    struct Case
    {
        const char* keys;
        bool hasType;
        float coolDown;
        int reason;
        int points;
        bool shallow;
        int result;
    };
    const Case kCases[] = {
        {"LandingShipAmount = 2", false, 0.0f, 0, 2, false, -1},
        {"LandingShipAmount = 0", true, 0.0f, 0, 2, false, -2},
        {"LandingShipAmount = 2", true, 3.0f, 0, 2, false, -3},
        {"LandingShipAmount = 2", true, 0.0f, 0, 0, false, -4},
        {"LandingShipAmount = 2", true, 0.0f, 3, 2, false, -5},
        {"LandingShipAmount = 2", true, 0.0f, 2, 2, false, -6},
        {"LandingShipAmount = 2", true, 0.0f, 1, 2, false, -7},
        {"LandingShipAmount = 2", true, 0.0f, 0, 2, true, -8},
    };
    for (const Case& c : kCases)
    {
        for (SGameEntity* p : building.points)
            delete p;
        building.points.clear();
        building.assigned.clear();
        for (int i = 0; i < c.points; ++i)
            AddPoint(Orn::cVector3(300.0f + 30.0f * static_cast<float>(i), 0.0f, 0.0f));
        building.reason = c.reason;
        g_Shallow = c.shallow;
        MShip* ship = Carrier(c.keys);
        if (!c.hasType)
            const_cast<MShipClass*>(ship->GetShipClass())->LandingShipClass = nullptr;
        ship->LandingCoolDown = c.coolDown;
        EXPECT_EQ(Start(ship), c.result) << c.result;
        EXPECT_TRUE(ship->LaunchedLandingShips.empty()) << c.result;
        // Water depth is the launch's own test.
        EXPECT_EQ(ship->CanStartLanding(nullptr), c.result == -8) << c.result;
        EXPECT_EQ(building.lockDepth, 0);
    }
}

TEST_F(LandingTest, LaunchesPlaceKeelsApartAndSetTheCoolDown)
{
    for (int i = 0; i < 4; ++i)
        AddPoint(Orn::cVector3(400.0f, 0.0f, -60.0f + 40.0f * static_cast<float>(i)));
    MShip* ship = Carrier("LandingShipAmount = 4, LandingShipCoolDown = 10");
    EXPECT_TRUE(ship->CanStartLanding(nullptr));
    ASSERT_EQ(Start(ship), 4);
    EXPECT_EQ(building.deepestLock, 2) << "the lock is taken again inside the placement";
    EXPECT_EQ(building.lockDepth, 0);
    EXPECT_FLOAT_EQ(ship->LandingCoolDown, 10.0f);  // 4 x 10 / 4
    EXPECT_FLOAT_EQ(ship->landingLaunchTimer, 15.0f);
    const std::vector<MShip*>& boats = ship->LaunchedLandingShips;
    for (size_t i = 0; i < boats.size(); ++i)
    {
        EXPECT_EQ(building.assigned[i], boats[i]);
        EXPECT_STREQ(boats[i]->GetName(), "LandingShip");
        const CPropTree* init = boats[i]->mInitEnv->GetPropTree();
        ASSERT_NE(init, nullptr);
        EXPECT_EQ(init->finditem("LandingPoint")->GetInt(), 700 + static_cast<int>(i));
        EXPECT_EQ(init->finditem("OwnerPlayer")->GetInt(), 8);
        EXPECT_EQ(init->finditem("Skill")->GetInt(), 2);
        EXPECT_GE(init->finditem("SpawnPhase")->GetInt(), 0);
        // Facing its landing point.
        const Orn::cMatrix4x4& w = boats[i]->ValidateWorld();
        const Orn::cVector3 to = building.points[i]->ValidateWorld().GetTranslation() - w.GetTranslation();
        EXPECT_GT(w.GetRow(2).Dot(to), 0.99f * to.Length());
        for (size_t j = 0; j < i; ++j)
        {
            const Orn::cVector3 d = boats[i]->ValidateWorld().GetTranslation() - boats[j]->ValidateWorld().GetTranslation();
            EXPECT_GE(d.Length(), 6.0f) << i << " " << j;
        }
    }
    EXPECT_EQ(Start(ship), -3) << "cooling down";
    EXPECT_FALSE(ship->CanStartLanding(nullptr));
}

TEST_F(LandingTest, TheCoolDownIsAWholeNumberShareOfTheLaunch)
{
    for (int i = 0; i < 3; ++i)
        AddPoint(Orn::cVector3(400.0f, 0.0f, 40.0f * static_cast<float>(i)));
    MShip* ship = Carrier("LandingShipAmount = 4, LandingShipCoolDown = 10");
    ASSERT_EQ(Start(ship), 3);
    EXPECT_FLOAT_EQ(ship->LandingCoolDown, 7.0f);  // 30 / 4, cut
    // The ticks run both timers down; the cool-down stops at 0.
    for (int i = 0; i < 20; ++i)
        ship->MoveCalcMovement(0.05f);
    EXPECT_NEAR(ship->LandingCoolDown, 6.0f, 1e-4f);
    EXPECT_NEAR(ship->landingLaunchTimer, 14.0f, 1e-4f);
    for (int i = 0; i < 200; ++i)
        ship->MoveCalcMovement(0.05f);
    EXPECT_EQ(ship->LandingCoolDown, 0.0f);
}

TEST_F(LandingTest, ALandingShipRightAboveItsPointFacesAlongTheShip)
{
    // Ring 1's first corner of a 100 x 10 hull with 20 m landing ships: (-6 - 25, 0, -60 - 25).
    AddPoint(Orn::cVector3(-31.0f, 0.0f, -85.0f));
    MShip* ship = Carrier("LandingShipAmount = 1");
    ASSERT_EQ(Start(ship), 1);
    const Orn::cMatrix4x4& w = ship->LaunchedLandingShips[0]->ValidateWorld();
    EXPECT_NEAR(w.GetTranslation().x, -31.0f, 1e-3f);
    EXPECT_NEAR(w.GetRow(2).z, 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(w.GetRow(0).x));
}

TEST_F(LandingTest, ATypeThatMakesNoShipEndsThePlacement)
{
    AddPoint(Orn::cVector3(400.0f, 0.0f, 0.0f));
    landingType->makes = false;
    MShip* ship = Carrier("LandingShipAmount = 1");
    EXPECT_EQ(Start(ship), -8);
    EXPECT_EQ(building.assigned[0], nullptr);
    EXPECT_EQ(building.lockDepth, 0);
}

} // namespace
