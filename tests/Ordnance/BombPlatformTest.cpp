// The bomb bay: hanging, the drop order's rhythm, the reload, the throw, the thinned impact
// effects, the counts it answers and its two messages.
#include "MBomb.h"
#include "MBombClass.h"
#include "MBombPlatform.h"
#include "MBombPlatformClass.h"
#include "MBombPlatformMsgs.h"
#include "MBombMsgs.h"
#include "MGunClass.h"
#include "MPlane.h"
#include "MRocketClass.h"
#include "OrdnanceTestSupport.h"
#include "../Units/FlatSaveStore.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

using namespace OrdnanceTest;

namespace
{

// The gun's own gate stands in as: not destroyed and an item hung.
class TestBay : public MBombPlatform
{
public:
    explicit TestBay(unsigned short id)
        : MBombPlatform(id)
    {
    }
    bool CanFire(bool) override { return !destroyed && HasOrdnance(ET_BOMB, false); }
};

std::vector<int> g_BayCmds;

// Commands run at once; the gun's dispatch of 173 is its Fire.
void BayCmd(MNetEntity& entity, const MNetEntMsg& msg, int)
{
    g_BayCmds.push_back(msg.GetType());
    if (msg.GetType() == MMultiMsg::MT_GUN_FIRE)
        static_cast<MBombPlatform&>(entity).Fire();
    else
        entity.DoCmdSwitch(msg);
}

class BombPlatformTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        g_BayCmds.clear();
        MBomb::s_Link.doCmd = &BayCmd;
        m_Bomb = Orn::tRefPtr<MBombClass>(new MBombClass());
        m_Bomb->Release();
        m_Bomb->FlyTime = FLT_MAX;
        m_Bomb->TimeScale = 1.0f;
        m_BayType = new MBombPlatformClass();
        m_Mode = std::make_unique<MGunClass::MFireModeClass>();
        m_Mode->bulletClass = m_Bomb.Get();
        m_Mode->throwSpread = 0.2f;
        m_UnitType = new OrdnanceUnitKind();
    }
    void TearDown() override
    {
        m_Scene.Clear();
        m_Mode.reset();
        m_BayType->Release();
        m_UnitType->Release();
        m_Bomb = Orn::tRefPtr<MBombClass>();
        MBombPlatform::ResetLink();
        MPlane::ResetPlaneLink();
        OrdnanceFixture::TearDown();
    }
    // A bay of n items on a unit of the kind, with its first item hung.
    TestBay* MakeBay(EntityTypes kind, int items, const Orn::cVector3& v = Orn::cVector3{50.0f, 0.0f, 0.0f},
                     bool hang = true)
    {
        m_Unit = new OrdnanceUnit(m_UnitType, kind, v);
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3{0.0f, 500.0f, 0.0f});
        m_Unit->SetHierarchy(nullptr, &m_Scene, at);
        auto* bay = new TestBay(0);
        bay->gunClass = m_BayType;
        m_BayType->AddRef();  // the gun releases its type
        bay->curFireModeClass = m_Mode.get();
        bay->vehicle = m_Unit;
        bay->SetHierarchy(m_Unit, &m_Scene, Orn::cMatrix4x4::Identity());
        bay->SetAmmo(items);
        if (hang)
            bay->GenerateAmmo();
        return bay;
    }
    Orn::tRefPtr<MBombClass> m_Bomb;
    MBombPlatformClass* m_BayType = nullptr;
    OrdnanceUnitKind* m_UnitType = nullptr;
    std::unique_ptr<MGunClass::MFireModeClass> m_Mode;
    OrdnanceUnit* m_Unit = nullptr;
};

TEST_F(BombPlatformTest, TypeReadsItsKeysWithDefaults)
{
    Row row("{ LaunchSpeed = 4, HideAmmo = true }");
    Orn::cLua::cVariable v = row.Get();
    m_BayType->ProcessParams(v);
    EXPECT_EQ(m_BayType->m_LaunchSpeed, 4.0f);
    EXPECT_EQ(m_BayType->m_RepeatTime, 0.6f);
    EXPECT_TRUE(m_BayType->m_HideAmmo);
    EXPECT_STREQ(m_BayType->GetTypeStr(), "MBombPlatform");
    EXPECT_TRUE(m_BayType->IsA(ET_BOMBPLATFORM));
    EXPECT_FALSE(m_BayType->IsA(ET_MULTIBOMBPLATFORM));
}

TEST_F(BombPlatformTest, DropOrderReleasesOneItemEachRepeatTimeThenReloads)
{
    TestBay* bay = MakeBay(ET_PLANE, 4);
    bay->SetReloadTime(30.0f);
    EXPECT_EQ(bay->GetAmmo(), 4);
    bay->DropBombs(0.0f);
    std::vector<int> releases;
    for (int step = 0; step < 60; ++step)
    {
        const int before = bay->GetAmmo();
        bay->MoveCalcMovement(0.05f);
        if (bay->GetAmmo() < before)
            releases.push_back(step);
        // The next item hangs at once while any is left.
        if (bay->GetAmmo() > 0)
        {
            EXPECT_NE(bay->HungBomb(), nullptr) << step;
        }
    }
    // 0.6 s is 12 steps.
    ASSERT_EQ(releases.size(), 4u);
    EXPECT_EQ(releases[0], 0);
    for (size_t i = 1; i < releases.size(); ++i)
    {
        EXPECT_EQ(releases[i] - releases[i - 1], 12) << i;
    }
    EXPECT_TRUE(bay->IsReloadPending());
    EXPECT_FALSE(bay->IsBombing()) << "a spent bay drops its order";
    EXPECT_LT(bay->GetReloadTime(), 30.0f);
    // The reload runs out: a full load and a hung item again.
    for (int step = 0; step < 700 && bay->IsReloadPending(); ++step)
        bay->MoveCalcMovement(0.05f);
    EXPECT_EQ(bay->GetAmmo(), 4);
    EXPECT_NE(bay->HungBomb(), nullptr);
}

TEST_F(BombPlatformTest, PlanesAskTheirBaysWhatTheyCarryAndOrderTheirDrops)
{
    MBombPlatform::InstallPlaneLink();
    const MPlane::PlaneLink& l = MPlane::s_PlaneLink;
    TestBay* bay = MakeBay(ET_PLANE, 2);
    EXPECT_TRUE(l.platformHasOrdnance(bay, ET_BOMB, false));
    EXPECT_TRUE(l.platformClassIs(bay, ET_BOMB, false));
    EXPECT_FALSE(l.platformClassIs(bay, ET_TORPEDO, false));
    int ammo = -1;
    int orig = -1;
    l.platformAmmo(bay, ammo, orig);
    EXPECT_EQ(ammo, 2);
    EXPECT_EQ(orig, 2);
    EXPECT_FALSE(l.platformIsBombing(bay));
    l.platformDrop(bay, 0.0f);
    EXPECT_TRUE(l.platformIsBombing(bay));
    bay->MoveCalcMovement(0.05f);
    EXPECT_EQ(bay->GetAmmo(), 1) << "the ordered drop released one item";
    EXPECT_FLOAT_EQ(l.platformOrdnancePercent(bay), 0.5f);
    // An empty bay answers nothing, a reloading one its type when reloads count.
    TestBay* empty = MakeBay(ET_PLANE, 0, Orn::cVector3{50.0f, 0.0f, 0.0f}, false);
    EXPECT_FALSE(l.platformHasOrdnance(empty, ET_BOMB, false));
    EXPECT_FALSE(l.platformClassIs(empty, ET_BOMB, false));
    EXPECT_TRUE(l.platformClassIs(empty, ET_BOMB, true));
    m_Unit->m_Reload = false;
    EXPECT_FALSE(l.platformClassIs(empty, ET_BOMB, true));
}

TEST_F(BombPlatformTest, ReloadTimeAndCounts)
{
    TestBay* bay = MakeBay(ET_PLANE, 1);
    bay->SetReloadTime(0.2f);
    EXPECT_EQ(bay->GetReloadTime(), 1.0f);
    EXPECT_EQ(bay->m_ReloadTime, 1.0f);
    m_BayType->m_RepeatTime = 0.5f;
    EXPECT_EQ(bay->GetTotalFireTime(), 0.0f);
    bay->m_Ammo = 2;
    EXPECT_EQ(bay->GetTotalFireTime(), 1.0f);
    bay->m_FullLoad = 0;
    EXPECT_EQ(bay->GetOrdnancePercent(), 0.0f);
    bay->m_FullLoad = 6;
    EXPECT_FLOAT_EQ(bay->GetOrdnancePercent(), 0.5f);
}

TEST_F(BombPlatformTest, OtherOwnersLaunchOncePerOrderAndRefusalClearsIt)
{
    static bool s_Permit = false;
    MBombPlatform::s_Link.canLaunchUnit = [](MVehicle&, MBulletClass*) { return s_Permit; };
    for (bool permit : {false, true})
    {
        s_Permit = permit;
        TestBay* bay = MakeBay(ET_SHIP, 3);
        bay->DropBombs(0.0f);
        bay->MoveCalcMovement(0.05f);
        EXPECT_FALSE(bay->IsBombing());
        EXPECT_EQ(bay->GetAmmo(), permit ? 2 : 3);
    }
    // A destroyed bay with nothing hung clears its order once its timer ran out.
    TestBay* broken = MakeBay(ET_PLANE, 1);
    broken->destroyed = true;
    broken->DropBombs(0.1f);
    broken->MoveCalcMovement(0.05f);
    EXPECT_TRUE(broken->IsBombing());
    broken->MoveCalcMovement(0.05f);
    broken->MoveCalcMovement(0.05f);
    EXPECT_FALSE(broken->IsBombing());
}

TEST_F(BombPlatformTest, ThrowStaysInTheLowerHalfAndWithinTheLimit)
{
    TestBay* bay = MakeBay(ET_PLANE, 50);
    for (int i = 0; i < 40; ++i)
    {
        MBomb* item = bay->HungBomb();
        ASSERT_NE(item, nullptr);
        bay->ForceFire(false, 0.0f, 0.0f);
        EXPECT_GE(bay->throwA, 0.0f);
        EXPECT_LT(bay->throwA, 3.1415927f);
        EXPECT_GE(bay->throwB, 0.0f);
        EXPECT_LE(bay->throwB, std::tan(0.2f));
        // The deviation lies in the plane's path and across it, never up.
        EXPECT_EQ(bay->m_Deviation.y, 0.0f);
        EXPECT_LE(std::fabs(bay->m_Deviation.z), 0.1f + 1e-6f);
        EXPECT_GE(bay->m_Deviation.x, -0.05f - 1e-6f);
        EXPECT_LE(bay->m_Deviation.x, 0.03f + 1e-6f);
        EXPECT_TRUE(item->IsFlying());
        EXPECT_EQ(bay->m_ReleasedId, item->mId);
    }
}

TEST_F(BombPlatformTest, ReleasesCloserThanAThirdOfASecondShareOneImpactEffect)
{
    TestBay* bay = MakeBay(ET_PLANE, 5);
    const float kTimes[] = {1.0f, 1.2f, 1.35f, 1.4f};
    const bool kEffect[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
    {
        TvExtrapolated::CalcTimeSum = kTimes[i];
        MBomb* item = bay->HungBomb();
        bay->ForceFire(false, 0.0f, 0.0f);
        EXPECT_EQ(item->showHitEffects, kEffect[i]) << kTimes[i];
    }
}

TEST_F(BombPlatformTest, RocketWithoutDelayKeepsItsDirection)
{
    auto rocket = Orn::tRefPtr<MRocketClass>(new MRocketClass());
    rocket->Release();
    rocket->FlyTime = FLT_MAX;
    for (float delay : {0.0f, 0.5f})
    {
        rocket->m_IgnitionDelay = delay;
        m_Mode->bulletClass = rocket.Get();
        TestBay* bay = MakeBay(ET_PLANE, 2, Orn::cVector3{0.0f, 0.0f, 80.0f});
        bay->ForceFire(true, 1.0f, 0.5f);
        MBomb* item = dynamic_cast<MBomb*>(SGameEntity::FromId(bay->m_ReleasedId));
        ASSERT_NE(item, nullptr);
        if (delay <= 0.0f)
        {
            EXPECT_FLOAT_EQ(item->velocity.z, 80.0f);
            EXPECT_EQ(item->bbError.x, 0.0f);
        }
        else
            EXPECT_NE(item->velocity.x, 0.0f) << "thrown like a bomb";
    }
    m_Mode->bulletClass = m_Bomb.Get();
}

TEST_F(BombPlatformTest, FireMessageCarriesTheReleaseAndFeedsTheClientsBomb)
{
    TestBay* bay = MakeBay(ET_PLANE, 2);
    bay->ForceFire(true, 0.0f, 0.0f);
    const Orn::cVector3 angles = MBombPlatform::FireAngles(bay->m_ReleasedMatrix);
    MBombPlatform::MFireMsg msg(bay->m_ReleasedId, bay->m_ReleasedMatrix.GetTranslation(), angles,
                                bay->m_ReleasedVelocity, Orn::cVector3{0.5f, 0.0f, -0.25f});
    msg.mEntityId = bay->mId;
    RegisterOrdnanceMsgs();
    OutputBuffer out(256);
    msg.Send(out);
    MNetEntCmdMsg head(MMultiMsg::MT_BOMBPLATFORM_FIRE);
    OutputBuffer headOut(64);
    head.Send(headOut);
    EXPECT_EQ(out.GetBitsUsed(), headOut.GetBitsUsed() + 12 + 4 * 96);
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    auto* fire = dynamic_cast<MBombPlatform::MFireMsg*>(back.get());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->mBombId, bay->m_ReleasedId);
    EXPECT_EQ(fire->mDeviation.z, -0.25f);

    // A client's copy takes the server's state; the matrix comes back from the angles.
    MBomb* item = dynamic_cast<MBomb*>(SGameEntity::FromId(bay->m_ReleasedId));
    item->velocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
    fire->mTimeTick = TvExtrapolated::CalcTimeTick;
    item->ReceiveFly(*fire);
    EXPECT_EQ(item->velocity.x, bay->m_ReleasedVelocity.x);
    EXPECT_EQ(item->bbError.x, 0.5f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(item->GetTickStart().m[r][c], bay->m_ReleasedMatrix.m[r][c], 1e-5f) << r << c;
        }
}

TEST_F(BombPlatformTest, EquipmentSetsTheLoadAndASaveRestoresTheBay)
{
    static int s_Variant = 1;
    MBombPlatform::s_Link.equipmentNumber = [](MVehicle&) { return s_Variant; };
    auto* variant = new CLIST<EqPlace>();
    auto* mine = new EqPlace{0, 12, 5, 7.0f};
    auto* other = new EqPlace{0, 13, 9, 2.0f};
    variant->AddTail(mine);
    variant->AddTail(other);
    m_UnitType->m_Equipments.push_back(variant);
    m_BayType->m_ClassIndex = 12;
    TestBay* bay = MakeBay(ET_PLANE, 1, Orn::cVector3{50.0f, 0.0f, 0.0f}, false);
    bay->InitParentChildren();
    EXPECT_EQ(bay->GetOrigAmmo(), 5);
    EXPECT_EQ(bay->m_ReloadTime, 7.0f);
    EXPECT_EQ(bay->GetAmmo(), 5) << "four to hang and one hung";

    bay->DropBombs(0.25f);
    UnitsTest::FlatSaveStore store;
    bay->Save(store);
    TestBay* back = MakeBay(ET_PLANE, 1);
    back->LoadBombPlatformRecord(store);
    EXPECT_EQ(back->m_Ammo, bay->m_Ammo);
    EXPECT_EQ(back->m_FullLoad, 5);
    EXPECT_EQ(back->m_RepeatTimer, 0.25f);
    EXPECT_TRUE(back->IsBombing());
}

TEST_F(BombPlatformTest, ReloadSlotRoundTrips)
{
    RegisterOrdnanceMsgs();
    for (int slot : {-1, 0, 39, 127})
    {
        MBombPlatform::MReloadMsg msg(slot);
        OutputBuffer out(64);
        msg.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        auto* reload = dynamic_cast<MBombPlatform::MReloadMsg*>(back.get());
        ASSERT_NE(reload, nullptr);
        EXPECT_EQ(reload->mSlot, slot);
    }
}

} // namespace
