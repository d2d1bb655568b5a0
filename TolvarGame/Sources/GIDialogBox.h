#pragma once
// The game's one modal message and question box. This first form holds the request mode and
// the busy marks that the screen pass and the game's frame consult; requests, buttons and
// answers arrive with the box's own screens.

#include "GInterface.h"

#include "System/tSingleton.h"

class GIDialogBox : public GInterface, public Orn::tSingleton<GIDialogBox>
{
public:
    enum Mode : int
    {
        MODE_NONE = 0,
        MODE_YESNO = 1,
        MODE_ACCEPT = 2,
        MODE_NOBUTTONS = 3,
        MODE_YESNOCHECKPOINT = 4,
    };

    GIDialogBox() = default;
    ~GIDialogBox() override = default;

    GInterfaceIDs getID() const override { return GI_DIALOGBOX; }
    bool IsSticky() const override { return true; }

    // A question or notice is on screen: every other screen stands still.
    bool HoldsDialog() const { return m_Mode == MODE_YESNO || m_Mode == MODE_ACCEPT || m_Mode == MODE_YESNOCHECKPOINT; }
    // Any of the three busy marks.
    bool IsBusy() const { return m_Busy[0] || m_Busy[1] || m_Busy[2]; }
    void SetBlackBackground(bool on) { m_BlackBackground = on; }
    // A pause asked for while a dialog holds the game waits for the dialogs to close.
    void StorePauseRequest(bool paused) { m_PauseRequest = paused ? 1 : 0; }
    // Changes the request mode; leaving the dialogs applies the last stored pause request.
    void SetMode(Mode mode);
    // Puts a question or notice up: its category, text key, buttons and the callback that
    // gets the answer (1 yes or accept, 0 no).
    using Callback = void (*)(int result);
    void Show(int category, const char* key, Mode mode, Callback callback, bool flag);
    // The "no" button starts selected.
    void SelectNo() { m_Selection = 0; }
    // The player answers: the dialog closes and its callback runs.
    void Answer(int result);

    // -1 none, else the requested pause state.
    int m_PauseRequest = -1;

    Mode m_Mode = MODE_NONE;
    int m_Category = 0;
    const char* m_Key = nullptr;
    Callback m_Callback = nullptr;
    bool m_Flag = false;
    // The preselected answer: 1 yes, 0 no.
    int m_Selection = 1;
    bool m_Busy[3] = {};
    bool m_BlackBackground = true;
};
