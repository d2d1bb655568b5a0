#include "VehicleAiming.h"

#include "SGameEntity.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A target of a given type moving at a set velocity.
class MovingTarget : public SGameEntity
{
public:
    MovingTarget(EntityTypes type, const Orn::cVector3& velocity)
        : SGameEntity(true, 0)
        , m_Velocity(velocity)
    {
        mType = type;
    }
    Orn::cVector3 GetVelocity() const override { return m_Velocity; }
    Orn::cVector3 m_Velocity;
};

class LeadPredictionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        AAGunnerErrorModifier = AAGunnerErrorModifierParams();
    }
    void TearDown() override
    {
        AAGunnerErrorModifier = AAGunnerErrorModifierParams();
        PlaneAngularVelocity = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
    }
    MovingTarget* Target(EntityTypes type, const Orn::cVector3& at, const Orn::cVector3& velocity)
    {
        auto* t = new MovingTarget(type, velocity);
        t->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        t->Relocate(at);
        return t;
    }
    SScene m_Scene;
    const Orn::cVector3 m_Origin{0.0f, 0.0f, 0.0f};
};

TEST_F(LeadPredictionTest, SlowProjectilesAimAtThePresentPosition)
{
    // 1000 m ahead, 50 m/s across: a lead is only taken from 2 m/s up.
    MovingTarget* t = Target(ET_PLANE, {0.0f, 0.0f, 1000.0f}, {50.0f, 0.0f, 0.0f});
    struct Case { float speed; bool leads; };
    const Case kCases[] = {{1.9f, false}, {0.0f, false}, {2.0f, false}, {800.0f, true}};
    for (const Case& c : kCases)
    {
        Orn::cVector3 A;
        float D = -1.0f;
        CalcTargetPos(m_Origin, c.speed, t, m_Origin, A, D);
        // At 2 m/s the target outruns the shot sideways (s^2 <= 1.5 v^2): no lead either.
        EXPECT_EQ(A.x != 0.0f, c.leads) << c.speed;
        EXPECT_NEAR(D, std::sqrt(A.x * A.x + A.z * A.z), 1e-2f) << c.speed;
    }
}

TEST_F(LeadPredictionTest, AStationaryTargetIsAimedAtDirectly)
{
    MovingTarget* t = Target(ET_SHIP, {0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, 0.0f});
    Orn::cVector3 A;
    float D = 0.0f;
    CalcTargetPos(m_Origin, 500.0f, t, m_Origin, A, D);
    EXPECT_FLOAT_EQ(A.z, 1000.0f);
    EXPECT_FLOAT_EQ(D, 1000.0f);
}

TEST_F(LeadPredictionTest, TheLeadTimeIsCappedAtTwelveSecondsBeforeTheTimeTerms)
{
    // Receding at 100 m/s from 5000 m with a 200 m/s shot: r = 5000 / 100 = 50 s.
    MovingTarget* t = Target(ET_PLANE, {0.0f, 0.0f, 5000.0f}, {0.0f, 0.0f, 100.0f});
    AAGunnerErrorModifier.CalcTargetPosTimeAddFix = 0.5f;
    AAGunnerErrorModifier.CalcTargetPosTimeAddMul = 0.1f;  // 5000 x 0.1 x 0.001 = 0.5 s
    Orn::cVector3 A;
    float D = 0.0f;
    CalcTargetPos(m_Origin, 200.0f, t, m_Origin, A, D);
    EXPECT_NEAR(A.z, 5000.0f + 100.0f * 13.0f, 1e-2f);
}

TEST_F(LeadPredictionTest, AShipsVerticalVelocityIsIgnoredAPlanesIsNot)
{
    struct Case { EntityTypes type; float climb; };
    const Case kCases[] = {{ET_SHIP, 0.0f}, {ET_PLANE, 10.0f}};
    for (const Case& c : kCases)
    {
        MovingTarget* t = Target(c.type, {0.0f, 0.0f, 1000.0f}, {0.0f, 10.0f, 0.0f});
        Orn::cVector3 A;
        float D = 0.0f;
        CalcTargetPos(m_Origin, 500.0f, t, m_Origin, A, D);
        if (c.climb == 0.0f)
            EXPECT_EQ(A.y, 0.0f);
        else
            EXPECT_GT(A.y, 10.0f);  // about 2 s of climb
    }
}

TEST_F(LeadPredictionTest, ASidewaysTargetIsLedToTheMeetingPoint)
{
    MovingTarget* t = Target(ET_PLANE, {0.0f, 0.0f, 1000.0f}, {100.0f, 0.0f, 0.0f});
    Orn::cVector3 A;
    float D = 0.0f;
    CalcTargetPos(m_Origin, 500.0f, t, m_Origin, A, D);
    // The shot covers the distance to the aim point in the lead time.
    const float time = A.x / 100.0f;
    EXPECT_NEAR(D, 500.0f * time, 0.5f);
}

TEST_F(LeadPredictionTest, ATurningPlaneIsLedAlongTheMeanOfItsTurn)
{
    PlaneAngularVelocity = [](const SEntity*) { return Orn::cVector3{0.0f, 0.5f, 0.0f}; };
    MovingTarget* t = Target(ET_PLANE, {0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, 100.0f});
    Orn::cVector3 A;
    float D = 0.0f;
    CalcTargetPos(m_Origin, 500.0f, t, m_Origin, A, D);
    // The turn about +y carries +z velocity towards -x; the lead follows half of one second's
    // turn (0.25 rad) over a flight of about 2 s: about -50 m.
    EXPECT_LT(A.x, -40.0f);
    EXPECT_GT(A.x, -70.0f);
}

TEST_F(LeadPredictionTest, DirectAimStraightUpIsNinetyDegrees)
{
    Orn::cVector2 out;
    DirectAim({0.0f, 50.0f, 0.0f}, m_Origin, Orn::cMatrix4x4::Identity(), out);
    EXPECT_FLOAT_EQ(out.y, static_cast<float>(M_PI / 2));
    EXPECT_EQ(out.x, 0.0f);
    DirectAim({10.0f, 0.0f, 0.0f}, m_Origin, Orn::cMatrix4x4::Identity(), out);
    EXPECT_FLOAT_EQ(out.x, static_cast<float>(-M_PI / 2));  // traverse is minus the heading
    EXPECT_FLOAT_EQ(out.y, 0.0f);
}

TEST_F(LeadPredictionTest, CrashTimesOfStillAndEquallyFastTargets)
{
    struct Case { const char* what; Orn::cVector3 q; float s; Orn::cVector3 v; int n; float t1; };
    const Case kCases[] = {
        {"still", {0, 0, 100}, 20.0f, {0, 0, 0}, 1, 5.0f},
        {"as fast, coming", {0, 0, 100}, 10.0f, {0, 0, -10}, 1, 10.0f},  // e / f = 10000 / 1000
        {"as fast, across", {0, 0, 100}, 10.0f, {10, 0, 0}, 0, 0.0f},
        {"outrunning", {0, 0, 100}, 5.0f, {0, 0, 10}, 0, 0.0f},
    };
    for (const Case& c : kCases)
    {
        float t1 = 0.0f;
        float t2 = 0.0f;
        EXPECT_EQ(CrashTime(m_Origin, c.q, c.s, c.v, t1, t2), c.n) << c.what;
        if (c.n > 0)
        {
            EXPECT_NEAR(t1, c.t1, 1e-3f) << c.what;
        }
    }
    Orn::cVector3 meet{9, 9, 9};
    EXPECT_TRUE(CloserCrashPosition(m_Origin, {0, 0, 100}, 20.0f, {0, 0, 0}, meet));
    EXPECT_FLOAT_EQ(meet.z, 100.0f);
    Orn::cVector3 untouched{9, 9, 9};
    EXPECT_FALSE(CloserCrashPosition(m_Origin, {0, 0, 100}, 5.0f, {0, 0, 10}, untouched));
    EXPECT_EQ(untouched.x, 9.0f);
}

TEST_F(LeadPredictionTest, GunsKeepEnemyAndNeutralTargetsOnly)
{
    auto* carrier = Target(ET_SHIP, {0, 0, 0}, {0, 0, 0});
    auto* gun = new SGameEntity(true, 0);
    gun->SetHierarchy(carrier, &m_Scene, Orn::cMatrix4x4::Identity());
    auto* own = Target(ET_PLANE, {0, 0, 10}, {0, 0, 0});
    auto* enemy = Target(ET_PLANE, {0, 0, 20}, {0, 0, 0});
    gun->mParty = static_cast<SEntity::_Party>(0);
    own->mParty = static_cast<SEntity::_Party>(0);
    enemy->mParty = static_cast<SEntity::_Party>(1);
    EXPECT_FALSE(CheckValidGunTarget(gun, own));
    EXPECT_TRUE(CheckValidGunTarget(gun, enemy));
    EXPECT_FALSE(CheckValidGunTarget(gun, nullptr));
    EXPECT_FALSE(CheckValidGunTarget(carrier, enemy));  // no carrier above it
    enemy->mDeadMeat = true;
    EXPECT_FALSE(CheckValidGunTarget(gun, enemy));
}

} // namespace
