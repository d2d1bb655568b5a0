// The multiple bomb rack: its platform list, fake bombs turned real one by one, one release per
// drop order, slot reloads, refused slots and its message.
#include "MBomb.h"
#include "MBombClass.h"
#include "MBombMsgs.h"
#include "MBombPlatformMsgs.h"
#include "MGunClass.h"
#include "MMultiPlayer.h"
#include "MMultipleBombPlatform.h"
#include "MMultipleBombPlatformClass.h"
#include "OrdnanceTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

using namespace OrdnanceTest;

namespace
{

class TestRack : public MMultipleBombPlatform
{
public:
    explicit TestRack(unsigned short id)
        : MMultipleBombPlatform(id)
    {
    }
    bool CanFire(bool) override { return !destroyed && HasOrdnance(ET_BOMB, false); }
};

MBulletClass* g_RackRealType = nullptr;
std::vector<std::string> g_RackLog;

SEntity* MakeFake(MBulletClass*)
{
    return new SGameEntity(false, 0);
}

MBulletClass* RealOfFake(SEntity*)
{
    return g_RackRealType;
}

// Commands run at once through the rack's own dispatch; its handling of 173 ends in the gun's,
// which fires.
void RackCmd(MNetEntity& entity, const MNetEntMsg& msg, int)
{
    entity.DoCmdSwitch(msg);
}

class MultipleBombPlatformTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        MBomb::s_Link.doCmd = &RackCmd;
        MMultipleBombPlatform::s_RackLink.makeFakeBomb = &MakeFake;
        MMultipleBombPlatform::s_RackLink.realTypeOf = &RealOfFake;
        m_Bomb = Orn::tRefPtr<MBombClass>(new MBombClass());
        m_Bomb->Release();
        m_Bomb->FlyTime = FLT_MAX;
        m_Bomb->TimeScale = 1.0f;
        g_RackRealType = m_Bomb.Get();
        m_RackType = new MMultipleBombPlatformClass();
        m_RackType->m_PlatformCount = 6;
        m_Mode = std::make_unique<MGunClass::MFireModeClass>();
        m_Mode->bulletClass = m_Bomb.Get();
        m_UnitType = new OrdnanceUnitKind();
        g_RackLog.clear();
        Orn::cLua::SetLogFunction([](const char* m) { g_RackLog.emplace_back(m); });
    }
    void TearDown() override
    {
        m_Scene.Clear();
        Orn::cLua::SetLogFunction(nullptr);
        m_Mode.reset();
        m_RackType->Release();
        m_UnitType->Release();
        g_RackRealType = nullptr;
        m_Bomb = Orn::tRefPtr<MBombClass>();
        MMultipleBombPlatform::ResetRackLink();
        OrdnanceFixture::TearDown();
    }
    TestRack* MakeRack(int bombs)
    {
        auto* unit = new OrdnanceUnit(m_UnitType, ET_PLANE, Orn::cVector3{60.0f, 0.0f, 0.0f});
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3{0.0f, 400.0f, 0.0f});
        unit->SetHierarchy(nullptr, &m_Scene, at);
        auto* rack = new TestRack(0);
        rack->gunClass = m_RackType;
        m_RackType->AddRef();  // the gun releases its type
        rack->curFireModeClass = m_Mode.get();
        rack->vehicle = unit;
        rack->SetHierarchy(unit, &m_Scene, Orn::cMatrix4x4::Identity());
        rack->SetAmmo(bombs);
        rack->GenerateAmmo();
        return rack;
    }
    Orn::tRefPtr<MBombClass> m_Bomb;
    MMultipleBombPlatformClass* m_RackType = nullptr;
    OrdnanceUnitKind* m_UnitType = nullptr;
    std::unique_ptr<MGunClass::MFireModeClass> m_Mode;
};

TEST_F(MultipleBombPlatformTest, ReadsAtMostFortyPlatforms)
{
    std::string list = "{ Platforms = {";
    for (int i = 0; i < 45; ++i)
        list += "{ platform = " + std::to_string(i + 1) + " },";
    list += "} }";
    Row row(list);
    Orn::cLua::cVariable v = row.Get();
    m_RackType->ProcessParams(v);
    EXPECT_EQ(m_RackType->m_PlatformCount, 40);
    EXPECT_EQ(m_RackType->m_PlatformIds[39], 40);
    EXPECT_FALSE(g_RackLog.empty());
    Row six("{ Platforms = { { platform = 3 }, { platform = 4 } } }");
    v = six.Get();
    m_RackType->ProcessParams(v);
    EXPECT_EQ(m_RackType->m_PlatformCount, 2);
    EXPECT_TRUE(m_RackType->IsA(ET_MULTIBOMBPLATFORM));
}

TEST_F(MultipleBombPlatformTest, FakeBombsTurnRealOneByOneThenTheTimerParks)
{
    TestRack* rack = MakeRack(6);
    EXPECT_EQ(rack->FakeCount(), 6);
    EXPECT_EQ(rack->m_Ammo, 0);
    EXPECT_EQ(rack->GetNumOrdnances(ET_BOMB), 6) << "fake bombs count while a real type stands behind";
    std::vector<int> turned;
    for (int step = 1; step <= 160; ++step)
    {
        const int before = rack->MBombPlatform::GetNumOrdnances(ET_BOMB);
        rack->MoveCalcMovement(0.05f);
        if (rack->MBombPlatform::GetNumOrdnances(ET_BOMB) > before)
            turned.push_back(step);
    }
    ASSERT_EQ(turned.size(), 6u);
    EXPECT_NEAR(turned[0] * 0.05f, 0.55f, 0.051f);
    for (size_t i = 1; i < turned.size(); ++i)
        EXPECT_NEAR((turned[i] - turned[i - 1]) * 0.05f, 1.25f, 0.051f) << i;
    EXPECT_EQ(rack->FakeCount(), 0);
    EXPECT_EQ(rack->RealBombTimer(), MMultipleBombPlatform::kParked);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_TRUE(rack->SlotLoaded(slot)) << slot;
}

TEST_F(MultipleBombPlatformTest, EachDropOrderReleasesOneBombAndItsSlotReloads)
{
    TestRack* rack = MakeRack(6);
    for (int step = 0; step < 140; ++step)
        rack->MoveCalcMovement(0.05f);
    ASSERT_EQ(rack->MBombPlatform::GetNumOrdnances(ET_BOMB), 6);
    rack->SetReloadTime(30.0f);
    for (int order = 0; order < 2; ++order)
    {
        rack->DropBombs(0.0f);
        rack->MoveCalcMovement(0.05f);
        EXPECT_FALSE(rack->IsBombing());
    }
    EXPECT_EQ(rack->MBombPlatform::GetNumOrdnances(ET_BOMB), 4);
    EXPECT_TRUE(rack->IsReloadPending());
    EXPECT_NEAR(rack->GetReloadTime(), 30.0f - 0.05f, 1e-3f);
    // Thirty seconds later the server has made the slots' bombs again, one a step.
    for (int step = 0; step < 620; ++step)
        rack->MoveCalcMovement(0.05f);
    EXPECT_EQ(rack->MBombPlatform::GetNumOrdnances(ET_BOMB), 6);
    EXPECT_FALSE(rack->IsReloadPending());
}

TEST_F(MultipleBombPlatformTest, SlotsOutsideTheRackAreRefused)
{
    TestRack* rack = MakeRack(6);
    for (int slot : {6, 39, -2})
    {
        g_RackLog.clear();
        const int fakes = rack->FakeCount();
        rack->DoCmdSwitch(MMultipleBombPlatform::MGenerateRealBombMsg(slot));
        rack->DoCmdSwitch(MBombPlatform::MReloadMsg(slot));
        EXPECT_EQ(rack->FakeCount(), fakes) << slot;
        EXPECT_EQ(rack->MBombPlatform::GetNumOrdnances(ET_BOMB), 0) << slot;
        EXPECT_FALSE(g_RackLog.empty()) << slot;
    }
    rack->DoCmdSwitch(MMultipleBombPlatform::MGenerateRealBombMsg(2));
    EXPECT_EQ(rack->MBombPlatform::GetNumOrdnances(ET_BOMB), 1);
    EXPECT_EQ(rack->FakeBomb(2), nullptr);
}

TEST_F(MultipleBombPlatformTest, RealBombMessageRoundTripsAndOnlyOwnersMaySendIt)
{
    RegisterOrdnanceMsgs();
    for (int slot : {39, -1, 0})
    {
        MMultipleBombPlatform::MGenerateRealBombMsg msg(slot);
        OutputBuffer out(64);
        msg.Send(out);
        MNetEntMsg head(MMultiMsg::MT_MULTIBOMBPLATFORM_GENERATE);
        OutputBuffer headOut(64);
        head.Send(headOut);
        EXPECT_EQ(out.GetBitsUsed(), headOut.GetBitsUsed() + 8);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        auto* real = dynamic_cast<MMultipleBombPlatform::MGenerateRealBombMsg*>(back.get());
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(real->mSlot, slot);
    }
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(MMultiMsg::MT_MULTIBOMBPLATFORM_GENERATE), MMultiPlayer::ORIGIN_OWNER);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(MMultiMsg::MT_BOMBPLATFORM_FIRE), MMultiPlayer::ORIGIN_SERVER);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(MMultiMsg::MT_WATERMINE_ARM), MMultiPlayer::ORIGIN_SERVER);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(MMultiMsg::MT_PARATROOPER_LANDINGPOS), MMultiPlayer::ORIGIN_SERVER);
}

} // namespace
