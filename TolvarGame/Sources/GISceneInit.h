#pragma once
// The screen between the end of a scene's loading and the start of its battle. It decides
// nothing: the game object shows it after the load and deletes it when the battle starts.
// While shown it pulses its message and gives the automatic test runner its frame, which
// starts the battle by itself during a test run.

#include "GInterface.h"
#include "Receiver.h"

class GISceneInit : public GInterface, public Receiver
{
public:
    GISceneInit() = default;
    ~GISceneInit() override;

    GInterfaceIDs getID() const override { return GI_SCENEINIT; }
    bool IsSticky() const override { return true; }
    bool IsFullScreen() const override { return true; }
    void Init() override;
    void onShow() override;
    void onHide() override;
    void onMove(float seconds) override;
    void getLayers(std::vector<Orn::cGuiLayer*>& layers) override;

    // The message's opacity at t seconds of frame time: from a quarter to full, a pulse
    // every pi/2 seconds.
    static float MessageAlpha(float seconds);
    // Whether the screen shows the wait for the other players rather than the start prompt.
    static bool IsNetworkWait();

    Orn::cGuiLayer* layer = nullptr;
    float messageAlpha = 1.0f;
    // The localisation key of the message shown.
    const char* messageKey = nullptr;
};
