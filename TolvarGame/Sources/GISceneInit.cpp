#include "GISceneInit.h"

#include "GGame.h"
#include "cAuto.h"

#include "GUI/cGuiManager.h"

#include <cmath>

GISceneInit::~GISceneInit()
{
    if (layer != nullptr)
        Orn::cGuiManager::InstancePtr()->DeleteLayer(layer);
    layer = nullptr;
}

void GISceneInit::Init()
{
    GInterface::Init();
    layer = Orn::cGuiManager::InstancePtr()->GetScreen("FE_sceneinit", true, false);
    // Without a screen description the screen still runs: it only has nothing to draw.
    if (layer != nullptr)
        layer->SetVisible(false);
}

bool GISceneInit::IsNetworkWait()
{
    if (Game == nullptr)
        return false;
    const MMultiPlayer& session = Game->m_MultiPlayer;
    return session.IsNetworkGame() && !session.IsSkirmish();
}

void GISceneInit::onShow()
{
    messageKey = IsNetworkWait() ? "ingame.init_waitothers" : "FE_pc.init_start";
    if (layer != nullptr)
        layer->SetVisible(true);
}

void GISceneInit::onHide()
{
    // The please-wait overlay is sticky: the next screen pass hides it.
    if (GInterface* wait = Interfaces[GI_PLEASEWAIT])
        wait->active = false;
}

float GISceneInit::MessageAlpha(float seconds)
{
    return 0.25f + 0.75f * std::fabs(std::sin(2.0f * seconds));
}

void GISceneInit::onMove(float seconds)
{
    (void)seconds;
    const float t = Game != nullptr ? Game->m_GameClock : 0.0f;
    messageAlpha = MessageAlpha(t);
    if (cAuto* runner = cAuto::s_Instance.load())
        runner->Frame(cAuto::GUISTATE_SCENEINIT);
}

void GISceneInit::getLayers(std::vector<Orn::cGuiLayer*>& layers)
{
    layers.push_back(layer);
}
