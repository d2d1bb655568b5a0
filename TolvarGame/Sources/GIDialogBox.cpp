#include "GIDialogBox.h"

#include "GGame.h"

void GIDialogBox::SetMode(Mode mode)
{
    const bool held = HoldsDialog();
    m_Mode = mode;
    if (!held || HoldsDialog() || m_PauseRequest < 0)
        return;
    const bool paused = m_PauseRequest == 1;
    m_PauseRequest = -1;
    if (Game != nullptr)
        Game->SetPaused(paused, false, true);
}
