#include "MDummyTarget.h"

#include "../ScriptFunctions/ScriptTestSupport.h"
#include "../Units/FlatSaveStore.h"
#include "MissionTestSupport.h"
#include "TestPaths.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace missiontest
{
namespace
{

using Vec = Orn::cVector3;

class DummyTargetTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        s_Dummy = this;
        StartHost(nullptr);
        type = new MDummyTargetVehicleClass();
        type->m_OpenTime = 1.0f;
        type->m_SlowingFactor = 2.0f;
        type->m_ExplosionEfx = 7;
        MVehicle::s_VehicleLink.setNodeVisibility = [](MVehicle&, float v) { s_Dummy->visibility = v; };
        MDummyTargetVehicle::s_Explode = [](int effect, const Vec&) { s_Dummy->explosions.push_back(effect); };
    }
    void TearDown() override
    {
        for (MDummyTargetVehicle* u : units)
            delete u;
        type->Release();
        MVehicle::ResetVehicleLink();
        MDummyTargetVehicle::s_Explode = nullptr;
        scripttest::ScriptFixture::TearDown();
        MNetEntity::ResetStatics();
        s_Dummy = nullptr;
    }
    MDummyTargetVehicle* Unit(float height)
    {
        auto* u = static_cast<MDummyTargetVehicle*>(type->Generate(0));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.m[3][1] = height;
        u->SetHierarchy(nullptr, &scene, m);
        units.push_back(u);
        return u;
    }

    static inline DummyTargetTest* s_Dummy = nullptr;
    MDummyTargetVehicleClass* type = nullptr;
    std::vector<MDummyTargetVehicle*> units;
    std::vector<int> explosions;
    float visibility = -1.0f;
};

TEST_F(DummyTargetTest, BrakedFallSettles)
{
    MDummyTargetVehicle* u = Unit(10000.0f);
    u->m_OpenState = 1.0f;
    for (int i = 0; i < 400; ++i)
        u->MoveCalcMovement(0.05f);
    // Each tick: (v - 0.4905) * 0.9, settling at -4.4145.
    EXPECT_NEAR(u->m_Velocity.y, -4.4145f, 1e-3f);
    EXPECT_FALSE(u->mKillRequested);
    EXPECT_LT(u->WPosition().y, 10000.0f);
}

TEST_F(DummyTargetTest, OpeningOverItsTime)
{
    struct Case { float openTime; int ticks; float state; };
    const Case kCases[] = {{1.0f, 10, 0.5f}, {1.0f, 30, 1.0f}, {0.0f, 1, 1.0f}, {-2.0f, 1, 1.0f}};
    for (const Case& c : kCases)
    {
        type->m_OpenTime = c.openTime;
        MDummyTargetVehicle* u = Unit(10000.0f);
        for (int i = 0; i < c.ticks; ++i)
            u->MoveCalcMovement(0.05f);
        EXPECT_NEAR(u->m_OpenState, c.state, 1e-5f) << c.openTime << " " << c.ticks;
        EXPECT_TRUE(std::isfinite(u->m_Velocity.y));
    }
}

TEST_F(DummyTargetTest, FadesNearTheSurfaceAndEndsBelowIt)
{
    struct Case { float height; float visibility; };
    for (const Case& c : {Case{5.0f, 1.0f}, Case{2.5f, 0.5f}, Case{0.0f, 0.0f}, Case{-3.0f, 0.0f}, Case{50.0f, 1.0f}})
        EXPECT_FLOAT_EQ(MDummyTargetVehicle::VisibilityAt(c.height), c.visibility) << c.height;
    MDummyTargetVehicle* u = Unit(2.5f);
    u->Move(0.02f);
    EXPECT_FLOAT_EQ(visibility, 0.5f);
    MDummyTargetVehicle* low = Unit(0.04f);
    low->m_Velocity = Vec(0.0f, -1.0f, 0.0f);
    low->MoveCalcMovement(0.05f);
    EXPECT_TRUE(low->mKillRequested);
    EXPECT_FALSE(u->mKillRequested);
}

TEST_F(DummyTargetTest, AnyHitDestroysAndMarksTheScriptTable)
{
    MDummyTargetVehicle* u = Unit(100.0f);
    SEntity::InitEntity(u, false);
    cEntityHit hit;
    EXPECT_FALSE(u->OnHitSpec(hit));
    EXPECT_TRUE(u->mKillRequested);
    EXPECT_EQ(explosions, std::vector<int>{7});
    EXPECT_EQ(Eval(Key(u) + ".HitOnTheFly"), "true");
}

TEST_F(DummyTargetTest, SavedStateRoundTripsClamped)
{
    MDummyTargetVehicle* u = Unit(100.0f);
    u->m_OpenState = 1.0f;
    u->m_Velocity = Vec(1.0f, -2.0f, 3.0f);
    UnitsTest::FlatSaveStore store;
    u->Save(store);
    EXPECT_EQ(store.values.count("openState"), 0u);
    MDummyTargetVehicle* back = Unit(100.0f);
    back->LoadDummyTargetRecord(store);
    EXPECT_EQ(back->m_OpenState, 1.0f);
    EXPECT_EQ(back->m_Velocity.y, -2.0f);
    store.values["openState"] = ScriptValue(7.0f);
    back->LoadDummyTargetRecord(store);
    EXPECT_EQ(back->m_OpenState, 1.0f);
    store.values["openState"] = ScriptValue(-1.0f);
    back->LoadDummyTargetRecord(store);
    EXPECT_EQ(back->m_OpenState, 0.0f);
}

TEST_F(DummyTargetTest, StartsWithTheDummysVelocityAndIsKnownToAll)
{
    std::unique_ptr<CPropTree> props(DummyTargetOpeningProps(1, 0, 42, Vec(0.0f, -30.0f, 5.0f)));
    MDummyTargetVehicle* u = Unit(100.0f);
    delete u->mInitEnv;
    u->mInitEnv = new InitEnv(props.get());
    u->PostInit();
    EXPECT_EQ(u->m_Velocity.y, -30.0f);
    EXPECT_EQ(u->m_Velocity.z, 5.0f);
    for (int party = 0; party < 3; ++party)
        EXPECT_EQ(u->GetReconLevel(party), 2);
    EXPECT_FALSE(u->IconOnMap());
    EXPECT_TRUE(u->SmallAndFast());
    EXPECT_TRUE(u->IsA(ET_DUMMYTARGET_VEHICLE));
    EXPECT_TRUE(u->IsA(ET_VEHICLE));
}

TEST(DummyTargetOpening, WhenItOpensAndWhatItHandsOver)
{
    struct Case { float now; float drop; float vy; float speed; bool opens; };
    const Case kCases[] = {
        {12.0f, 10.0f, -1.0f, 0.0f, false},   // exactly the open-after time
        {12.05f, 10.0f, -0.1f, 0.0f, true},   // any downward speed with the default 0
        {12.05f, 10.0f, 0.0f, 0.0f, false},   // not descending: waits
        {13.0f, 10.0f, -20.0f, 30.0f, false}, // slower than the open-at speed
        {13.0f, 10.0f, -31.0f, 30.0f, true},
        {13.0f, -1.0f, -31.0f, 30.0f, false}, // still in the bay
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DummyTargetOpens(c.now, c.drop, 2.0f, c.vy, c.speed), c.opens) << c.now << " " << c.vy;
    struct Party { int dropped; int target; };
    for (const Party& p : {Party{0, 1}, Party{1, 0}, Party{2, 0}})
    {
        std::unique_ptr<CPropTree> props(DummyTargetOpeningProps(3, p.dropped, 9, Vec(1.0f, 2.0f, 3.0f)));
        EXPECT_EQ(props->finditem("Party")->GetInt(), p.target);
        EXPECT_EQ(props->finditem("OwnerPlayer")->GetInt(), 8);
        EXPECT_EQ(props->finditem("DummyObjectID")->GetInt(), 9);
        EXPECT_EQ(props->finditem("Vel3D")->GetVector().y, 2.0f);
    }
}

TEST(DummyTargetData, TheGamesTargetClassLoads)
{
    std::ifstream in(std::string(TestPaths::SourceDir()) + "/data/Scripts/datatables/autoload/VehicleClasses.lua");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MVehicleClass::ResetRegistry();
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoBuffer(text.data(), text.size(), "VehicleClasses.lua")) << lua.GetLastError();
    MVehicleClass::SetScriptState(&lua);
    MDummyTargetVehicleClass::RegisterKind();
    auto* c = dynamic_cast<MDummyTargetVehicleClass*>(MVehicleClass::Get(20, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetType(), ET_DUMMYTARGET_VEHICLE);
    EXPECT_FLOAT_EQ(c->m_OpenTime, 1.5f);
    EXPECT_FLOAT_EQ(c->m_SlowingFactor, 2.0f);
    MVehicleClass::ResetRegistry();
}

} // namespace
} // namespace missiontest
