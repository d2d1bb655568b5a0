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

void GIDialogBox::Show(int category, const char* key, Mode mode, Callback callback, bool flag)
{
    m_Category = category;
    m_Key = key;
    m_Callback = callback;
    m_Flag = flag;
    m_Selection = 1;
    SetMode(mode);
}

void GIDialogBox::Answer(int result)
{
    const Callback callback = m_Callback;
    m_Callback = nullptr;
    m_Key = nullptr;
    SetMode(MODE_NONE);
    if (callback != nullptr)
        callback(result);
}
