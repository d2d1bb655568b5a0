// The depth-charge thrower: the ring each barrel throws to, the salvo guard against outside
// stops, and the end of a salvo at its last barrel.
#include "MDepthChargeLauncher.h"
#include "MDepthChargeLauncherClass.h"
#include "OrdnanceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OrdnanceTest;

namespace
{

class DepthChargeLauncherTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Type = new MDepthChargeLauncherClass();
        m_Type->firePositions.assign(4, Orn::cVector3{0.0f, 0.0f, 0.0f});
        m_Type->multiBulletConeAngle = 5.0f;
    }
    void TearDown() override
    {
        m_Scene.Clear();
        m_Type->Release();
        OrdnanceFixture::TearDown();
    }
    MDepthChargeLauncher* Thrower()
    {
        auto* t = static_cast<MDepthChargeLauncher*>(m_Type->Generate(0));
        t->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        return t;
    }
    MDepthChargeLauncherClass* m_Type = nullptr;
};

TEST_F(DepthChargeLauncherTest, TypeAndEntityAnswerTheirKinds)
{
    EXPECT_STREQ(m_Type->GetTypeStr(), "MDepthChargeLauncher");
    EXPECT_TRUE(m_Type->IsA(ET_ST_GUN));
    EXPECT_TRUE(m_Type->IsA(ET_DEPTHCHARGELAUNCHER));
    EXPECT_FALSE(m_Type->IsA(ET_BOMBPLATFORM));
    MDepthChargeLauncher* t = Thrower();
    EXPECT_TRUE(t->IsA(ET_DEPTHCHARGELAUNCHER));
    EXPECT_TRUE(t->IsA(ET_T_GUN));
    EXPECT_EQ(t->gunClass, m_Type);
}

TEST_F(DepthChargeLauncherTest, EachBarrelThrowsToItsQuarterOfTheRing)
{
    MDepthChargeLauncher* t = Thrower();
    const Orn::cVector3 d{0.0f, 0.0f, 1.0f};
    const Orn::cMatrix4x4 look = Orn::LookAt(Orn::cVector3{0.0f, 0.0f, 0.0f}, d, Orn::cVector3{0.0f, 1.0f, 0.0f});
    const Orn::cVector3 r{look.m[0][0], look.m[1][0], look.m[2][0]};
    const Orn::cVector3 u{look.m[0][1], look.m[1][1], look.m[2][1]};
    const Orn::cVector3 kWanted[] = {d + r * 5.0f, d + u * 5.0f, d - r * 5.0f, d - u * 5.0f};
    for (int barrel = 0; barrel < 4; ++barrel)
    {
        t->nextFireBarrel = barrel;
        const Orn::cVector3 got = t->ModifyBulletDir(d);
        EXPECT_NEAR(got.x, kWanted[barrel].x, 1e-5f) << barrel;
        EXPECT_NEAR(got.y, kWanted[barrel].y, 1e-5f) << barrel;
        EXPECT_NEAR(got.z, kWanted[barrel].z, 1e-5f) << barrel;
    }
    EXPECT_NEAR(r.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(r.Dot(d), 0.0f, 1e-6f);
    m_Type->multiBulletConeAngle = 0.0f;
    t->nextFireBarrel = 1;
    EXPECT_EQ(t->ModifyBulletDir(d).z, 1.0f);
}

TEST_F(DepthChargeLauncherTest, SalvoIgnoresOutsideStopsAndEndsAtTheLastBarrel)
{
    MDepthChargeLauncher* t = Thrower();
    // The gun has started the salvo and fired barrel 0.
    t->contFiring = true;
    t->nextFireBarrel = 0;
    t->MoveCalcMovement(0.05f);
    EXPECT_FALSE(t->SalvoGuard());
    t->nextFireBarrel = 1;
    t->MoveCalcMovement(0.05f);
    EXPECT_TRUE(t->SalvoGuard());
    t->SetContFiring(false);
    EXPECT_TRUE(t->contFiring) << "a stop mid-salvo is ignored";
    t->nextFireBarrel = 2;
    t->MoveCalcMovement(0.05f);
    t->nextFireBarrel = 3;
    t->MoveCalcMovement(0.05f);
    EXPECT_FALSE(t->SalvoGuard());
    EXPECT_FALSE(t->contFiring);
    // Before the second barrel is next, a stop is obeyed.
    t->contFiring = true;
    t->nextFireBarrel = 0;
    t->SetContFiring(false);
    EXPECT_FALSE(t->contFiring);
}

TEST_F(DepthChargeLauncherTest, OneBarrelThrowsOneChargePerOrder)
{
    m_Type->firePositions.assign(1, Orn::cVector3{0.0f, 0.0f, 0.0f});
    MDepthChargeLauncher* t = Thrower();
    t->contFiring = true;
    t->nextFireBarrel = 0;
    t->MoveCalcMovement(0.05f);
    EXPECT_FALSE(t->contFiring);
}

} // namespace
