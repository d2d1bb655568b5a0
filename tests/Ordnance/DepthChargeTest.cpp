// The depth charge: its type's refusals, the water entry's limits, the 5 m floor of its fuse,
// the hull box of a submarine, the launch spread and its creation message.
#include "MBombMsgs.h"
#include "MDepthCharge.h"
#include "MDepthChargeClass.h"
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

std::vector<std::string> g_ChargeLog;

class DepthChargeTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Type = Orn::tRefPtr<MDepthChargeClass>(new MDepthChargeClass());
        m_Type->Release();
        m_Type->FlyTime = FLT_MAX;
        m_Type->TimeScale = 1.0f;
        m_Type->m_DiveSpeed = 5.0f;
        m_Type->m_MaxWaterHitVel = 40.0f;
        m_Type->m_MaxFall = 20.0f;
        m_Type->m_MaxEntrySinkSpeed = 19.81f;
        m_SubType = new OrdnanceUnitKind();
        m_SubType->m_Width = 8.0f;
        m_SubType->m_Height = 10.0f;
        m_SubType->m_Length = 60.0f;
        g_ChargeLog.clear();
        Orn::cLua::SetLogFunction([](const char* m) { g_ChargeLog.emplace_back(m); });
    }
    void TearDown() override
    {
        m_Scene.Clear();
        m_SubType->Release();
        Orn::cLua::SetLogFunction(nullptr);
        m_Type = Orn::tRefPtr<MDepthChargeClass>();
        OrdnanceFixture::TearDown();
    }
    MDepthCharge* Made(const Orn::cVector3& pos, const Orn::cVector3& velocity)
    {
        auto* c = static_cast<MDepthCharge*>(
            m_Type->Generate(0, 0, pos, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        c->Init();
        c->velocity = velocity;
        c->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
        return c;
    }
    OrdnanceUnit* Submarine(const Orn::cVector3& at)
    {
        auto* sub = new OrdnanceUnit(m_SubType, ET_SUBMARINE, Orn::cVector3{0.0f, 0.0f, 0.0f});
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        sub->SetHierarchy(nullptr, &m_Scene, m);
        m_Scene.TypeList(ET_SUBMARINE).AddTail(sub);
        return sub;
    }
    Orn::tRefPtr<MDepthChargeClass> m_Type;
    OrdnanceUnitKind* m_SubType = nullptr;
};

TEST_F(DepthChargeTest, TypeRefusesRowsWithoutASinkingSpeed)
{
    struct Case
    {
        const char* row;
        bool accepted;
    };
    const Case kCases[] = {
        {"{ DiveSpeed = 4, MaxFall = 10 }", true},
        {"{ DiveSpeed = 0 }", false},
        {"{ DiveSpeed = -2 }", false},
        {"{ DiveSpeed = 4, MaxFall = -1 }", false},
    };
    for (const Case& c : kCases)
    {
        g_ChargeLog.clear();
        Row row(c.row);
        Orn::cLua::cVariable v = row.Get();
        EXPECT_EQ(m_Type->ProcessParams(v), c.accepted) << c.row;
        // The projectile base logs its own missing keys; only a refusal names the depth charge.
        bool refusedLine = false;
        for (const std::string& line : g_ChargeLog)
            refusedLine = refusedLine || line.find("depth charge") != std::string::npos;
        EXPECT_EQ(refusedLine, !c.accepted) << c.row;
    }
    EXPECT_EQ(m_Type->m_DiveMinDepth, 3.4028235e38f);
}

TEST_F(DepthChargeTest, FuseSleepsAboveFiveMetres)
{
    m_Type->m_DiveMinDepth = 3.0f;
    m_Type->m_DiveMaxDepth = 3.0f;
    MDepthCharge* shallow = Made(Orn::cVector3{0.0f, -4.9f, 0.0f}, Orn::cVector3{0.0f, -1.0f, 0.0f});
    shallow->MoveCalcMovement(0.05f);
    EXPECT_FALSE(shallow->mKillRequested);
    MDepthCharge* deep = Made(Orn::cVector3{0.0f, -5.1f, 0.0f}, Orn::cVector3{0.0f, -1.0f, 0.0f});
    deep->MoveCalcMovement(0.05f);
    EXPECT_TRUE(deep->mKillRequested);
    EXPECT_EQ(deep->mKillReason, SEntity::KR_HARM);
    // A client sinks but never detonates.
    s_Mode = 2;
    MDepthCharge* client = Made(Orn::cVector3{0.0f, -30.0f, 0.0f}, Orn::cVector3{0.0f, -1.0f, 0.0f});
    client->m_DragVert = 2.0f;
    client->MoveCalcMovement(0.05f);
    EXPECT_FALSE(client->mKillRequested);
    EXPECT_NEAR(client->velocity.y, -1.0f + (2.0f - 9.81f) * 0.05f, 1e-5f);
}

TEST_F(DepthChargeTest, SubmarineHullBoxGrownByTenMetres)
{
    struct Case
    {
        Orn::cVector3 p;  // in the submarine's frame
        bool detonates;
    };
    const Case kCases[] = {
        {{12.0f, -14.0f, 0.0f}, true},
        {{15.0f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 35.0f}, false},  // inside the grown box but beyond 25 m
    };
    const Orn::cVector3 subAt{0.0f, -40.0f, 0.0f};
    for (const Case& c : kCases)
    {
        Submarine(subAt);
        MDepthCharge* charge = Made(subAt + c.p, Orn::cVector3{0.0f, -1.0f, 0.0f});
        charge->MoveCalcMovement(0.05f);
        EXPECT_EQ(charge->mKillRequested, c.detonates) << c.p.x << " " << c.p.y << " " << c.p.z;
        m_Scene.TypeList(ET_SUBMARINE).RemoveAll();
    }
}

TEST_F(DepthChargeTest, EntryLimitsAreStrict)
{
    struct Case
    {
        Orn::cVector3 v;
        bool soft;
    };
    const Case kCases[] = {
        {{0.0f, 0.0f, 40.0f}, true},
        {{0.0f, 0.0f, 40.1f}, false},
        {{0.0f, -19.81f, 0.0f}, true},
        {{0.0f, -19.9f, 0.0f}, false},
    };
    for (const Case& c : kCases)
    {
        MDepthCharge* charge = Made(Orn::cVector3{0.0f, 2.0f, 0.0f}, c.v);
        EXPECT_EQ(charge->GetHitDamageMul(), 0.25f);
        charge->SetUnderWater(true);
        EXPECT_EQ(!charge->mKillRequested, c.soft) << c.v.y << " " << c.v.z;
        EXPECT_EQ(charge->GetHitDamageMul(), 1.0f);
    }
}

TEST_F(DepthChargeTest, LaunchSpreadAtLaunchOnlyAndDrawsItsDepth)
{
    m_Type->m_V0RandomFactor = 0.5f;
    m_Type->m_DiveMinDepth = 20.0f;
    m_Type->m_DiveMaxDepth = 40.0f;
    for (int i = 0; i < 20; ++i)
    {
        auto* c = static_cast<MDepthCharge*>(m_Type->Generate(0, 0, Orn::cVector3{0.0f, 5.0f, 0.0f},
                                                              Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        c->velocity = Orn::cVector3{0.0f, 0.0f, 10.0f};
        c->Init();
        EXPECT_GE(c->velocity.z, 5.0f);
        EXPECT_LT(c->velocity.z, 15.0f);
        EXPECT_GE(c->m_DiveDepth, 20.0f);
        EXPECT_LT(c->m_DiveDepth, 40.0f);
        EXPECT_GE(c->m_DragVert, 9.81f / 5.0f * 0.9f);
        EXPECT_LT(c->m_DragVert, 9.81f / 5.0f * 1.1f);
        EXPECT_EQ(c->m_DragSide, c->m_DragVert);
    }
    // A restored charge keeps its saved velocity.
    auto* restored = static_cast<MDepthCharge*>(m_Type->Generate(
        0, 0, Orn::cVector3{0.0f, 5.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
    restored->mInitEnv = new InitEnv(3);
    restored->velocity = Orn::cVector3{0.0f, 0.0f, 10.0f};
    restored->Init();
    EXPECT_EQ(restored->velocity.z, 10.0f);
}

TEST_F(DepthChargeTest, CreationMessageCarriesDragAndDepth)
{
    RegisterOrdnanceMsgs();
    MDepthCharge::MDCCreateMsg msg;
    msg.mDragVert = 1.75f;
    msg.mDiveDepth = -33.0f;
    OutputBuffer out(256);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    auto* dc = dynamic_cast<MDepthCharge::MDCCreateMsg*>(back.get());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->mDragVert, 1.75f);
    EXPECT_EQ(dc->mDiveDepth, -33.0f);
    EXPECT_TRUE(dc->IsA(MMultiMsg::MT_DEPTHCHARGE_CREATE));
    EXPECT_FALSE(dc->IsA(MMultiMsg::MT_BOMB_CREATE));
    MDepthCharge* charge = Made(Orn::cVector3{0.0f, -10.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    dc->ClientReceiveCreateSpec(charge);
    EXPECT_EQ(charge->m_DragVert, 1.75f);
    EXPECT_EQ(charge->m_DiveDepth, -33.0f);
}

} // namespace
