#include "MarkerManager.h"

#include "InnerComm.h"
#include "LuaAPI/cLua.h"
#include "MGameObject.h"
#include "SGameEntity.h"

#include <cmath>

std::map<Orn::tString<char>, std::unique_ptr<MarkerClass>> markerClasses;
MarkerManager* markerManager = nullptr;

MarkerManager::GuiAccess MarkerManager::s_Gui;
float (*MarkerManager::s_GameTime)() = nullptr;
float MarkerManager::highlightTickParamBase = 0.0f;

namespace
{

float MarkerGameTime()
{
    return MarkerManager::s_GameTime != nullptr ? MarkerManager::s_GameTime() : 0.0f;
}

// A key or "Mesh" given as a number counts as its text; other kinds have none.
bool MarkerText(const Orn::cLua::cVariable& v, Orn::tString<char>& out)
{
    if (!v.IsString() && !v.IsFloat() && !v.IsInt())
        return false;
    const char* text = v.GetString();
    out = text != nullptr ? text : "";
    return true;
}

constexpr size_t kMarkerMaxCollected = 65536;

} // namespace

// ---- Marker classes -------------------------------------------------------------------------

MarkerClass::MarkerClass(const Orn::tString<char>& name, const Orn::tString<char>& mesh, MarkerAnim anim,
                         bool synchronized)
    : m_Name(name)
    , m_Mesh(mesh)
    , m_Anim(anim)
    , m_Synchronized(synchronized)
{
    if (!m_Mesh.IsEmpty())
        m_Template = MGameObjectTemplate::CreateFromFile(m_Mesh);
}

MarkerClass::~MarkerClass()
{
    if (m_Template != nullptr)
        m_Template->Release();
}

int MarkerClass::LoadLib(Orn::cLua& lua)
{
    if (lua.GetState() == nullptr)
        return 0;
    const Orn::cLua::cVariable table = lua.GetGlobalTable()["MarkerClasses"];
    if (!table.IsTable())
        return 0;
    int built = 0;
    Orn::cLua::cVariable key;
    Orn::cLua::cVariable value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        Orn::tString<char> name;
        Orn::tString<char> mesh;
        if (!MarkerText(key, name) || !value.IsTable())
            continue;
        if (!MarkerText(value["Mesh"], mesh))
            mesh = "";
        const MarkerAnim anim = value["Anim"].GetInt(0);
        const bool synchronized = value["Synchronized"].GetBool(false);
        // The map's order ignores case: a later spelling replaces the class under the earlier.
        markerClasses.erase(name);
        markerClasses.emplace(name, std::make_unique<MarkerClass>(name, mesh, anim, synchronized));
        ++built;
    }
    return built;
}

void MarkerClass::UnloadLib()
{
    markerClasses.clear();
}

void MarkerClass::UnloadLua(Orn::cLua& lua)
{
    if (lua.GetState() != nullptr)
        lua.DoString("MarkerClasses=nil\n");
}

MarkerClass* MarkerClass::Find(const Orn::tString<char>& name)
{
    const auto it = markerClasses.find(name);
    return it != markerClasses.end() ? it->second.get() : nullptr;
}

void TVMarker::Move(float)
{
}

bool LessVector3::operator()(const Orn::cVector3& a, const Orn::cVector3& b) const
{
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

// ---- Manager --------------------------------------------------------------------------------

MarkerManager::MarkerManager()
{
    markerManager = this;
}

MarkerManager::~MarkerManager()
{
    if (markerManager == this)
        markerManager = nullptr;
    // Copies: each removal edits the set being walked.
    for (Orn::cGuiElement* e : std::set<Orn::cGuiElement*>(m_Plain))
        RemoveGuiHighlight(e);
    for (Orn::cGuiElement* e : std::set<Orn::cGuiElement*>(m_WithChildren))
        RemoveGuiHighlight(e);
    for (Orn::cGuiElement* e : std::set<Orn::cGuiElement*>(m_Colour))
        RemoveGuiHighlight(e);
    m_ByEntity.clear();
    m_ByPosition.clear();
}

void MarkerManager::AddMarker(const Orn::tString<char>&, Orn::cVector3)
{
}

void MarkerManager::AddMarker(const Orn::tString<char>&, SGameEntity*)
{
}

void MarkerManager::RemoveMarker(const Orn::tString<char>& className, Orn::cVector3 position)
{
    const auto entry = m_ByPosition.find(position);
    if (entry == m_ByPosition.end())
        return;
    const auto slot = entry->second.find(className);
    if (slot != entry->second.end())
        slot->second.reset();
}

void MarkerManager::RemoveMarker(const Orn::tString<char>& className, SGameEntity* entity)
{
    if (entity == nullptr)
        return;
    const auto entry = m_ByEntity.find(entity->mId);
    if (entry != m_ByEntity.end())
    {
        const auto slot = entry->second.find(className);
        if (slot != entry->second.end())
            slot->second.reset();
        for (const auto& held : entry->second)
            if (held.second != nullptr)
                return;
    }
    if (InnerComm::IsConnected(entity, this))
        InnerComm::Disconnect(entity, this);
}

void MarkerManager::EntityDeadMeat(Sender* sender)
{
    SEntity* entity = sender != nullptr ? sender->Sender2SEntity() : nullptr;
    auto* game = dynamic_cast<SGameEntity*>(entity);
    if (game == nullptr)
        return;
    m_ByEntity.erase(game->mId);
}

void MarkerManager::Move(float seconds)
{
    for (auto& entry : m_ByEntity)
        for (auto& slot : entry.second)
            if (slot.second != nullptr)
                slot.second->Move(seconds);
    for (auto& entry : m_ByPosition)
        for (auto& slot : entry.second)
            if (slot.second != nullptr)
                slot.second->Move(seconds);
    for (Orn::cGuiElement* e : m_Plain)
        HighlightTick(e, true, false, false, 1.0f);
    for (Orn::cGuiElement* e : m_WithChildren)
        HighlightTick(e, true, true, false, 1.0f);
    for (Orn::cGuiElement* e : m_Colour)
        HighlightTick(e, true, true, true, 1.0f);
}

void MarkerManager::AddGuiHighlight(Orn::cGuiElement* element, bool withChildren, bool colour)
{
    if (element == nullptr)
        return;
    if (withChildren)
        m_WithChildren.insert(element);
    else if (colour)
        m_Colour.insert(element);
    else
        m_Plain.insert(element);
    highlightTickParamBase = MarkerGameTime();
}

void MarkerManager::RemoveGuiHighlight(Orn::cGuiElement* element)
{
    if (m_Plain.erase(element) != 0)
        HighlightTick(element, false, false, false, 1.0f);
    if (m_WithChildren.erase(element) != 0)
        HighlightTick(element, false, true, false, 1.0f);
    if (m_Colour.erase(element) != 0)
        HighlightTick(element, false, true, true, 1.0f);
}

void MarkerManager::ElementDestroyed(Orn::cGuiElement* element)
{
    m_Plain.erase(element);
    m_WithChildren.erase(element);
    m_Colour.erase(element);
}

bool MarkerManager::IsHighlighted(Orn::cGuiElement* element) const
{
    return m_Plain.count(element) != 0 || m_WithChildren.count(element) != 0 || m_Colour.count(element) != 0;
}

void MarkerManager::HighlightTick(Orn::cGuiElement* element, bool pulsing, bool withChildren, bool useColour,
                                  float alphaScale)
{
    if (element == nullptr)
        return;
    // Brightest when a highlight was just added; repeats every pi/2 seconds.
    const float intensity = pulsing ? std::fabs(std::cos(2.0f * (MarkerGameTime() - highlightTickParamBase))) : 0.0f;
    if (useColour)
    {
        if (s_Gui.GetColor == nullptr || s_Gui.SetColor == nullptr)
            return;
        Orn::cColRGBAf colour = s_Gui.GetColor(element);
        colour.a = (pulsing ? 0.75f * intensity + 0.25f : 1.0f) * alphaScale;
        s_Gui.SetColor(element, colour);
        return;
    }
    if (s_Gui.SetOverbright == nullptr)
        return;
    const float factor = 0.28f * intensity;
    s_Gui.SetOverbright(element, factor);
    if (!withChildren)
        return;
    std::vector<Orn::cGuiElement*> all;
    CollectChildren(element, all);
    for (size_t i = 1; i < all.size(); ++i)
        s_Gui.SetOverbright(all[i], factor);
}

void MarkerManager::CollectChildren(Orn::cGuiElement* element, std::vector<Orn::cGuiElement*>& list)
{
    size_t next = list.size();
    list.push_back(element);
    if (s_Gui.ChildCount == nullptr || s_Gui.Child == nullptr)
        return;
    for (; next < list.size(); ++next)
    {
        const int count = s_Gui.ChildCount(list[next]);
        // A broken tree that loops must not grow the list without end.
        for (int i = 0; i < count && list.size() < kMarkerMaxCollected; ++i)
            if (Orn::cGuiElement* child = s_Gui.Child(list[next], i))
                list.push_back(child);
    }
}
