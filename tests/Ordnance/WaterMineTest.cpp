// The sea mine: its rest height on the waves, arming through its own message, the triggers of
// ship hulls and depth charges, hits and the one hit object of a double arm.
#include "EntityHit.h"
#include "MBombMsgs.h"
#include "MDepthCharge.h"
#include "MDepthChargeClass.h"
#include "MWaterMine.h"
#include "MWaterMineClass.h"
#include "OrdnanceTestSupport.h"
#include "TvOcean.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace OrdnanceTest;

namespace
{

// A sea standing a fixed height above its rest level.
class RaisedSea : public TvOcean
{
public:
    explicit RaisedSea(float h)
        : TvOcean(nullptr, false)
        , m_H(h)
    {
    }

protected:
    float SurfaceHeight(float, float) const override { return m_H; }

private:
    float m_H;
};

int g_HitObjects = 0;
int g_MineArmCmds = 0;

MHitObject* CountHitObject(MBomb&, MGameObject*)
{
    ++g_HitObjects;
    return nullptr;
}

void MineCmd(MNetEntity& entity, const MNetEntMsg& msg, int mode)
{
    EXPECT_EQ(mode, 2);
    ++g_MineArmCmds;
    entity.DoCmdSwitch(msg);
}

class WaterMineTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Type = Orn::tRefPtr<MWaterMineClass>(new MWaterMineClass());
        m_Type->Release();
        m_Type->FlyTime = FLT_MAX;
        m_Type->TimeScale = 1.0f;
        m_Type->m_DiveSpeed = 9.81f;
        m_ShipType = new OrdnanceUnitKind();
        m_ShipType->m_Width = 10.0f;
        m_ShipType->m_Height = 12.0f;
        m_ShipType->m_Length = 100.0f;
        g_HitObjects = 0;
        g_MineArmCmds = 0;
        MBomb::s_Link.buildHitObject = &CountHitObject;
        MBomb::s_Link.doCmd = &MineCmd;
    }
    void TearDown() override
    {
        m_Scene.Clear();
        TvOcean::SetCurrent(nullptr);
        m_ShipType->Release();
        m_Type = Orn::tRefPtr<MWaterMineClass>();
        OrdnanceFixture::TearDown();
    }
    MWaterMine* Laid(const Orn::cVector3& pos)
    {
        auto* mine = static_cast<MWaterMine*>(
            m_Type->Generate(0, 0, pos, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        mine->velocity = Orn::cVector3{3.0f, 3.0f, 3.0f};
        mine->Init();
        return mine;
    }
    static void Ticks(MWaterMine* mine, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            mine->MoveCalcMovement(0.05f);
            mine->MoveExtrapolate(0.05f);
            mine->ActualizePrePhase();
        }
    }
    Orn::tRefPtr<MWaterMineClass> m_Type;
    OrdnanceUnitKind* m_ShipType = nullptr;
};

TEST_F(WaterMineTest, StartsAtRestAndArmsBelowItsDepthOnce)
{
    MWaterMine* mine = Laid(Orn::cVector3{0.0f, -10.0f, 0.0f});
    EXPECT_TRUE(mine->IsFlying());
    EXPECT_EQ(mine->velocity.LengthSq(), 0.0f);
    EXPECT_FALSE(mine->IconOnMap());
    Ticks(mine, 1);
    EXPECT_TRUE(mine->IsArmed());
    EXPECT_TRUE(mine->IconOnMap());
    EXPECT_EQ(g_MineArmCmds, 1);
    // A second arm message makes no second hit object.
    mine->DoCmdSwitch(MWaterMine::DoArmMsg());
    EXPECT_EQ(g_HitObjects, 1);
    EXPECT_EQ(mine->GetModel(), nullptr);
}

TEST_F(WaterMineTest, RestsAtItsDepthPlusAQuarterOfTheWave)
{
    struct Case
    {
        float wave;
        float rest;
    };
    const Case kCases[] = {{0.0f, -3.0f}, {2.0f, -2.5f}};
    for (const Case& c : kCases)
    {
        RaisedSea sea(c.wave);
        TvOcean::SetCurrent(c.wave != 0.0f ? &sea : nullptr);
        MWaterMine* mine = Laid(Orn::cVector3{0.0f, -3.0f, 0.0f});
        Ticks(mine, 2400);
        EXPECT_NEAR(mine->ValidateWorld().GetTranslation().y, c.rest, 0.01f) << c.wave;
        TvOcean::SetCurrent(nullptr);
    }
}

TEST_F(WaterMineTest, ShipHullTriggersStrictlyInsideTheRadius)
{
    struct Case
    {
        Orn::cVector3 p;  // in the ship's frame
        bool explodes;
    };
    const Case kCases[] = {
        {{9.9f, 0.0f, 0.0f}, true},
        {{10.0f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 54.9f}, true},
    };
    const Orn::cVector3 shipAt{500.0f, 0.0f, 0.0f};
    for (const Case& c : kCases)
    {
        auto* ship = new OrdnanceUnit(m_ShipType, ET_SHIP, Orn::cVector3{0.0f, 0.0f, 0.0f});
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, shipAt);
        ship->SetHierarchy(nullptr, &m_Scene, m);
        m_Scene.TypeList(ET_SHIP).AddTail(ship);
        MWaterMine* mine = Laid(shipAt + c.p);
        mine->Arm();
        mine->MoveCalcMovement(0.05f);
        EXPECT_EQ(mine->mKillRequested, c.explodes) << c.p.x << " " << c.p.z;
        m_Scene.TypeList(ET_SHIP).RemoveAll();
    }
}

TEST_F(WaterMineTest, DepthChargesTriggerWithinTheRadiusOnly)
{
    auto charges = Orn::tRefPtr<MDepthChargeClass>(new MDepthChargeClass());
    charges->Release();
    for (float distance : {5.0f, 4.9f})
    {
        MWaterMine* mine = Laid(Orn::cVector3{0.0f, -3.0f, 0.0f});
        mine->Arm();
        auto* charge = static_cast<MDepthCharge*>(charges->Generate(
            0, 0, Orn::cVector3{distance, -3.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        m_Scene.TypeList(ET_DEPTHCHARGE).AddTail(charge);
        mine->MoveCalcMovement(0.05f);
        EXPECT_EQ(mine->mKillRequested, distance < 5.0f) << distance;
        m_Scene.TypeList(ET_DEPTHCHARGE).RemoveAll();
    }
}

TEST_F(WaterMineTest, HitsSetOffOnlyAnArmedMineAndNeverByAnotherMine)
{
    MWaterMine* other = Laid(Orn::cVector3{50.0f, -3.0f, 0.0f});
    MWaterMine* unarmed = Laid(Orn::cVector3{0.0f, -3.0f, 0.0f});
    cEntityHit shot;
    EXPECT_FALSE(unarmed->OnHitSpec(shot));
    EXPECT_FALSE(unarmed->mKillRequested);
    MWaterMine* armed = Laid(Orn::cVector3{0.0f, -3.0f, 20.0f});
    armed->Arm();
    cEntityHit byMine;
    byMine.bullet = other;
    armed->OnHitSpec(byMine);
    EXPECT_FALSE(armed->mKillRequested);
    armed->OnHitSpec(shot);
    EXPECT_TRUE(armed->mKillRequested);
}

} // namespace
