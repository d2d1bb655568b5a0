#include "GInterface.h"

#include "GIDialogBox.h"
#include "GGame.h"
#include "GVSpace.h"

#include "GUI/cGuiLayer.h"

#include <cstdarg>

namespace
{

std::vector<GInterfaceIDs> ReadIds(int first, va_list rest)
{
    std::vector<GInterfaceIDs> ids;
    for (int id = first; id != 0; id = va_arg(rest, int))
    {
        // An id outside the registry would index past it; such an id is never listed.
        if (id > 0 && id < GI_COUNT)
            ids.push_back(static_cast<GInterfaceIDs>(id));
    }
    return ids;
}

} // namespace

GInterface::~GInterface()
{
    for (GInterface*& slot : Interfaces)
        if (slot == this)
            slot = nullptr;
}

void GInterface::Init()
{
    const int id = getID();
    if (id >= 0 && id < GI_COUNT)
        Interfaces[id] = this;
}

void GInterface::UpdateLayersVisible()
{
    std::vector<Orn::cGuiLayer*> layers;
    getLayers(layers);
    for (Orn::cGuiLayer* layer : layers)
        if (layer != nullptr)
            layer->SetVisible(shown);
}

void GInterface::ShowForced()
{
    active = true;
    shown = true;
    UpdateLayersVisible();
    onShow();
}

void GInterface::HideForced()
{
    if (shown)
        onHide();
    active = false;
    shown = false;
    UpdateLayersVisible();
}

#define GI_LEVEL_SETTER(name, level)                                                          \
    void GInterface::name(int first, ...)                                                      \
    {                                                                                          \
        va_list rest;                                                                          \
        va_start(rest, first);                                                                 \
        std::vector<GInterfaceIDs> ids = ReadIds(first, rest);                                 \
        va_end(rest);                                                                          \
        SetInterfaceSet(level, ids);                                                           \
    }

GI_LEVEL_SETTER(SetActiveWindows, GIL_WINDOWS)
GI_LEVEL_SETTER(SetActiveMapLevels, GIL_MAP)
GI_LEVEL_SETTER(SetActiveOverlays, GIL_OVERLAYS)
GI_LEVEL_SETTER(SetActiveFrontends, GIL_FRONTENDS)
#undef GI_LEVEL_SETTER

void GInterface::SetInterfaceSet(GInterfaceLevels level, const std::vector<GInterfaceIDs>& ids)
{
    setsChanged = true;
    interfaceSets[level] = ids;
    UpdateLevelSets();
}

void GInterface::UpdateLevelSets()
{
    bool marked[GI_COUNT] = {};
    lowestVisibleLevel = 1;
    for (int level = GIL_TOP; level >= GIL_WINDOWS; --level)
    {
        for (const GInterfaceIDs id : interfaceSets[level])
        {
            GInterface* screen = Interfaces[id];
            if (screen == nullptr)
                continue;
            if (level > lowestVisibleLevel && screen->IsFullScreen())
                lowestVisibleLevel = level;
            if (level >= lowestVisibleLevel)
                marked[id] = true;
        }
    }
    for (int id = 0; id < GI_COUNT; ++id)
        if (Interfaces[id] != nullptr && !Interfaces[id]->IsSticky() && !marked[id])
            Interfaces[id]->active = false;
    for (int id = 0; id < GI_COUNT; ++id)
        if (Interfaces[id] != nullptr && !Interfaces[id]->IsSticky() && marked[id])
            Interfaces[id]->active = true;
}

int GInterface::HighestNonemptyLevel()
{
    for (int level = GIL_TOP; level >= GIL_WINDOWS; --level)
        if (!interfaceSets[level].empty())
            return level;
    return 0;
}

void GInterface::MoveActiveInterfaces(float seconds)
{
    GIDialogBox& dialog = GIDialogBox::Instance();
    if (dialog.HoldsDialog())
    {
        if (dialog.shown)
            dialog.onMove(seconds);
        const bool network = Game != nullptr && Game->m_MultiPlayer.IsNetworkGame();
        if (!(network && gvSpace != nullptr))
            return;
    }
    setsChanged = false;
    // Each pass re-reads the slot: a screen's own handler may delete another screen.
    for (int id = 0; id < GI_COUNT; ++id)
    {
        GInterface* screen = Interfaces[id];
        if (screen == nullptr || !screen->shown || screen->active)
            continue;
        screen->onHide();
        if (Interfaces[id] == screen && screen->shown)
        {
            screen->shown = false;
            screen->UpdateLayersVisible();
        }
    }
    for (int id = 0; id < GI_COUNT; ++id)
    {
        GInterface* screen = Interfaces[id];
        if (screen == nullptr || !screen->active || screen->shown)
            continue;
        screen->shown = true;
        screen->UpdateLayersVisible();
        screen->onShow();
    }
    for (int id = 0; id < GI_COUNT; ++id)
    {
        GInterface* screen = Interfaces[id];
        if (screen != nullptr && screen->active && screen->shown)
            screen->onMove(seconds);
    }
}

void GInterface::ResetRegistry()
{
    for (GInterface*& slot : Interfaces)
        slot = nullptr;
    for (std::vector<GInterfaceIDs>& set : interfaceSets)
        set.clear();
    lowestVisibleLevel = 1;
    setsChanged = false;
}
