// The launched dummies: their numbers, the open delay, the properties of the unit they open
// into, the submarine's pop-up and report to its carrier, and a generator that fails once.
#include "MDummyKamikazePlane.h"
#include "MDummyKamikazePlaneClass.h"
#include "MDummySubmarine.h"
#include "MDummySubmarineClass.h"
#include "MDummyTarget.h"
#include "MDummyTargetClass.h"
#include "MVehicleMsgs.h"
#include "OrdnanceTestSupport.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

using namespace OrdnanceTest;

namespace
{

int g_Created = 0;
int g_CreatedKind = -1;
std::unique_ptr<CPropTree> g_Props;
SEntity* g_Made = nullptr;
std::vector<int> g_DummyCmds;

SEntity* CreateUnit(int kind, MVehicleClass*, const char*, const Orn::cMatrix4x4&, CPropTree* props)
{
    ++g_Created;
    g_CreatedKind = kind;
    g_Props.reset(props);
    return g_Made;
}

void DummyCmd(MNetEntity&, const MNetEntMsg& msg, int mode)
{
    g_DummyCmds.push_back(msg.GetType() * 10 + mode);
}

class DummyObjectTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Unit = new OrdnanceUnitKind();
        m_Unit->m_ClassId = 31;
        m_Plane = Orn::tRefPtr<MDummyKamikazePlaneClass>(new MDummyKamikazePlaneClass());
        m_Plane->Release();
        m_Plane->m_Unit.m_UnitType = m_Unit;
        m_Sub = Orn::tRefPtr<MDummySubmarineClass>(new MDummySubmarineClass());
        m_Sub->Release();
        m_Sub->m_Unit.m_UnitType = m_Unit;
        for (MBombClass* t : {static_cast<MBombClass*>(m_Plane.Get()), static_cast<MBombClass*>(m_Sub.Get())})
        {
            t->FlyTime = FLT_MAX;
            t->TimeScale = 1.0f;
        }
        MDummyObject::ResetDLink();
        MDummyObject::s_DLink.createUnit = &CreateUnit;
        MBomb::s_Link.doCmd = &DummyCmd;
        g_Created = 0;
        g_Props.reset();
        g_DummyCmds.clear();
        g_Made = new SGameEntity(true, 0);
        g_Made->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        TvExtrapolated::CalcTimeSum = 10.0f;
    }
    void TearDown() override
    {
        m_Scene.Clear();
        g_Props.reset();
        g_Made = nullptr;
        MDummyObject::ResetDLink();
        MDummyObject::nextDummyID = 0;
        m_Plane = Orn::tRefPtr<MDummyKamikazePlaneClass>();
        m_Sub = Orn::tRefPtr<MDummySubmarineClass>();
        m_Unit->Release();
        OrdnanceFixture::TearDown();
    }
    template <class D>
    D* Free(MBombClass& type, const Orn::cVector3& v)
    {
        auto* d = static_cast<D*>(
            type.Generate(0, 1, Orn::cVector3{0.0f, 50.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
        d->Init();
        d->velocity = v;
        d->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
        return d;
    }
    OrdnanceUnitKind* m_Unit = nullptr;
    Orn::tRefPtr<MDummyKamikazePlaneClass> m_Plane;
    Orn::tRefPtr<MDummySubmarineClass> m_Sub;
};

TEST_F(DummyObjectTest, NumbersWrapAfterTwoHundredFifty)
{
    MDummyObject::nextDummyID = 249;
    const int kWanted[] = {249, 250, 0, 1};
    for (int wanted : kWanted)
    {
        EXPECT_EQ(Free<MDummyKamikazePlane>(*m_Plane, Orn::cVector3{0.0f, 0.0f, 0.0f})->m_DummyId, wanted);
    }
}

TEST_F(DummyObjectTest, TypesAnswerTheirUnitsKinds)
{
    EXPECT_TRUE(m_Plane->IsA(ET_KAMIKAZEPLANE));
    EXPECT_TRUE(m_Plane->IsA(ET_DUMMYOBJECT));
    EXPECT_TRUE(m_Sub->IsA(ET_SUBMARINE));
    EXPECT_FALSE(m_Sub->IsA(ET_DUMMYOBJECT));
    MDummyKamikazePlane* d = Free<MDummyKamikazePlane>(*m_Plane, Orn::cVector3{0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(d->IsA(ET_KAMIKAZEPLANE));
    EXPECT_TRUE(d->IsA(ET_DUMMYKAMIKAZEPLANE));
}

TEST_F(DummyObjectTest, OpensStrictlyAfterTheDelayIntoOneKamikazePlane)
{
    MDummyKamikazePlane* d = Free<MDummyKamikazePlane>(*m_Plane, Orn::cVector3{0.0f, -20.0f, 60.0f});
    d->MoveCalcMovement(0.05f);
    EXPECT_EQ(d->m_LaunchTime, 10.0f);
    const Orn::cVector3 nose = d->mLocal.GetRow(2);
    EXPECT_LT(nose.y, 0.0f) << "a diving dummy points along its path";
    TvExtrapolated::CalcTimeSum = 11.0f;
    d->MoveCalcMovement(0.05f);
    EXPECT_EQ(g_Created, 0);
    TvExtrapolated::CalcTimeSum = 11.05f;
    d->MoveCalcMovement(0.05f);
    ASSERT_EQ(g_Created, 1);
    EXPECT_EQ(g_CreatedKind, 0);
    EXPECT_EQ(d->m_OpenedUnit.Get(), g_Made);
    ASSERT_NE(g_Props, nullptr);
    EXPECT_EQ(g_Props->finditem("Type")->GetInt(), 31);
    EXPECT_EQ(g_Props->finditem("WingCount")->GetInt(), 1);
    EXPECT_EQ(g_Props->finditem("State")->GetInt(), 7);
    EXPECT_EQ(g_Props->finditem("DummyObjectID")->GetInt(), d->m_DummyId);
    EXPECT_EQ(g_Props->finditem("AutoAttackTarget"), nullptr) << "no target, no key";
    EXPECT_NEAR(g_Props->finditem("VelocitySI")->GetFloat(), d->GetVelocityMagnitude(), 1e-4f);
    d->MoveCalcMovement(0.05f);
    EXPECT_EQ(g_Created, 1) << "it opens once";
}

TEST_F(DummyObjectTest, ClientsAndFailedGeneratorsDoNotRetry)
{
    g_Made = nullptr;
    MDummyKamikazePlane* d = Free<MDummyKamikazePlane>(*m_Plane, Orn::cVector3{0.0f, 0.0f, 0.0f});
    d->MoveCalcMovement(0.05f);
    TvExtrapolated::CalcTimeSum = 20.0f;
    for (int i = 0; i < 5; ++i)
        d->MoveCalcMovement(0.05f);
    EXPECT_EQ(g_Created, 1);
    s_Mode = 2;
    MDummyKamikazePlane* client = Free<MDummyKamikazePlane>(*m_Plane, Orn::cVector3{0.0f, 0.0f, 0.0f});
    client->MoveCalcMovement(0.05f);
    TvExtrapolated::CalcTimeSum = 40.0f;
    client->MoveCalcMovement(0.05f);
    EXPECT_EQ(g_Created, 1);
}

TEST_F(DummyObjectTest, SubmarinePopsUpRunsStraightAndReportsToItsCarrier)
{
    auto* carrier = new OrdnanceUnit(m_Unit, ET_SUBMARINE, Orn::cVector3{0.0f, 0.0f, 5.0f});
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, Orn::cVector3{0.0f, -20.0f, 0.0f});
    carrier->SetHierarchy(nullptr, &m_Scene, at);
    auto* d = static_cast<MDummySubmarine*>(
        m_Sub->Generate(0, 1, Orn::cVector3{0.0f, 0.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
    d->SetParent(carrier);
    d->mActive = true;
    d->MoveCalcMovement(0.05f);
    EXPECT_EQ(d->m_Carrier.Get(), carrier);
    static_cast<MBulletBase*>(d)->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    d->MoveCalcMovement(0.05f);
    EXPECT_EQ(d->velocity.y, 4.0f);
    EXPECT_EQ(d->velocity.z, 5.0f);
    EXPECT_NEAR(d->m_ArmingDelay, 0.45f, 1e-6f);
    for (int i = 0; i < 10; ++i)
        d->MoveCalcMovement(0.05f);
    EXPECT_EQ(d->velocity.y, 4.0f) << "no gravity, drag or buoyancy";
    TvExtrapolated::CalcTimeSum = 12.0f;
    d->MoveCalcMovement(0.05f);
    ASSERT_EQ(g_Created, 1);
    EXPECT_EQ(g_CreatedKind, 1);
    EXPECT_EQ(g_Props->finditem("TargetDive")->GetInt(), 1);
    ASSERT_EQ(g_DummyCmds.size(), 1u);
    EXPECT_EQ(g_DummyCmds[0], MMultiMsg::MT_VEHICLE_ADD_LAUNCHED * 10 + 7);
}

TEST_F(DummyObjectTest, DummyTargetOpensOnlyWhenFallingLongAndFastEnough)
{
    auto target = Orn::tRefPtr<MDummyTargetClass>(new MDummyTargetClass());
    target->Release();
    target->FlyTime = FLT_MAX;
    target->TimeScale = 1.0f;
    target->m_OpenAfterTime = 2.0f;
    target->m_OpenAtFallingSpeed = 15.0f;
    auto* unitType = new MDummyTargetVehicleClass();
    target->m_TargetClass = unitType;
    struct Case
    {
        float after;
        float vy;
        bool opens;
    };
    const Case kCases[] = {{2.5f, -20.0f, true}, {1.5f, -20.0f, false}, {2.5f, -10.0f, false}};
    for (const Case& c : kCases)
    {
        TvExtrapolated::CalcTimeSum = 10.0f;
        MDummyTarget* d = Free<MDummyTarget>(*target, Orn::cVector3{0.0f, c.vy, 0.0f});
        target->NoGravity = true;
        d->MoveCalcMovement(0.05f);
        TvExtrapolated::CalcTimeSum = 10.0f + c.after;
        d->velocity = Orn::cVector3{0.0f, c.vy, 0.0f};
        d->MoveCalcMovement(0.05f);
        SEntity* unit = d->m_OpenedUnit.Get();
        EXPECT_EQ(unit != nullptr, c.opens) << c.after << " " << c.vy;
        if (unit != nullptr)
        {
            EXPECT_TRUE(unit->IsA(ET_DUMMYTARGET_VEHICLE));
        }
    }
    unitType->Release();
}

} // namespace
