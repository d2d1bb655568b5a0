// Script functions: interface highlights, the tactical map's cursor, zoom, terrain parts, unit
// arrows and highlights, and the visibility of the map scene's nodes.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "MarkerManager.h"
#include "SGameEntity.h"
#include "TvLuaInterfaceAccess.h"

#include "3D/c3dNode.h"
#include "Math/cVector3.h"

#include <lua.hpp>

#include <strings.h>

#include <vector>

namespace
{

// The map scene's own copy of the terrain nodes: never changed by name from a script.
constexpr const char* kTerrainVisibilityGroup = "Terrain Visibility Group";


bool SameName(const Orn::c3dNode* node, const char* name)
{
    return strcasecmp(node->GetName().c_str(), name) == 0;
}

// The first node of the name: the top-level nodes first, then the subtree of each top-level
// node in turn, skipping the subtree named `except` (null: none skipped).
Orn::c3dNode* FindMapNode(const std::vector<Orn::c3dNode*>& topLevel, const char* name, const char* except)
{
    for (Orn::c3dNode* node : topLevel)
        if (node != nullptr && SameName(node, name))
            return node;
    const Orn::tString<char> wanted(name);
    for (Orn::c3dNode* node : topLevel)
    {
        if (node == nullptr || (except != nullptr && SameName(node, except)))
            continue;
        if (Orn::c3dNode* found = node->GetChildNode(wanted, true))
            return found;
    }
    return nullptr;
}

// A node path argument resolved; null when it names no element.
Orn::cGuiElement* GuiElement(TvLuaCall& c)
{
    const char* path = c.Text(0);
    return c.Failed() ? nullptr : MakeGuiElement(path);
}

// An entity and an on flag, handed to the map.
template <typename Act>
int MapUnitSwitch(lua_State* L, const char* name, Act act)
{
    TvLuaCall c(L, name);
    SGameEntity* unit = c.Entity(0);
    const bool on = c.Bool(1);
    if (c.Failed())
        return c.Error();
    if (!act(GetTvLuaInterfaceAccess(), unit, on))
        return c.NotAvailable();
    return c.Done();
}

} // namespace

int luaTV_IsGUIActive(lua_State* L)
{
    TvLuaCall c(L, "IsGUIActive");
    Orn::cGuiElement* element = GuiElement(c);
    if (c.Failed())
        return c.Error();
    bool visible = false;
    if (element != nullptr && !GetTvLuaInterfaceAccess().IsGuiVisible(element, visible))
        return c.NotAvailable();
    c.PushBool(element != nullptr && visible);
    return c.Done();
}

int luaTV_SetGUIHighlight(lua_State* L)
{
    TvLuaCall c(L, "SetGUIHighlight");
    Orn::cGuiElement* element = GuiElement(c);
    const bool on = c.Bool(1);
    const bool withChildren = c.Size() > 2 && c.Bool(2);
    const bool colour = c.Size() > 3 && c.Bool(3);
    if (c.Failed())
        return c.Error();
    if (element == nullptr)
        return c.Done();
    if (markerManager == nullptr)
        return c.NotAvailable();
    if (on)
        markerManager->AddGuiHighlight(element, withChildren, colour);
    else
        markerManager->RemoveGuiHighlight(element);
    return c.Done();
}

int luaTV_GetMapCursorPos(lua_State* L)
{
    TvLuaCall c(L, "GetMapCursorPos");
    float x = 0.0f;
    float z = 0.0f;
    if (!GetTvLuaInterfaceAccess().GetMapCursor(x, z))
        return c.NotAvailable();
    c.PushVector(Orn::cVector3{x, 0.0f, z});
    return c.Done();
}

int luaTV_ForceMapCursorPos(lua_State* L)
{
    TvLuaCall c(L, "ForceMapCursorPos");
    TvLuaInterfaceAccess& map = GetTvLuaInterfaceAccess();
    if (c.Passed(0) && lua_type(L, 1) == LUA_TBOOLEAN)
    {
        // False releases; true leaves the cursor as it is.
        if (!c.Bool(0) && !map.ForceMapCursor(nullptr))
            return c.NotAvailable();
        return c.Done();
    }
    Orn::cVector3 at;
    if (!c.Vector(0, at))
        return c.Error();
    if (!map.ForceMapCursor(&at))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_GetMapZoom(lua_State* L)
{
    TvLuaCall c(L, "GetMapZoom");
    int step = 0;
    if (!GetTvLuaInterfaceAccess().GetMapZoom(step))
        return c.NotAvailable();
    c.PushInt(step);
    return c.Done();
}

int luaTV_MapHideNodeByName(lua_State* L)
{
    TvLuaCall c(L, "MapHideNodeByName");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    // Only a boolean true shows the parts: the number 1 hides them like absence does.
    const bool visible = c.Passed(1) && lua_type(L, 2) == LUA_TBOOLEAN && lua_toboolean(L, 2) != 0;
    if (!GetTvLuaInterfaceAccess().SetTerrainPartVisibility(name, visible))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_ForceArrows(lua_State* L)
{
    return MapUnitSwitch(L, "ForceArrows",
                         [](TvLuaInterfaceAccess& map, SGameEntity* unit, bool on) { return map.ForceArrows(unit, on); });
}

int luaTV_MapUnitHighlight(lua_State* L)
{
    return MapUnitSwitch(L, "MapUnitHighlight", [](TvLuaInterfaceAccess& map, SGameEntity* unit, bool on) {
        return map.SetMapUnitHighlight(unit, on);
    });
}

int luaTV_SetVisibilityTerrainNode(lua_State* L)
{
    TvLuaCall c(L, "SetVisibilityTerrainNode");
    const char* name = c.Text(0);
    const float visibility = c.Bool(1) ? 1.0f : 0.0f;
    if (c.Failed())
        return c.Error();
    std::vector<Orn::c3dNode*> topLevel;
    if (!GetTvLuaInterfaceAccess().MapSceneNodes(topLevel))
        return c.NotAvailable();
    Orn::c3dNode* node = FindMapNode(topLevel, name, kTerrainVisibilityGroup);
    if (node == nullptr)
        return c.Done();
    node->SetVisibility(visibility, false);
    // A namesake copy of the node under a node named like its parent follows it.
    Orn::c3dNode* parent = node->GetParent();
    Orn::c3dNode* twin = parent != nullptr ? parent->GetChildNode(parent->GetName(), true) : nullptr;
    Orn::c3dNode* copy = twin != nullptr ? twin->GetChildNode(node->GetName(), true) : nullptr;
    if (copy != nullptr)
        copy->SetVisibility(visibility, false);
    return c.Done();
}

int luaTV_GetVisibilityTerrainNode(lua_State* L)
{
    TvLuaCall c(L, "GetVisibilityTerrainNode");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    std::vector<Orn::c3dNode*> topLevel;
    if (!GetTvLuaInterfaceAccess().MapSceneNodes(topLevel))
        return c.NotAvailable();
    const Orn::c3dNode* node = FindMapNode(topLevel, name, nullptr);
    c.PushBool(node != nullptr && node->GetVisibility() > 0.0f);
    return c.Done();
}
