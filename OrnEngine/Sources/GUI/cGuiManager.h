#pragma once
// The GUI and its fonts. Null: no screens; the highlight, the movie pause, the mouse switch
// and the updates are remembered.

#include "GUI/cGuiLayer.h"
#include "System/tSingleton.h"

namespace Orn
{

class cGuiManager : public tSingleton<cGuiManager>
{
public:
    ~cGuiManager() override = default;

    void HideHighLight() { m_HighLightHidden = true; }
    virtual void Update(float seconds, bool all)
    {
        (void)seconds;
        (void)all;
        ++m_Updates;
    }
    virtual void Render() { ++m_Renders; }
    // The layer of a screen description, loaded on first use; null while no screens exist.
    virtual cGuiLayer* GetScreen(const char* name, bool load, bool shared)
    {
        (void)name;
        (void)load;
        (void)shared;
        return nullptr;
    }
    virtual void DeleteLayer(cGuiLayer* layer) { delete layer; }
    void SetMouseEnabled(bool enabled) { m_MouseEnabled = enabled; }
    void PauseAllMovie(bool pause) { m_MoviesPaused = pause; }

    bool m_HighLightHidden = false;
    bool m_MoviesPaused = false;
    bool m_MouseEnabled = false;
    int m_Updates = 0;
    int m_Renders = 0;
};

class cFontManager : public tSingleton<cFontManager>
{
};

} // namespace Orn
