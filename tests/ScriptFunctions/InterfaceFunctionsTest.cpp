// Interface highlights, the tactical map's cursor, zoom, parts and unit marks, and the map
// scene's node visibility.
#include "ScriptTestSupport.h"

#include "MarkerManager.h"
#include "TvLuaLib.h"
#include "TvLuaInterfaceAccess.h"

#include "3D/c3dNode.h"
#include "Math/cVector3.h"

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// An interface of one layer "Hud" with the children "Radar" (visible) and "Help" (hidden);
// "Radar" has a child "Sweep".
struct UiNode
{
    const char* name;
    bool visible;
    std::vector<UiNode*> children;
};
UiNode g_Sweep{"Sweep", true, {}};
UiNode g_Radar{"Radar", true, {&g_Sweep}};
UiNode g_Help{"Help", false, {}};
UiNode g_Hud{"Hud", true, {&g_Radar, &g_Help}};

Orn::cGuiElement* AsUi(UiNode* n)
{
    return reinterpret_cast<Orn::cGuiElement*>(n);
}

class MapDouble : public TvLuaInterfaceAccess
{
public:
    bool IsGuiVisible(Orn::cGuiElement* element, bool& visible) override
    {
        visible = reinterpret_cast<UiNode*>(element)->visible;
        return true;
    }
    bool GetMapCursor(float& x, float& z) override
    {
        x = cursorX;
        z = cursorZ;
        return true;
    }
    bool ForceMapCursor(const Orn::cVector3* p) override
    {
        calls.push_back(p == nullptr ? "release" : "force " + std::to_string(int(p->x)) + " " + std::to_string(int(p->z)));
        return true;
    }
    bool GetMapZoom(int& step) override
    {
        step = 3;
        return true;
    }
    bool SetTerrainPartVisibility(const char* name, bool visible) override
    {
        calls.push_back(std::string("part ") + name + (visible ? " on" : " off"));
        return true;
    }
    bool ForceArrows(SGameEntity* unit, bool on) override
    {
        calls.push_back(std::string("arrows ") + unit->mName.c_str() + (on ? " on" : " off"));
        return true;
    }
    bool SetMapUnitHighlight(SGameEntity* unit, bool on) override
    {
        calls.push_back(std::string("highlight ") + unit->mName.c_str() + (on ? " on" : " off"));
        return true;
    }
    bool MapSceneNodes(std::vector<Orn::c3dNode*>& topLevel) override
    {
        topLevel = roots;
        return true;
    }
    float cursorX = 0.0f;
    float cursorZ = 0.0f;
    std::vector<std::string> calls;
    std::vector<Orn::c3dNode*> roots;
};

class InterfaceFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        sTvGuiTree tree;
        tree.Layer = [](const char* name) { return strcasecmp(name, "Hud") == 0 ? AsUi(&g_Hud) : nullptr; };
        tree.Child = [](Orn::cGuiElement* parent, const char* name) -> Orn::cGuiElement* {
            for (UiNode* c : reinterpret_cast<UiNode*>(parent)->children)
                if (strcasecmp(c->name, name) == 0)
                    return AsUi(c);
            return nullptr;
        };
        SetGuiTree(tree);
        SetTvLuaInterfaceAccess(&map);
        markers = std::make_unique<MarkerManager>();
        StartHost(nullptr);
    }
    void TearDown() override
    {
        for (Orn::c3dNode* root : map.roots)
            root->Kill();
        markers.reset();
        SetTvLuaInterfaceAccess(nullptr);
        SetGuiTree(sTvGuiTree());
        ScriptFixture::TearDown();
    }
    Orn::c3dNode* Node(const char* name, Orn::c3dNode* parent)
    {
        auto* node = new Orn::c3dNode(Orn::tString<char>(name));
        if (parent == nullptr)
        {
            map.roots.push_back(node);
            return node;
        }
        node->SetParent(parent);
        node->Release();  // the parent's reference keeps it
        return node;
    }
    MapDouble map;
    std::unique_ptr<MarkerManager> markers;
};

} // namespace

TEST_F(InterfaceFunctionsTest, ElementsAreActiveOnlyWhenFoundStepByStepAndVisible)
{
    struct Case { const char* path; const char* expected; };
    const Case cases[] = {
        {"Hud.Radar", "true"}, {"hud.RADAR.sweep", "true"}, {"Hud.Help", "false"},
        {"Hud.Sweep", "false"},  // a grandchild is no child
        {"Menu.Radar", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("IsGUIActive('") + c.path + "')"), c.expected) << c.path;
}

TEST_F(InterfaceFunctionsTest, HighlightsJoinTheSetTheirFlagsChoose)
{
    Orn::cGuiElement* radar = AsUi(&g_Radar);
    struct Case { const char* args; bool plain; bool children; bool colour; };
    const Case cases[] = {
        {"true", true, false, false},
        {"true, true", false, true, false},
        {"true, false, true", false, false, true},
        {"true, true, true", false, true, false},  // with children wins over colour
        {"1, nil, 0", false, false, true},          // Lua truth
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Run(std::string("SetGUIHighlight('Hud.Radar', ") + c.args + ")"), "");
        EXPECT_EQ(markers->m_Plain.count(radar), c.plain ? 1u : 0u) << c.args;
        EXPECT_EQ(markers->m_WithChildren.count(radar), c.children ? 1u : 0u) << c.args;
        EXPECT_EQ(markers->m_Colour.count(radar), c.colour ? 1u : 0u) << c.args;
        ASSERT_EQ(Run("SetGUIHighlight('Hud.Radar', false)"), "");
        EXPECT_FALSE(markers->IsHighlighted(radar)) << c.args;
    }
    // In two sets at once; one call takes it out of both.
    ASSERT_EQ(Run("SetGUIHighlight('Hud.Radar', true) SetGUIHighlight('Hud.Radar', true, true)"), "");
    EXPECT_EQ(markers->m_Plain.count(radar) + markers->m_WithChildren.count(radar), 2u);
    ASSERT_EQ(Run("SetGUIHighlight('Hud.Radar', false) SetGUIHighlight('Hud.Nowhere', true)"), "");
    EXPECT_FALSE(markers->IsHighlighted(radar));
}

TEST_F(InterfaceFunctionsTest, MapCursorZoomPartsAndUnitMarksReachTheMap)
{
    map.cursorX = 120.0f;
    map.cursorZ = -40.0f;
    EXPECT_EQ(Eval("GetMapCursorPos().x .. ',' .. GetMapCursorPos().y .. ',' .. GetMapCursorPos().z"), "120,0,-40");
    EXPECT_EQ(Eval("GetMapZoom()"), "3");
    auto* ship = Make(ET_DESTROYER, ET_SHIP, "Kite");
    ASSERT_EQ(Run("ForceMapCursorPos({x = 5, y = 9, z = 7}) ForceMapCursorPos(true) ForceMapCursorPos(false)"
                  " MapHideNodeByName('Isle', true) MapHideNodeByName('Isle', 1) MapHideNodeByName('Isle')"
                  " ForceArrows(" + Key(ship) + ", true) MapUnitHighlight(" + Key(ship) + ", nil)"),
              "");
    const std::vector<std::string> expected = {"force 5 7",      "release",          "part Isle on", "part Isle off",
                                               "part Isle off",  "arrows Kite on",   "highlight Kite off"};
    EXPECT_EQ(map.calls, expected);
    EXPECT_NE(Run("ForceMapCursorPos('x')"), "");
    SetTvLuaInterfaceAccess(nullptr);
    EXPECT_EQ(Run("GetMapZoom()"), "GetMapZoom failed: not available");
}

TEST_F(InterfaceFunctionsTest, TerrainNodesChangeWithTheirNamesakeCopyButNeverInsideTheGroup)
{
    Orn::c3dNode* land = Node("Land", nullptr);
    Orn::c3dNode* islands = Node("Islands", land);
    Orn::c3dNode* reef = Node("Reef", islands);
    Orn::c3dNode* twin = Node("Islands", islands);
    Orn::c3dNode* reefCopy = Node("Reef", twin);
    Orn::c3dNode* group = Node("Terrain Visibility Group", nullptr);
    Orn::c3dNode* groupReef = Node("Reef", group);
    Orn::c3dNode* groupOnly = Node("Lagoon", group);
    Orn::c3dNode* deepHarbour = Node("Harbour", land);
    Orn::c3dNode* harbour = Node("Harbour", nullptr);

    ASSERT_EQ(Run("SetVisibilityTerrainNode('REEF', false) SetVisibilityTerrainNode('harbour', false)"
                  " SetVisibilityTerrainNode('Lagoon', false) SetVisibilityTerrainNode('Nowhere', false)"),
              "");
    EXPECT_EQ(reef->GetVisibility(), 0.0f);
    EXPECT_EQ(reefCopy->GetVisibility(), 0.0f);
    EXPECT_EQ(groupReef->GetVisibility(), 1.0f);
    EXPECT_EQ(harbour->GetVisibility(), 0.0f);  // the top level is searched first
    EXPECT_EQ(deepHarbour->GetVisibility(), 1.0f);
    EXPECT_EQ(groupOnly->GetVisibility(), 1.0f);
    EXPECT_EQ(islands->GetVisibility(), 1.0f);

    struct Case { const char* name; const char* expected; };
    const Case cases[] = {{"Reef", "false"}, {"Lagoon", "true"}, {"Harbour", "false"}, {"Nowhere", "false"}};
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("GetVisibilityTerrainNode('") + c.name + "')"), c.expected) << c.name;
    ASSERT_EQ(Run("SetVisibilityTerrainNode('Reef', 1)"), "");
    EXPECT_EQ(reef->GetVisibility(), 1.0f);
    EXPECT_EQ(reefCopy->GetVisibility(), 1.0f);
}
