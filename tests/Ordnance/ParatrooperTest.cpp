// The paratrooper: its type, the opening height over land and sea, the landing point carried
// inside the land, steering, slopes, the time debt, a missing animation and its messages.
#include "MBombMsgs.h"
#include "MParatrooper.h"
#include "MParatrooperClass.h"
#include "OrdnanceTestSupport.h"
#include "SoldierGlobals.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

using namespace OrdnanceTest;

namespace
{

float g_Ground = 0.0f;
Orn::cVector3 g_Normal{0.0f, 1.0f, 0.0f};
float g_Margin = 0.0f;

float TrooperGround(float, float)
{
    return g_Ground;
}

bool TrooperNormal(float, float, Orn::cVector3& n)
{
    n = g_Normal;
    return true;
}

// An island whose outline is x <= 0: points out at sea are carried margin metres inside.
bool TrooperInside(float& x, float&, float reach, float margin)
{
    g_Margin = margin;
    if (x <= 0.0f || x > reach)
        return x <= 0.0f;
    x = -margin;
    return true;
}

class ParatrooperTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        SoldierGlobals& g = SoldierGlobals::Instance();
        g.ParachuteOpenAltitudeMin = 100.0f;
        g.ParachuteOpenAltitudeMax = 200.0f;
        g.MaxParatrooperGradient = 30.0f * SoldierGlobals::kDegToRad;
        m_Type = Orn::tRefPtr<MParatrooperClass>(new MParatrooperClass());
        m_Type->Release();
        m_Type->FlyTime = FLT_MAX;
        m_Type->TimeScale = 1.0f;
        MParatrooper::ResetPLink();
        MParatrooper::s_PLink.groundHeight = &TrooperGround;
        MParatrooper::s_PLink.groundNormal = &TrooperNormal;
        g_Ground = 15.0f;
        g_Normal = Orn::cVector3{0.0f, 1.0f, 0.0f};
    }
    void TearDown() override
    {
        m_Scene.Clear();
        MParatrooper::ResetPLink();
        SoldierGlobals::ResetInstance();
        m_Type = Orn::tRefPtr<MParatrooperClass>();
        OrdnanceFixture::TearDown();
    }
    MParatrooper* Dropped(const Orn::cVector3& pos, const Orn::cVector3& v)
    {
        auto* p = static_cast<MParatrooper*>(
            m_Type->Generate(0, 0, pos, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        p->Init();
        p->velocity = v;
        p->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
        p->m_LandingAdjusted = true;
        return p;
    }
    Orn::tRefPtr<MParatrooperClass> m_Type;
};

TEST_F(ParatrooperTest, EmptyRowGivesZerosAndTheTypeAnswersItsKinds)
{
    Row row("{ Type = 'Paratrooper' }");
    Orn::cLua::cVariable v = row.Get();
    m_Type->ProcessParams(v);
    EXPECT_EQ(m_Type->SlowFactorClosed, 0.0f);
    EXPECT_EQ(m_Type->CaptureDuration, 0.0f);
    EXPECT_TRUE(m_Type->SoldierAnim.IsEmpty());
    EXPECT_TRUE(m_Type->IsA(ET_PARATROOPER));
    EXPECT_TRUE(m_Type->IsA(ET_BULLET));
    EXPECT_FALSE(m_Type->IsA(ET_NETENTITY));
    MParatrooper* p = Dropped(Orn::cVector3{0.0f, 300.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(p->IsA(ET_NETENTITY));
    EXPECT_GE(p->m_OpenHeight, 100.0f);
    EXPECT_LT(p->m_OpenHeight, 200.0f);
}

TEST_F(ParatrooperTest, OpensAtItsHeightAboveLandOrSea)
{
    struct Case
    {
        float ground;
        float y;
        bool opens;
    };
    const Case kCases[] = {{15.0f, 135.5f, false}, {15.0f, 134.9f, true}, {-1000.0f, 120.5f, false}, {-1000.0f, 119.9f, true}};
    for (const Case& c : kCases)
    {
        g_Ground = c.ground;
        MParatrooper* p = Dropped(Orn::cVector3{0.0f, c.y, 0.0f}, Orn::cVector3{0.0f, -5.0f, 0.0f});
        p->m_OpenHeight = 120.0f;
        p->MoveCalcMovement(0.05f);
        EXPECT_EQ(p->m_OpenFraction == 1.0f, c.opens) << c.ground << " " << c.y;
    }
}

TEST_F(ParatrooperTest, LandingPointIsCarriedItsMarginInsideTheLand)
{
    MParatrooper::s_PLink.nearestInsidePos = &TrooperInside;
    EXPECT_EQ(MParatrooper::LandingMargin(47), 83.0f);
    EXPECT_EQ(MParatrooper::LandingMargin(22), 146.0f);
    MParatrooper* p = Dropped(Orn::cVector3{500.0f, 300.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    p->SetIdealLandPosition(Orn::cVector3{500.0f, 0.0f, 10.0f});
    p->m_LandingAdjusted = false;
    p->MoveCalcMovement(0.05f);
    EXPECT_EQ(g_Margin, MParatrooper::LandingMargin(p->mId));
    EXPECT_EQ(p->m_LandingPos.x, -g_Margin);
    EXPECT_EQ(p->m_LandingPos.y, 15.0f);
}

TEST_F(ParatrooperTest, NoSteeringForTwoSecondsThenGrowing)
{
    struct Case
    {
        float flightTime;
        float accel;  // along x, towards a landing point far off
    };
    const Case kCases[] = {{1.0f, 0.0f}, {2.45f, 2.5f}, {3.5f, 5.0f}};
    for (const Case& c : kCases)
    {
        MParatrooper* p = Dropped(Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, -100.0f, 0.0f});
        p->m_LandingPos = Orn::cVector3{1000.0f, 0.0f, 0.0f};
        p->m_FlightTime = c.flightTime;
        p->MoveCalcMovement(0.05f);
        EXPECT_NEAR(p->velocity.x, c.accel * 0.05f, 1e-4f) << c.flightTime;
    }
    // Open, sinking at 4 m/s: the drift is never pushed past 1.8 x 4 = 7.2 m/s.
    m_Type->NoGravity = true;
    MParatrooper* open = Dropped(Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{7.19f, -4.0f, 0.0f});
    open->m_LandingPos = Orn::cVector3{1000.0f, 0.0f, 0.0f};
    open->m_FlightTime = 10.0f;
    open->m_OpenFraction = 1.0f;
    open->m_Anim = MParatrooper::ANIM_OPEN;
    open->m_OpenHeight = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        open->velocity.y = -4.0f;
        open->OverWaterCalcMovement(0.05f);
    }
    EXPECT_LE(open->velocity.x, 7.2f + 1e-4f);
}

TEST_F(ParatrooperTest, SlopeSteeperThanTheLimitStrandsIt)
{
    for (float degrees : {25.0f, 35.0f})
    {
        const float a = degrees * SoldierGlobals::kDegToRad;
        g_Normal = Orn::cVector3{std::sin(a), std::cos(a), 0.0f};
        MParatrooper* p = Dropped(Orn::cVector3{0.0f, 15.5f, 0.0f}, Orn::cVector3{0.0f, -20.0f, 0.0f});
        p->OverWaterExtrapolate(0.05f);
        EXPECT_TRUE(p->m_Landed);
        EXPECT_EQ(p->ValidateWorld().GetTranslation().y, 15.0f);
        EXPECT_EQ(p->m_TooSteep, degrees > 30.0f) << degrees;
    }
}

TEST_F(ParatrooperTest, TimeDebtIsPaidBackBeforeItMoves)
{
    MParatrooper* p = Dropped(Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    p->CatchUp(2, true);
    p->MoveCalcMovement(0.05f);
    p->MoveCalcMovement(0.05f);
    EXPECT_EQ(p->velocity.y, 0.0f);
    EXPECT_EQ(p->m_FlightTime, 0.0f);
    p->MoveCalcMovement(0.05f);
    EXPECT_LT(p->velocity.y, 0.0f);
}

TEST_F(ParatrooperTest, MissingAnimationsNeverGiveANumberThatIsNot)
{
    MParatrooper* p = Dropped(Orn::cVector3{0.0f, 1000.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    for (MParatrooper::Anim anim : {MParatrooper::ANIM_FALL, MParatrooper::ANIM_OPEN, MParatrooper::ANIM_CLOSE})
    {
        p->m_Anim = anim;
        p->Move(0.1f);
        EXPECT_TRUE(std::isfinite(p->m_AnimTime)) << anim;
    }
    EXPECT_EQ(p->m_OpenFraction, 0.0f) << "a close with no animation ends at once";
}

TEST_F(ParatrooperTest, MessagesCarryTheLandingPoint)
{
    RegisterOrdnanceMsgs();
    MParatrooper::MPTCreateMsg create;
    create.mLandingPos = Orn::cVector3{10.0f, 0.0f, -20.0f};
    EXPECT_TRUE(create.IsA(MMultiMsg::MT_BOMB_CREATE));
    EXPECT_TRUE(create.IsA(MMultiMsg::MT_PARATROOPER_CREATE));
    MParatrooper::MPTLandingPosMsg landing(Orn::cVector3{1.5f, 2.5f, 3.5f});
    for (const MMultiMsg* msg : {static_cast<const MMultiMsg*>(&create), static_cast<const MMultiMsg*>(&landing)})
    {
        OutputBuffer out(256);
        msg->Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetType(), msg->GetType());
    }
    MParatrooper* p = Dropped(Orn::cVector3{0.0f, 300.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    p->DoCmdSwitch(landing);
    EXPECT_EQ(p->m_LandingPos.x, 1.5f);
    EXPECT_EQ(p->m_LandingPos.y, 15.0f) << "its height is the ground's";
}

} // namespace
