#include "GICheatMenu.h"

#include "3D/c3DDebug.h"
#include "GUI/cGuiManager.h"

GICheatMenu* gGICheatMenu = nullptr;

GICheatMenu::~GICheatMenu()
{
    if (m_Layer != nullptr)
        Orn::cGuiManager::InstancePtr()->DeleteLayer(m_Layer);
    m_Layer = nullptr;
    if (gGICheatMenu == this)
        gGICheatMenu = nullptr;
}

void GICheatMenu::Init()
{
    GInterface::Init();
    Orn::c3DDebug::Instance().m_Switch0 = false;
    m_Layer = Orn::cGuiManager::InstancePtr()->GetScreen("_CheatMenu", true, false);
    active = true;
}

void GICheatMenu::getLayers(std::vector<Orn::cGuiLayer*>& layers)
{
    if (m_Layer != nullptr)
        layers.push_back(m_Layer);
}
