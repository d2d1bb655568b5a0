// The nearby vehicle helper over plain entities in a scene's vehicle list: list radii, the
// enemy choice and its cache, the friendly test, ships in the way and the forbidden steering.
#include "MNearbyVehicleHelper.h"

#include "EntityTypes.h"
#include "InnerComm.h"
#include "SEntity.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Orn::cMatrix4x4;
using Orn::cVector3;

// A ship or plane at a place, moving at a set velocity; entities are made with new, which
// zeroes them.
struct Vehicle : SEntity
{
    EntityTypes kind = ET_PLANE;
    cVector3 velocity;
    bool IsA(EntityTypes type) const override { return type == ET_NULL || type == ET_VEHICLE || type == kind; }
    cVector3 GetVelocity() const override { return velocity; }
};

struct Queries : MNearbyVehicleHelper::Queries
{
    bool flying = true;
    bool onWater = false;
    float altitude = 10.0f;
    bool IsFlying() const override { return flying; }
    bool IsOnWater() const override { return onWater; }
    float GetAltitude() const override { return altitude; }
    cVector3 GetAcceleration() const override { return cVector3(); }
    float GetPitchSpd() const override { return 1.0f; }
    bool GetModelBox(SEntity* e, cVector3& min, cVector3& max) const override
    {
        const bool ship = e->IsA(ET_SHIP);
        min = ship ? cVector3(-10, -5, -60) : cVector3(-5, -1, -4);
        max = ship ? cVector3(10, 15, 60) : cVector3(5, 1, 4);
        return true;
    }
    float GetHalfSize(SEntity*) const override { return 5.0f; }
    const void* GetSquadron(SEntity* plane) const override { return plane->mRace == 7 ? this : nullptr; }
    float GetShipLength(SEntity*) const override { return 100.0f; }
    cVector3 GetClosestPoint(SEntity* ship, const cVector3&) const override { return ship->WPosition(); }
};

struct Areas : MNearbyVehicleHelper::AvoidAreas
{
    std::vector<std::pair<float, float>> horizontal, vertical;
    float speedLimit = 1.0f;
    void AddHorizontalArea(float lo, float hi) override { horizontal.emplace_back(lo, hi); }
    void AddVerticalArea(float lo, float hi) override { vertical.emplace_back(lo, hi); }
    void SetSpeedLimit(float limit) override { speedLimit = limit; }
    bool IsAvoidException(SEntity*) const override { return false; }
};

class NearbyVehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene.reset(new SScene());
        own = Add(ET_PLANE, SEntity::_Party(1), cVector3());
        own->mScene = scene.get();
        helper.reset(new MNearbyVehicleHelper(own, &queries));
    }
    void TearDown() override
    {
        helper.reset();
        for (auto& v : vehicles)
            v->mScene = nullptr;
        vehicles.clear();
        scene.reset();
    }

    Vehicle* Add(EntityTypes kind, SEntity::_Party party, const cVector3& at)
    {
        vehicles.emplace_back(new Vehicle());
        Vehicle* v = vehicles.back().get();
        v->kind = kind;
        v->mParty = party;
        v->mInitialised = true;
        cMatrix4x4 m = cMatrix4x4::Identity();
        m.SetRow(3, at);
        v->SetLocal(m);
        if (scene)
            scene->TypeList(ET_VEHICLE).AddTail(v);
        return v;
    }
    void MoveTo(Vehicle* v, const cVector3& at)
    {
        cMatrix4x4 m = cMatrix4x4::Identity();
        m.SetRow(3, at);
        v->SetLocal(m);
    }

    std::unique_ptr<SScene> scene;
    std::vector<std::unique_ptr<Vehicle>> vehicles;
    Vehicle* own = nullptr;
    Queries queries;
    std::unique_ptr<MNearbyVehicleHelper> helper;
};

const SEntity::_Party kOwn = SEntity::_Party(1);
const SEntity::_Party kOther = SEntity::_Party(2);

TEST_F(NearbyVehicleTest, ListsFollowTheirRadii)
{
    struct Case
    {
        EntityTypes kind;
        SEntity::_Party party;
        float distance;
        bool nearby, enemy, friendly;
    };
    const Case kCases[] = {
        {ET_PLANE, kOther, 1000.0f, true, true, false},
        {ET_PLANE, kOther, 1100.0f, false, true, false},  // between 1080 and 1200 m
        {ET_PLANE, kOther, 1300.0f, false, false, false},
        {ET_PLANE, kOwn, 1000.0f, true, false, true},
        {ET_PLANE, kOwn, 1100.0f, false, false, false},
        {ET_SHIP, kOther, 1000.0f, true, false, false},
        {ET_SHIP, kOwn, 1100.0f, false, false, false},
    };
    std::vector<Vehicle*> made;
    for (const Case& c : kCases)
        made.push_back(Add(c.kind, c.party, cVector3(0, 0, c.distance)));
    helper->Update();
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(helper->mNearby.Contains(made[i]), kCases[i].nearby) << i;
        EXPECT_EQ(helper->mEnemyPlanes.Contains(made[i]), kCases[i].enemy) << i;
        EXPECT_EQ(helper->mFriendlyPlanes.Contains(made[i]), kCases[i].friendly) << i;
    }
    EXPECT_FALSE(helper->mNearby.Contains(own));

    // Listed entities are not examined again: the far enemy stays out of the nearby list.
    MoveTo(made[1], cVector3(0, 0, 900));
    helper->Update();
    EXPECT_FALSE(helper->mNearby.Contains(made[1]));
    EXPECT_TRUE(helper->mEnemyPlanes.Contains(made[1]));

    // Out of range: dropped at the next update; killed: dropped at once.
    MoveTo(made[0], cVector3(0, 0, 5000));
    helper->Update();
    EXPECT_FALSE(helper->mEnemyPlanes.Contains(made[0]));
    EXPECT_FALSE(helper->mNearby.Contains(made[0]));
    InnerComm::EntityKilled(made[3]);
    EXPECT_FALSE(helper->mFriendlyPlanes.Contains(made[3]));
    EXPECT_FALSE(helper->mNearby.Contains(made[3]));
}

TEST_F(NearbyVehicleTest, EnemyValueByDistanceAngleAndHeight)
{
    helper->mEnemyConeTan = 0.5f;
    helper->mEnemyInnerConeRef = 0.2f;
    helper->mEnemyMaxDistance = 800.0f;
    helper->mEnemyPreferredDistance = 300.0f;
    struct Case
    {
        cVector3 at;
        float value;
    };
    const Case kCases[] = {
        {cVector3(0, 0, 300), 1.0f},      // preferred distance, on the nose
        {cVector3(0, 0, 800), 0.0f},      // at the farthest
        {cVector3(0, 0, 550), 0.7f},      // halfway out: 0.4 + 0.6 × 0.5
        {cVector3(0, 0, 150.5f), 0.5f},   // halfway in
        {cVector3(0, 0, -300), 0.0f},     // behind
        {cVector3(300, 0, 300), 0.0f},    // beside
        {cVector3(0, 300, 300), 0.0f},    // outside the cone
        {cVector3(0, 30, 300), 1.0f},     // a gentle climb keeps its value
    };
    for (const Case& c : kCases)
    {
        Vehicle* e = Add(ET_PLANE, kOther, c.at);
        EXPECT_NEAR(helper->ValueEnemyPlane(e), c.value, 1e-4f) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // Halfway between the inner and the outer cone in the squared tangent.
    const float inner = 0.15f;  // min(0.5 × 0.5, 0.75 × 0.2)
    const float t = std::sqrt(0.5f * (inner * inner + 0.25f));
    EXPECT_NEAR(helper->ValueEnemyPlane(Add(ET_PLANE, kOther, cVector3(300 * t, 0, 300))), 0.5f, 1e-3f);
    // A steep climb is worth at least a fifth.
    EXPECT_NEAR(helper->ValueEnemyPlane(Add(ET_PLANE, kOther, cVector3(0, 100, 40))), 0.0f, 1e-4f);
    Vehicle* dying = Add(ET_PLANE, kOther, cVector3(0, 0, 300));
    dying->mDeadMeatRequested = true;
    EXPECT_EQ(helper->ValueEnemyPlane(dying), -999.0f);
    Vehicle* fresh = Add(ET_PLANE, kOther, cVector3(0, 0, 300));
    fresh->mInitialised = false;
    EXPECT_EQ(helper->ValueEnemyPlane(fresh), -999.0f);
}

TEST_F(NearbyVehicleTest, EnemyChoiceIsCachedAndForgetsAKilledPlane)
{
    Vehicle* near = Add(ET_PLANE, kOther, cVector3(0, 0, 300));
    Vehicle* far = Add(ET_PLANE, kOther, cVector3(0, 0, 700));
    helper->Update();
    helper->mEnemyTimer = 2.5f;
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 300.0f, 0.1f, nullptr, 0.0f), near);
    // Within the period the choice stands, whatever the parameters.
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 700.0f, 0.1f, nullptr, 0.0f), near);
    InnerComm::EntityKilled(near);
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 700.0f, 0.1f, nullptr, 0.0f), nullptr);
    helper->mEnemyTimer = 2.5f;
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 700.0f, 0.1f, nullptr, 0.0f), far);
    // Nothing reaches a minimum of 1 without a bonus; a squadron filter skips others.
    helper->mEnemyTimer = 2.5f;
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 700.0f, 1.0f, nullptr, 0.0f), nullptr);
    helper->mEnemyTimer = 2.5f;
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 700.0f, 0.1f, &queries, 0.0f), nullptr);
    far->mRace = 7;
    helper->mEnemyTimer = 2.5f;
    EXPECT_EQ(helper->GetEnemyPlane(0.5f, 0.2f, 800.0f, 700.0f, 0.1f, &queries, 0.0f), far);
}

TEST_F(NearbyVehicleTest, FriendlyInTheWayIsTestedOncePerPeriod)
{
    Vehicle* wingman = Add(ET_PLANE, kOwn, cVector3(10, 0, 200));
    helper->Update();
    helper->mFriendlyTimer = 1.5f;
    EXPECT_TRUE(helper->IsFriendlyInTheWay());
    MoveTo(wingman, cVector3(30, 0, 200));
    EXPECT_TRUE(helper->IsFriendlyInTheWay()) << "the cached answer";
    helper->mFriendlyTimer = 1.5f;
    EXPECT_FALSE(helper->IsFriendlyInTheWay()) << "outside the 20 m cylinder";
    MoveTo(wingman, cVector3(0, 0, -200));
    helper->mFriendlyTimer = 1.5f;
    EXPECT_FALSE(helper->IsFriendlyInTheWay()) << "behind";
}

TEST_F(NearbyVehicleTest, ShipInTheWayIsAHorizontalTest)
{
    Vehicle* ship = Add(ET_SHIP, kOther, cVector3(0, 0, 500));
    helper->Update();
    struct Case
    {
        cVector3 point;
        bool inWay;
    };
    const Case kCases[] = {
        {cVector3(0, 0, 1000), true},     // the ship lies between
        {cVector3(0, 500, 1000), true},   // heights are ignored
        {cVector3(100, 0, 1000), false},  // the line passes 50 m off: more than √0.22 × 100
        {cVector3(0, 0, -1000), true},    // a half-line from the point through the plane and beyond
        {cVector3(0, 0, 250), false},     // the ship lies beyond the point
        {cVector3(0, 0, 0), false},       // the plane stands above the point
    };
    for (const Case& c : kCases)
        EXPECT_EQ(helper->IsShipInWay(nullptr, c.point), c.inWay) << c.point.x << " " << c.point.y << " " << c.point.z;
    EXPECT_FALSE(helper->IsShipInWay(ship, cVector3(0, 0, 1000))) << "the target itself";
}

TEST_F(NearbyVehicleTest, ClosingPlanesAndLowShipsForbidSteering)
{
    own->velocity = cVector3(0, 0, 50);
    Vehicle* head = Add(ET_PLANE, kOther, cVector3(0, 0, 40));
    head->velocity = cVector3(0, 0, 20);  // closing at 30 m/s, meeting in 1.3 s
    helper->Update();
    Areas areas;
    helper->SetDisabledAvoidAreas(&areas);
    EXPECT_FALSE(areas.horizontal.empty());
    EXPECT_FALSE(areas.vertical.empty());
    EXPECT_EQ(areas.speedLimit, -1.0f) << "brake: 1 - (30 - 3) / 6, clamped";
    for (const auto& a : areas.horizontal)
        EXPECT_LT(a.first, a.second);

    // Opening distance: nothing.
    head->velocity = cVector3(0, 0, 100);
    Areas opening;
    helper->SetDisabledAvoidAreas(&opening);
    EXPECT_TRUE(opening.horizontal.empty() && opening.vertical.empty());

    // A ship ahead counts only while the plane is no higher than its model plus 5 m.
    InnerComm::EntityKilled(head);
    Add(ET_SHIP, kOther, cVector3(0, 0, 40));
    helper->Update();
    Areas low;
    helper->SetDisabledAvoidAreas(&low);
    EXPECT_FALSE(low.horizontal.empty() && low.vertical.empty());
    queries.altitude = 30.0f;
    Areas high;
    helper->SetDisabledAvoidAreas(&high);
    EXPECT_TRUE(high.horizontal.empty() && high.vertical.empty());
    // On the ground nothing is avoided.
    queries.flying = false;
    queries.altitude = 10.0f;
    Areas ground;
    helper->SetDisabledAvoidAreas(&ground);
    EXPECT_TRUE(ground.horizontal.empty() && ground.vertical.empty());
}

} // namespace
