#pragma once
// The GUI and its fonts. Null: no screens; the highlight and the movie pause are remembered.

#include "System/tSingleton.h"

namespace Orn
{

class cGuiManager : public tSingleton<cGuiManager>
{
public:
    void HideHighLight() { m_HighLightHidden = true; }
    void PauseAllMovie(bool pause) { m_MoviesPaused = pause; }

    bool m_HighLightHidden = false;
    bool m_MoviesPaused = false;
};

class cFontManager : public tSingleton<cFontManager>
{
};

} // namespace Orn
