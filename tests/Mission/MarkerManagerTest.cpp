#include "MarkerManager.h"

#include "MissionTestSupport.h"
#include "TestPaths.h"

#include "LuaAPI/cLua.h"

#include <lua.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace missiontest
{
namespace
{

// A stand-in interface element: a colour, an overbright factor and children.
struct FakeElement
{
    Orn::cColRGBAf colour;
    float overbright = -1.0f;
    std::vector<FakeElement*> children;
};

FakeElement* AsFake(Orn::cGuiElement* e)
{
    return reinterpret_cast<FakeElement*>(e);
}

Orn::cGuiElement* AsGui(FakeElement& e)
{
    return reinterpret_cast<Orn::cGuiElement*>(&e);
}

float g_MarkerClock = 0.0f;

class MarkerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MarkerManager::s_Gui.GetColor = [](Orn::cGuiElement* e) { return AsFake(e)->colour; };
        MarkerManager::s_Gui.SetColor = [](Orn::cGuiElement* e, const Orn::cColRGBAf& c) { AsFake(e)->colour = c; };
        MarkerManager::s_Gui.SetOverbright = [](Orn::cGuiElement* e, float f) { AsFake(e)->overbright = f; };
        MarkerManager::s_Gui.ChildCount = [](Orn::cGuiElement* e) { return static_cast<int>(AsFake(e)->children.size()); };
        MarkerManager::s_Gui.Child = [](Orn::cGuiElement* e, int i) {
            return reinterpret_cast<Orn::cGuiElement*>(AsFake(e)->children[static_cast<size_t>(i)]);
        };
        MarkerManager::s_GameTime = [] { return g_MarkerClock; };
        MarkerManager::highlightTickParamBase = 0.0f;
        g_MarkerClock = 100.0f;
    }
    void TearDown() override
    {
        MarkerManager::s_Gui = MarkerManager::GuiAccess();
        MarkerManager::s_GameTime = nullptr;
        MarkerClass::UnloadLib();
    }
};

TEST_F(MarkerManagerTest, PulseAtItsPhase)
{
    struct Case { float since; float overbright; float opacity; };
    constexpr float kQuarterPi = 0.78539819f;
    // Brightest at the phase, darkest a quarter pi later; opacity scaled by 0.5.
    const Case kCases[] = {{0.0f, 0.28f, 0.5f}, {kQuarterPi, 0.0f, 0.125f}, {2.0f * kQuarterPi, 0.28f, 0.5f}};
    MarkerManager m;
    FakeElement plain, colour;
    colour.colour = {0.2f, 0.3f, 0.4f, 0.9f};
    m.AddGuiHighlight(AsGui(plain), false, false);
    const float t0 = MarkerManager::highlightTickParamBase;
    EXPECT_EQ(t0, 100.0f);
    for (const Case& c : kCases)
    {
        g_MarkerClock = t0 + c.since;
        MarkerManager::HighlightTick(AsGui(plain), true, false, false, 1.0f);
        MarkerManager::HighlightTick(AsGui(colour), true, false, true, 0.5f);
        EXPECT_NEAR(plain.overbright, c.overbright, 1e-5f) << c.since;
        EXPECT_NEAR(colour.colour.a, c.opacity, 1e-5f) << c.since;
        EXPECT_EQ(colour.colour.r, 0.2f);
    }
    // Not pulsing: the alpha scale itself, and no brightening.
    MarkerManager::HighlightTick(AsGui(colour), false, false, true, 0.75f);
    EXPECT_EQ(colour.colour.a, 0.75f);
    MarkerManager::HighlightTick(AsGui(plain), false, false, false, 1.0f);
    EXPECT_EQ(plain.overbright, 0.0f);
}

TEST_F(MarkerManagerTest, SetsChildrenAndRemoval)
{
    FakeElement root, a, b, grandchild;
    root.children = {&a, &b};
    a.children = {&grandchild};
    {
        MarkerManager m;
        m.AddGuiHighlight(AsGui(root), true, false);
        m.AddGuiHighlight(AsGui(root), false, true);
        m.AddGuiHighlight(AsGui(root), true, false);
        EXPECT_EQ(m.m_WithChildren.size(), 1u);
        EXPECT_EQ(m.m_Colour.size(), 1u);
        EXPECT_TRUE(m.m_Plain.empty());
        g_MarkerClock = MarkerManager::highlightTickParamBase;
        m.Move(0.05f);
        for (FakeElement* e : {&root, &a, &b, &grandchild})
            EXPECT_NEAR(e->overbright, 0.28f, 1e-6f);
        EXPECT_NEAR(root.colour.a, 1.0f, 1e-6f);
        // A child added while the highlight runs pulses from its first frame.
        FakeElement late;
        b.children.push_back(&late);
        m.Move(0.05f);
        EXPECT_NEAR(late.overbright, 0.28f, 1e-6f);
        b.children.clear();
        root.colour.a = 0.3f;
        m.RemoveGuiHighlight(AsGui(root));
        EXPECT_FALSE(m.IsHighlighted(AsGui(root)));
        EXPECT_EQ(root.colour.a, 1.0f);
        for (FakeElement* e : {&root, &a, &b, &grandchild})
            EXPECT_EQ(e->overbright, 0.0f);
        // The manager's end gives its elements their normal look.
        m.AddGuiHighlight(AsGui(a), false, false);
        g_MarkerClock += 0.1f;
        m.Move(0.05f);
        EXPECT_GT(a.overbright, 0.0f);
    }
    EXPECT_EQ(a.overbright, 0.0f);
}

TEST_F(MarkerManagerTest, DestroyedElementIsForgotten)
{
    MarkerManager m;
    auto* doomed = new FakeElement();
    m.AddGuiHighlight(AsGui(*doomed), false, true);
    m.ElementDestroyed(AsGui(*doomed));
    delete doomed;
    EXPECT_TRUE(m.m_Colour.empty());
    m.Move(0.05f);
}

TEST_F(MarkerManagerTest, RemovingMarkersCreatesNothing)
{
    SGameEntity::mEntIdCont.Reset();
    MarkerManager m;
    // Entities are zeroed by their allocator: never on the stack.
    auto owned = std::make_unique<TestVehicle>();
    TestVehicle& unit = *owned;
    m.AddMarker("SzurkeNyil", &unit);
    m.AddMarker("SzurkeNyil", Orn::cVector3(1.0f, 2.0f, 3.0f));
    m.RemoveMarker("SzurkeNyil", &unit);
    m.RemoveMarker("SzurkeNyil", Orn::cVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.MarkerEntryCount(), 0u);
    EXPECT_FALSE(InnerComm::IsConnected(&unit, &m));
    InnerComm::EntityDeadMeat(&unit);
    EXPECT_EQ(m.MarkerEntryCount(), 0u);
    m.Move(0.05f);
    SEntity::mCreatedEntityPtrList.clear();
    MNetEntity::ResetStatics();
}

TEST_F(MarkerManagerTest, ClassesFromTheScriptTable)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("MarkerClasses = { Arrow = { Mesh = 'a.omod', Anim = 2, Synchronized = true },"
                             " ARROW = { Mesh = 'b.omod' }, [7] = { Mesh = 12 }, Bad = 5, [true] = {} }"));
    // The later of the two spellings in the table's own order wins.
    std::string later;
    lua_State* L = lua.GetState();
    lua_getglobal(L, "MarkerClasses");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && std::string(lua_tostring(L, -2)).size() == 5)
            later = lua_tostring(L, -2);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(MarkerClass::LoadLib(lua), 3);
    EXPECT_EQ(markerClasses.size(), 2u);
    const MarkerClass* arrow = MarkerClass::Find("arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(std::string(arrow->m_Name.GetText()), later);
    EXPECT_EQ(std::string(arrow->m_Mesh.GetText()), later == "Arrow" ? "a.omod" : "b.omod");
    EXPECT_EQ(arrow->m_Anim, later == "Arrow" ? 2 : 0);
    const MarkerClass* numbered = MarkerClass::Find("7");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(std::string(numbered->m_Mesh.GetText()), "12");
    MarkerClass::UnloadLua(lua);
    EXPECT_EQ(lua.GetGlobalTable()["MarkerClasses"].GetType(), LUA_TNIL);
    EXPECT_EQ(markerClasses.size(), 2u);
    MarkerClass::UnloadLib();
    EXPECT_TRUE(markerClasses.empty());
}

TEST_F(MarkerManagerTest, TheGamesMarkerTableLoads)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    std::ifstream in(std::string(TestPaths::SourceDir()) + "/data/Scripts/datatables/autoload/MarkerClasses.lua");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(lua.DoBuffer(text.data(), text.size(), "MarkerClasses.lua")) << lua.GetLastError();
    EXPECT_GE(MarkerClass::LoadLib(lua), 1);
    const MarkerClass* arrow = MarkerClass::Find("szurkenyil");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->m_Mesh.IsEmpty());
}

} // namespace
} // namespace missiontest
