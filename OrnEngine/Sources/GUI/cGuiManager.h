#pragma once
// The GUI and its fonts. Null: no screens; the highlight, the movie pause, the mouse switch
// and the updates are remembered.

#include "GUI/cGuiLayer.h"
#include "Math/cVector2.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <string>
#include <vector>

namespace Orn
{

class cGuiManager : public tSingleton<cGuiManager>
{
public:
    ~cGuiManager() override = default;

    virtual void Init() { m_Initialised = true; }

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
    // Screen layouts are drawn for 4/3 (16/9 when wide): x is 4/3 on a wide screen and 1
    // otherwise, y the layout's aspect over the window's. Without a window, a 4/3 screen.
    cVector2 GetProjectionMultipliers() const;
    void SetMouseEnabled(bool enabled) { m_MouseEnabled = enabled; }
    // Shows or hides the pointer whatever the screens want, until the next call.
    void ForceMouseVisible(bool visible) { m_MouseForced = visible ? 1 : -1; }
    void PauseAllMovie(bool pause) { m_MoviesPaused = pause; }
    // The loaded layers in drawing order; the screens own them.
    const std::vector<cGuiLayer*>& GetLayers() const { return m_Layers; }
    void AddLayer(cGuiLayer* layer) { m_Layers.push_back(layer); }

    bool m_Initialised = false;
    bool m_HighLightHidden = false;
    bool m_MoviesPaused = false;
    bool m_MouseEnabled = false;
    // 1 forced visible, -1 forced hidden, 0 never forced.
    int m_MouseForced = 0;
    int m_Updates = 0;
    int m_Renders = 0;

private:
    std::vector<cGuiLayer*> m_Layers;
};

// Null: remembers what it was asked to load.
class cFontManager : public tSingleton<cFontManager>
{
public:
    // The font folder, the description script and the language's own font folder (may be empty).
    void LoadUpFonts(const char* folder, const char* script, const tString<char>& languagePath)
    {
        m_Folder = folder;
        m_Script = script;
        m_LanguagePath = languagePath.GetText();
        ++m_Loads;
    }

    std::string m_Folder;
    std::string m_Script;
    std::string m_LanguagePath;
    int m_Loads = 0;
};

} // namespace Orn
