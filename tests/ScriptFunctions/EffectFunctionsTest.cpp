// Effects started by scripts and their handles, and placing units.
#include "BattleScriptFixture.h"
#include "FakeWorld.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "TvEfx.h"
#include "TvLuaEffectHandles.h"

#include <chrono>
#include <cmath>
#include <string>

namespace
{

using scripttest::FakeWorld;
using scripttest::NamedEntity;

class EffectFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    // The effect behind the handle that the global table `name` holds under "Pointer".
    TvEfx* EffectOf(const char* name)
    {
        lua_State* L = host.GetState();
        lua_getglobal(L, name);
        lua_getfield(L, -1, "Pointer");
        const auto handle = reinterpret_cast<uintptr_t>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        return TvLuaEffectHandles::Find(handle);
    }
    void SetUp() override
    {
        StartBattle();
        TvLuaEffectHandles::Reset();
        TvEfxLog::Clear();
        TvEfxLog::Enable(true);
    }
    void TearDown() override
    {
        TvEfxLog::Enable(false);
        TvEfxLog::Clear();
        TvLuaEffectHandles::Reset();
        TvEfxDef::Reset();
        BattleScriptFixture::TearDown();
    }
    FakeWorld world;
};

TEST_F(EffectFunctionsTest, ARunAheadAdvancesInFifthsOfASecondAndAHugeOneEnds)
{
    ASSERT_EQ(Run("fx = Effect('smoke', {x=1, y=2, z=3}, nil, 0.5)"), "");
    ASSERT_EQ(Eval("type(fx.Pointer)"), "userdata");
    ASSERT_NE(EffectOf("fx"), nullptr);
    EXPECT_FLOAT_EQ(EffectOf("fx")->m_Age, 0.2f + 0.2f + 0.1f);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("big = Effect('smoke', {x=0, y=0, z=0}, nil, 1e30)"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_NE(EffectOf("big"), nullptr);
    EXPECT_LE(EffectOf("big")->m_Age, 10.0f + 1e-3f) << "the run-ahead is capped";
    ASSERT_EQ(Run("none = Effect('smoke', {x=0, y=0, z=0}, nil, -2)"), "");
    EXPECT_EQ(EffectOf("none")->m_Age, 0.0f);
    EXPECT_EQ(Eval("select('#', Effect('nothing', {x=0, y=0, z=0}))"), "0") << "no such effect starts nothing";
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 7), 3u);
}

TEST_F(EffectFunctionsTest, DestroyEffectKillsOneByItsHandleAndAllOtherwise)
{
    ASSERT_EQ(Run("a = Effect('smoke', {x=0, y=0, z=0}) b = Effect('smoke', {x=1, y=0, z=0})"), "");
    ASSERT_EQ(Run("DestroyEffect(a.Pointer)"), "");
    EXPECT_EQ(TvLuaEffectHandles::HeldCount(), 1u);
    // The handle of an effect that has ended names nothing any more.
    ASSERT_EQ(Run("DestroyEffect(a.Pointer) StopEffect(a.Pointer)"), "");
    EXPECT_EQ(TvLuaEffectHandles::HeldCount(), 1u);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Kill, 7), 1u);
    const char* kAll[] = {"DestroyEffect(b)", "DestroyEffect()", "DestroyEffect(nil)"};
    for (const char* call : kAll)
    {
        ASSERT_EQ(Run("b = Effect('smoke', {x=1, y=0, z=0})"), "");
        ASSERT_EQ(Run(call), "") << call;
        EXPECT_EQ(TvLuaEffectHandles::HeldCount(), 0u) << call << ": a table or no value is no handle";
    }
    // A stopped effect is released; its handle then names nothing.
    ASSERT_EQ(Run("c = Effect('smoke', {x=0, y=0, z=0}) StopEffect(c.Pointer)"), "");
    EXPECT_EQ(TvLuaEffectHandles::HeldCount(), 0u);
    ASSERT_EQ(Run("d = Effect('smoke', {x=0, y=0, z=0}) DestroyEffect(c.Pointer)"), "");
    EXPECT_EQ(TvLuaEffectHandles::HeldCount(), 1u) << "a stale handle must not reach the slot's new effect";
}

class PlacedUnit : public NamedEntity
{
public:
    PlacedUnit(EntityTypes type, EntityTypes base)
        : NamedEntity(type, base, "Placed")
    {
    }
    void Relocate(const Orn::cVector3& p) override { relocated.push_back(p); }
    void Rerotate(float angle) override { headings.push_back(angle); }
    void Rematrix(const Orn::cMatrix4x4& m) override { matrix = m; }
    std::vector<Orn::cVector3> relocated;
    std::vector<float> headings;
    Orn::cMatrix4x4 matrix = Orn::cMatrix4x4::Identity();
};

TEST_F(EffectFunctionsTest, PutToTakesAHeadingOnlyFromExactlyThreeArguments)
{
    auto* e = new PlacedUnit(ET_STATIONARY, ET_STATIONARY);
    e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    SEntity::InitEntity(e, false);
    ASSERT_EQ(Run("PutTo(" + Key(e) + ", {x=1, y=2, z=3}, 90)"), "");
    ASSERT_EQ(Run("PutTo(" + Key(e) + ", {x=4, y=5, z=6}, 90, 1)"), "");
    ASSERT_EQ(e->relocated.size(), 2u);
    EXPECT_EQ(e->relocated[1].x, 4.0f);
    ASSERT_EQ(e->headings.size(), 1u) << "four arguments carry no heading";
    EXPECT_FLOAT_EQ(e->headings[0], 90.0f * 0.017453294f);
}

TEST_F(EffectFunctionsTest, PutFormationToShapesOnlyWithShapesOneToThree)
{
    auto* e = new PlacedUnit(ET_STATIONARY, ET_STATIONARY);
    e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    SEntity::InitEntity(e, false);
    const std::string head = "PutFormationTo(" + Key(e) + ", {x=1, y=0, z=1}";
    const char* kTails[] = {")", ", 0)", ", -1)", ", 4)", ", 2)", ", 3, 45)"};
    for (const char* tail : kTails)
        ASSERT_EQ(Run(head + tail), "") << tail;
    EXPECT_EQ(world.shapes, (std::vector<int>{2, 3})) << "without network only 1-3 reach the formation";
    EXPECT_EQ(e->relocated.size(), 6u);
    ASSERT_EQ(e->headings.size(), 1u) << "only four arguments carry a heading";
}

TEST_F(EffectFunctionsTest, PutRelToKeepsASubmarinesDepthAndPutsAShipOnTheWater)
{
    auto place = [&](SEntity* e, const Orn::cMatrix4x4& m) {
        e->SetHierarchy(nullptr, &scene, m);
        SEntity::InitEntity(e, false);
    };
    // The reference turned a quarter turn: its x axis points along -z, its z axis along +x.
    Orn::cMatrix4x4 turned = Orn::cMatrix4x4::Identity();
    turned.SetRow(0, Orn::cVector3{0.0f, 0.0f, -1.0f});
    turned.SetRow(2, Orn::cVector3{1.0f, 0.0f, 0.0f});
    turned.SetRow(3, Orn::cVector3{100.0f, 50.0f, 200.0f});
    auto* reference = new NamedEntity(ET_PLANE, ET_PLANE, "Plane");
    place(reference, turned);
    auto* ship = new PlacedUnit(ET_DESTROYER, ET_SHIP);
    auto* sub = new PlacedUnit(ET_SUBMARINE, ET_SHIP);
    place(ship, Orn::cMatrix4x4::Identity());
    place(sub, Orn::cMatrix4x4::Identity());
    ASSERT_EQ(Run("PutRelTo(" + Key(ship) + ", " + Key(reference) + ", {x=10, y=-5, z=20})"), "");
    ASSERT_EQ(Run("PutRelTo(" + Key(sub) + ", " + Key(reference) + ", {x=10, y=-5, z=20})"), "");
    const Orn::cVector3 shipAt = ship->matrix.GetTranslation();
    const Orn::cVector3 subAt = sub->matrix.GetTranslation();
    EXPECT_FLOAT_EQ(shipAt.x, 120.0f);
    EXPECT_FLOAT_EQ(shipAt.y, 0.0f) << "a surface ship sits on the water";
    EXPECT_FLOAT_EQ(shipAt.z, 190.0f);
    EXPECT_FLOAT_EQ(subAt.y, 45.0f) << "a submarine keeps its depth";
    EXPECT_FLOAT_EQ(ship->matrix.GetRow(2).x, 1.0f) << "turned like the reference";
    EXPECT_TRUE(ship->headings.empty());
}

} // namespace
