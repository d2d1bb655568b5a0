#pragma once
// World markers and interface highlights of a running mission.
//
// Markers: a registry of marker objects filed by the entity or world position they mark and
// by marker class name. Adding a marker creates nothing in this game, so the registry stays
// empty; removal, dead-meat clean-up and the per-frame move still walk it. Removing a marker
// that is not there creates no entry.
//
// Highlights: an interface element in one of three sets pulses every frame, its overbright
// factor (alone, or with all its descendants) or its colour's opacity. The phase is shared
// by every highlight and restarts whenever one is added. The manager does not own the
// elements: the interface calls ElementDestroyed before one goes away, so a set never keeps
// a dangling element.
//
// Names compare ignoring letter case (the engine string order).

#include "Math/cColRGBAf.h"
#include "Math/cVector3.h"
#include "Receiver.h"
#include "System/OrnString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class MGameObjectTemplate;
class SGameEntity;

namespace Orn
{
class cGuiElement;
class cLua;
} // namespace Orn

using MarkerAnim = int;

// One kind of world marker, built from an entry of the script table "MarkerClasses".
class MarkerClass
{
public:
    MarkerClass(const Orn::tString<char>& name, const Orn::tString<char>& mesh, MarkerAnim anim, bool synchronized);
    virtual ~MarkerClass();
    MarkerClass(const MarkerClass&) = delete;
    MarkerClass& operator=(const MarkerClass&) = delete;

    // Builds every class of the global table "MarkerClasses" of the state; a later key that
    // differs only in case replaces the earlier class. Entries whose key or value is unusable
    // are skipped. Returns the number of classes built.
    static int LoadLib(Orn::cLua& lua);
    static void UnloadLib();
    // Lets the script table be collected; the classes stay.
    static void UnloadLua(Orn::cLua& lua);
    // The class of that name; null when none.
    static MarkerClass* Find(const Orn::tString<char>& name);

    Orn::tString<char> m_Name;
    Orn::tString<char> m_Mesh;
    MGameObjectTemplate* m_Template = nullptr;
    MarkerAnim m_Anim = 0;
    bool m_Synchronized = false;
};

// Every marker class by name, owning them.
extern std::map<Orn::tString<char>, std::unique_ptr<MarkerClass>> markerClasses;

// A world marker object owned by the manager.
class TVMarker
{
public:
    virtual ~TVMarker() = default;
    virtual void Move(float seconds);
};

// Orders positions by x, then y, then z, each compared exactly.
struct LessVector3
{
    bool operator()(const Orn::cVector3& a, const Orn::cVector3& b) const;
};

class MarkerManager : public Receiver
{
public:
    // How the manager reaches interface elements; unset, highlights change nothing.
    struct GuiAccess
    {
        Orn::cColRGBAf (*GetColor)(Orn::cGuiElement* element) = nullptr;
        void (*SetColor)(Orn::cGuiElement* element, const Orn::cColRGBAf& colour) = nullptr;
        void (*SetOverbright)(Orn::cGuiElement* element, float factor) = nullptr;
        int (*ChildCount)(Orn::cGuiElement* element) = nullptr;
        Orn::cGuiElement* (*Child)(Orn::cGuiElement* element, int index) = nullptr;
    };
    static GuiAccess s_Gui;
    // The game time in seconds (the running sum of clamped frame times); unset reads 0.
    static float (*s_GameTime)();
    // The time a highlight was last added: the phase of every pulse.
    static float highlightTickParamBase;

    using ClassSlots = std::map<Orn::tString<char>, std::unique_ptr<TVMarker>>;

    MarkerManager();
    // Gives every highlighted element its normal look, then drops the markers.
    ~MarkerManager() override;

    void Init() {}

    // Creating world markers is not part of this game: both do nothing.
    void AddMarker(const Orn::tString<char>& className, Orn::cVector3 position);
    void AddMarker(const Orn::tString<char>& className, SGameEntity* entity);
    void RemoveMarker(const Orn::tString<char>& className, Orn::cVector3 position);
    void RemoveMarker(const Orn::tString<char>& className, SGameEntity* entity);
    void EntityDeadMeat(Sender* sender) override;

    // Moves the markers, then pulses every highlight.
    void Move(float seconds);

    void AddGuiHighlight(Orn::cGuiElement* element, bool withChildren, bool colour);
    void RemoveGuiHighlight(Orn::cGuiElement* element);
    // Forgets an element that is being destroyed, without touching it.
    void ElementDestroyed(Orn::cGuiElement* element);
    bool IsHighlighted(Orn::cGuiElement* element) const;

    static void HighlightTick(Orn::cGuiElement* element, bool pulsing, bool withChildren, bool useColour,
                              float alphaScale);
    // The element, then its descendants breadth first, appended to the list.
    static void CollectChildren(Orn::cGuiElement* element, std::vector<Orn::cGuiElement*>& list);

    size_t MarkerEntryCount() const { return m_ByEntity.size() + m_ByPosition.size(); }

    // Entity markers by the entity's id, never its address.
    std::map<uint16_t, ClassSlots> m_ByEntity;
    std::map<Orn::cVector3, ClassSlots, LessVector3> m_ByPosition;
    std::set<Orn::cGuiElement*> m_Plain;
    std::set<Orn::cGuiElement*> m_WithChildren;
    std::set<Orn::cGuiElement*> m_Colour;
};

// The mission's marker manager; null outside a mission.
extern MarkerManager* markerManager;
