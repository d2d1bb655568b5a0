#pragma once
// The base of every screen and panel, the registry of the live screen of each id and the
// interface levels that decide which screens are wanted. Once per frame the game calls
// MoveActiveInterfaces: screens no longer wanted hide, newly wanted ones show, shown ones move.

#include <vector>

namespace Orn
{
class cGuiLayer;
}

enum GInterfaceIDs : int
{
    GI_NONE = 0,
    GI_MAINMENU = 1,
    GI_BACKGROUNDS = 12,
    GI_OPTIONS = 13,
    GI_CONTROLLAYOUT = 14,
    GI_KEYBOARDSETUP = 15,
    GI_MULTIINGAMEMENU = 25,
    GI_FORMATION = 42,
    GI_MESSAGES = 51,
    GI_HINTSYSTEM = 52,
    GI_PAUSE = 60,
    GI_PAUSEOLD = 61,
    GI_MAP = 76,
    GI_COUNTERS = 81,
    GI_CHEATMENU = 82,
    GI_PLEASEWAIT = 83,
    GI_DIALOGBOX = 85,
    GI_MOVIEPANEL = 86,
    GI_FPSDISPLAY = 87,
    GI_HELP = 88,
    GI_LOADING = 89,
    GI_SCENEINIT = 90,
    GI_TITLE = 92,
    GI_CONSOLE = 93,
    GI_POINTSSHEET = 94,
    GI_COUNT = 95,
};

enum GInterfaceLevels : int
{
    GIL_NONE = 0,
    GIL_WINDOWS = 1,
    GIL_MAP = 2,
    GIL_OVERLAYS = 3,
    GIL_FRONTENDS = 4,
    GIL_TOP = 5,
    GIL_COUNT = 6,
};

class GInterface
{
public:
    GInterface() = default;
    GInterface(const GInterface&) = delete;
    GInterface& operator=(const GInterface&) = delete;

    virtual GInterfaceIDs getID() const = 0;
    virtual bool IsSticky() const { return false; }
    virtual bool IsFullScreen() const { return false; }
    // Clears every registry slot that holds this screen.
    virtual ~GInterface();
    // Registers the screen under its id; a later screen of the same id takes the slot.
    virtual void Init();
    virtual void CollectPointers() {}
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void onMove(float seconds) { (void)seconds; }
    virtual void getLayers(std::vector<Orn::cGuiLayer*>& layers) { (void)layers; }

    void Move(float seconds) { onMove(seconds); }
    void UpdateLayersVisible();
    void ShowForced();
    void HideForced();

    // Id lists ended by 0; each replaces its level's list.
    static void SetActiveWindows(int first, ...);
    static void SetActiveMapLevels(int first, ...);
    static void SetActiveOverlays(int first, ...);
    static void SetActiveFrontends(int first, ...);
    static void SetInterfaceSet(GInterfaceLevels level, const std::vector<GInterfaceIDs>& ids);
    static void UpdateLevelSets();
    static int HighestNonemptyLevel();
    static void MoveActiveInterfaces(float seconds);
    // Empties the registry and the levels (tests and shutdown; deletes nothing).
    static void ResetRegistry();

    bool active = false;
    bool shown = false;

    static inline GInterface* Interfaces[GI_COUNT] = {};
    static inline std::vector<GInterfaceIDs> interfaceSets[GIL_COUNT];
    static inline int lowestVisibleLevel = 1;
    static inline bool setsChanged = false;
};
