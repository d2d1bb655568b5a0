// The bomb and its type: generation, release from planes and slower carriers, the tick's
// fall, the lifetime, the time debt of an early creation and the type's own key.
#include "MBomb.h"
#include "MBombClass.h"
#include "OrdnanceTestSupport.h"

#include "System/OrnRefCounter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace OrdnanceTest;

namespace
{

class BombTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Type = Orn::tRefPtr<MBombClass>(new MBombClass());
        m_Type->Release();
        m_Type->V0 = 10.0f;
        m_Type->FlyTime = FLT_MAX;
        m_Type->TimeScale = 1.0f;
    }
    void TearDown() override
    {
        m_Scene.Clear();
        m_Type = Orn::tRefPtr<MBombClass>();
        OrdnanceFixture::TearDown();
    }
    // A bomb hanging on a carrier of the kind and velocity, 500 m up.
    MBomb* HungOn(EntityTypes kind, const Orn::cVector3& v, Carrier** carrierOut = nullptr)
    {
        auto* carrier = new Carrier(kind, v);
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3{0.0f, 500.0f, 0.0f});
        carrier->SetHierarchy(nullptr, &m_Scene, at);
        auto* bomb = dynamic_cast<MBomb*>(m_Type->Generate(0, 0, Orn::cVector3{0.0f, 0.0f, 0.0f},
                                                           Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        bomb->SetParent(carrier);
        bomb->velocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
        if (carrierOut != nullptr)
            *carrierOut = carrier;
        return bomb;
    }
    Orn::tRefPtr<MBombClass> m_Type;
};

TEST_F(BombTest, TypeAnswersItsKindAndName)
{
    EXPECT_TRUE(m_Type->IsA(ET_BULLET));
    EXPECT_TRUE(m_Type->IsA(ET_BOMB));
    EXPECT_FALSE(m_Type->IsA(ET_TORPEDO));
    EXPECT_STREQ(m_Type->GetTypeStr(), "MBomb");
    EXPECT_EQ(m_Type->ClassType, BCT_BOMB);
}

TEST_F(BombTest, TimeOutEffectOfTheLastReadingOnly)
{
    Row first("{ TimeOutEfx = 7 }");
    Orn::cLua::cVariable row = first.Get();
    m_Type->ProcessParams(row);
    const Orn::tRefPtr<TvEfxDef> seven = m_Type->m_TimeOutEfx;
    ASSERT_NE(seven.Get(), nullptr);
    EXPECT_EQ(seven->m_Id, 7);
    Row second("{ TimeOutEfx = 9 }");
    row = second.Get();
    m_Type->ProcessParams(row);
    ASSERT_NE(m_Type->m_TimeOutEfx.Get(), nullptr);
    EXPECT_EQ(m_Type->m_TimeOutEfx->m_Id, 9);
    Row none("{ TimeOutEfx = 'x' }");
    row = none.Get();
    m_Type->ProcessParams(row);
    EXPECT_EQ(m_Type->m_TimeOutEfx.Get(), nullptr);
}

TEST_F(BombTest, GenerateScalesSpeedByTheDirectionButKeepsAUnitAxis)
{
    MBulletBase* part = m_Type->Generate(0, 1, Orn::cVector3{5.0f, 100.0f, -3.0f}, Orn::cVector3{0.0f, 0.0f, 2.0f},
                                         false, false, nullptr);
    auto* bomb = dynamic_cast<MBomb*>(part);
    ASSERT_NE(bomb, nullptr);
    EXPECT_FLOAT_EQ(bomb->velocity.z, 20.0f);
    EXPECT_FLOAT_EQ(bomb->mLocal.GetRow(2).Length(), 1.0f);
    EXPECT_EQ(bomb->mParent, nullptr);
    EXPECT_FALSE(bomb->IsFlying());
    EXPECT_EQ(bomb->mParty, SEntity::PARTY_1);
    EXPECT_FLOAT_EQ(bomb->ValidateWorld().GetTranslation().y, 100.0f);
    EXPECT_FLOAT_EQ(bomb->tickStartPos.x, 5.0f);
    // Not released: a tick moves nothing.
    bomb->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(bomb->velocity.z, 20.0f);
    EXPECT_EQ(bomb->GetVelocityMagnitude(), 20.0f);
}

TEST_F(BombTest, EntityAnswersBombAndItsOwnTypeOnly)
{
    // Entities live zero-filled on the heap, in a scene.
    auto* bomb = new MBomb(0);
    bomb->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    EXPECT_TRUE(bomb->IsA(ET_BOMB));
    EXPECT_TRUE(bomb->IsA(ET_NETENTITY));
    EXPECT_FALSE(bomb->IsA(ET_TORPEDO));
    EXPECT_FALSE(bomb->IsA(ET_BULLET));
    EXPECT_EQ(bomb->GetVelocityMagnitude(), 0.0f);
}

TEST_F(BombTest, DroppedFromAFlyingPlaneItStartsFasterDownAndFalls)
{
    MBomb* bomb = HungOn(ET_PLANE, Orn::cVector3{50.0f, 0.0f, 0.0f});
    static_cast<MBulletBase*>(bomb)->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{1.0f, 5.0f, 2.0f});
    EXPECT_EQ(bomb->mParent, nullptr);
    EXPECT_TRUE(bomb->IsFlying());
    EXPECT_FLOAT_EQ(bomb->velocity.x, 50.0f);
    EXPECT_FLOAT_EQ(bomb->velocity.y, -3.0f);
    const Orn::cVector3 nose = bomb->ValidateWorld().GetRow(2);
    EXPECT_NEAR(nose.x, 50.0f / std::sqrt(2509.0f), 1e-6f);
    EXPECT_NEAR(nose.y, -3.0f / std::sqrt(2509.0f), 1e-6f);
    // A carrier's deviation loses its vertical part.
    EXPECT_EQ(bomb->bbError.y, 0.0f);
    EXPECT_EQ(bomb->bbError.x, 1.0f);
    bomb->bbError = Orn::cVector3{0.0f, 0.0f, 0.0f};
    bomb->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(bomb->velocity.x, 50.0f);
    EXPECT_FLOAT_EQ(bomb->velocity.y, -3.4905f);
    // Velocity first, position in the next tick's extrapolation.
    const Orn::cVector3 before = bomb->GetTickStart().GetTranslation();
    bomb->MoveExtrapolate(0.05f);
    EXPECT_NEAR(bomb->ValidateWorld().GetTranslation().y, before.y - 3.4905f * 0.05f, 1e-3f);
}

TEST_F(BombTest, SlowCarriersGiveTheirVelocityAndKeepTheOrientation)
{
    struct Case
    {
        EntityTypes kind;
        Orn::cVector3 v;
    };
    const Case kCases[] = {
        {ET_PLANE, {1.3888889f, 0.0f, 0.0f}},  // a plane rolling on a deck
        {ET_SHIP, {0.0f, 0.0f, 12.0f}},
    };
    for (const Case& c : kCases)
    {
        MBomb* bomb = HungOn(c.kind, c.v);
        static_cast<MBulletBase*>(bomb)->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{1.0f, 5.0f, 2.0f});
        EXPECT_FLOAT_EQ(bomb->velocity.x, c.v.x) << c.kind;
        EXPECT_FLOAT_EQ(bomb->velocity.y, 0.0f) << c.kind;
        EXPECT_FLOAT_EQ(bomb->velocity.z, c.v.z) << c.kind;
        EXPECT_FLOAT_EQ(bomb->ValidateWorld().GetRow(2).z, 1.0f) << c.kind;
    }
}

TEST_F(BombTest, ReleaseDirectionTurnsAndScalesTheSpeed)
{
    // Without a carrier the deviation stays whole and the velocity's direction is the given one.
    MBulletBase* part = m_Type->Generate(0, 0, Orn::cVector3{0.0f, 300.0f, 0.0f}, Orn::cVector3{1.0f, 0.0f, 0.0f},
                                         false, false, nullptr);
    auto* bomb = dynamic_cast<MBomb*>(part);
    part->Fly(Orn::cVector3{0.0f, 0.0f, 2.0f}, Orn::cVector3{1.0f, 5.0f, 2.0f});
    EXPECT_FLOAT_EQ(bomb->velocity.x, 20.0f);
    EXPECT_NEAR(bomb->velocity.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bomb->bbError.y, 5.0f);
}

TEST_F(BombTest, NoGravityKeepsSpeedWhileTheNoseFollowsATenthAStep)
{
    m_Type->NoGravity = true;
    MBomb* bomb = FreeBomb(*m_Type, Orn::cVector3{0.0f, 300.0f, 0.0f}, Orn::cVector3{0.0f, -10.0f, 10.0f});
    const float before = bomb->mLocal.GetRow(2).y;
    bomb->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(bomb->velocity.y, -10.0f);
    EXPECT_FLOAT_EQ(bomb->velocity.z, 10.0f);
    // The y of the nose before re-orthonormalising: 0.9 old + 0.1 * vy/|v|.
    const float wanted = 0.9f * before + 0.1f * (-10.0f / std::sqrt(200.0f));
    const Orn::cVector3 nose = bomb->mLocal.GetRow(2);
    EXPECT_NEAR(nose.y / std::sqrt(nose.x * nose.x + nose.z * nose.z), wanted, 1e-5f);
}

TEST_F(BombTest, LifetimeEndsOnTheTwoHundredthStepOnTheServerOnly)
{
    m_Type->FlyTime = 10.0f;
    for (int mode : {0, 1, 2})
    {
        s_Mode = mode;
        MBomb* bomb = FreeBomb(*m_Type, Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
        int steps = 0;
        while (!bomb->mKillRequested && steps < 400)
        {
            bomb->MoveCalcMovement(0.05f);
            ++steps;
        }
        if (mode == 2)
            EXPECT_FALSE(bomb->mKillRequested) << "a client keeps no lifetime";
        else
        {
            EXPECT_EQ(steps, 200) << mode;
            EXPECT_EQ(bomb->mKillReason, SEntity::KR_SOFT);
        }
    }
}

TEST_F(BombTest, EarlyCreationWaitsLateCreationCatchesUp)
{
    MBomb* early = FreeBomb(*m_Type, Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    early->CatchUp(2, true);
    EXPECT_NEAR(early->GetTimeDebt(), -0.1f, 1e-6f);
    early->MoveCalcMovement(0.05f);
    early->MoveCalcMovement(0.05f);
    EXPECT_EQ(early->velocity.y, 0.0f) << "two ticks of waiting";
    early->MoveCalcMovement(0.05f);
    EXPECT_LT(early->velocity.y, 0.0f);

    // A late one runs the missed ticks at once; a flood of missed ticks is capped.
    MBomb* late = FreeBomb(*m_Type, Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    late->CatchUp(-2, true);
    EXPECT_NEAR(late->velocity.y, -2.0f * 9.81f * 0.05f, 1e-4f);
    MBomb* flood = FreeBomb(*m_Type, Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    flood->CatchUp(-100000, true);
    EXPECT_NEAR(flood->velocity.y, -40.0f * 9.81f * 0.05f, 1e-2f);
    MBomb* owed = FreeBomb(*m_Type, Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    owed->CatchUp(100000, true);
    EXPECT_NEAR(owed->GetTimeDebt(), -2.0f, 1e-5f);
}

TEST_F(BombTest, FireMessageAnglesRebuildTheMatrix)
{
    struct Case
    {
        float p, h, r;
    };
    const Case kCases[] = {{0.0f, 0.0f, 0.0f}, {0.3f, 1.2f, -0.4f}, {-1.0f, -2.5f, 0.7f}};
    for (const Case& c : kCases)
    {
        const Orn::cMatrix4x4 m = MBomb::MatrixFromAngles(c.p, c.h, c.r, Orn::cVector3{1.0f, 2.0f, 3.0f});
        const Orn::cVector3 z = m.GetRow(2);
        EXPECT_NEAR(-std::asin(z.y), c.p, 1e-5f);
        EXPECT_NEAR(std::atan2(z.x, z.z), c.h, 1e-5f);
        EXPECT_NEAR(std::atan2(m.GetRow(0).y, m.GetRow(1).y), c.r, 1e-5f);
        EXPECT_NEAR(m.GetRow(0).Dot(m.GetRow(1)), 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(m.GetTranslation().z, 3.0f);
    }
}

} // namespace
