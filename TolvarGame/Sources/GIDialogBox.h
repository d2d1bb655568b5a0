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

    // -1 none, else the requested pause state.
    int m_PauseRequest = -1;

    Mode m_Mode = MODE_NONE;
    bool m_Busy[3] = {};
    bool m_BlackBackground = true;
};
