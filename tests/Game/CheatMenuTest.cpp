// The cheat menu screen: its id and kind, the layer it loads, and its slot in the registry.
#include "GICheatMenu.h"

#include "3D/c3DDebug.h"
#include "GUI/cGuiLayer.h"
#include "GUI/cGuiManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct CheatMenuGui : Orn::cGuiManager
{
    Orn::cGuiLayer* GetScreen(const char* name, bool load, bool shared) override
    {
        asked.push_back(std::string(name) + (load ? " load" : "") + (shared ? " shared" : ""));
        return new Orn::cGuiLayer();
    }
    std::vector<std::string> asked;
};

TEST(GICheatMenuTest, StickyScreenOfItsOwnLayerRegisteredUnder82)
{
    GInterface::ResetRegistry();
    CheatMenuGui gui;
    Orn::cGuiManager::s_Instance.store(&gui);
    {
        auto menu = std::make_unique<GICheatMenu>();
        gGICheatMenu = menu.get();
        EXPECT_EQ(menu->getID(), 82);
        EXPECT_TRUE(menu->IsSticky());
        EXPECT_FALSE(menu->IsFullScreen());
        Orn::c3DDebug::Instance().m_Switch0 = true;
        menu->Init();
        EXPECT_FALSE(Orn::c3DDebug::Instance().m_Switch0) << "the menu clears the debug drawer's first switch";
        EXPECT_EQ(gui.asked, std::vector<std::string>{"_CheatMenu load"});
        EXPECT_EQ(GInterface::Interfaces[GI_CHEATMENU], menu.get());
        EXPECT_TRUE(menu->active);
        std::vector<Orn::cGuiLayer*> layers;
        menu->getLayers(layers);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0], menu->m_Layer);
    }
    // Gone with its slot and the global.
    EXPECT_EQ(GInterface::Interfaces[GI_CHEATMENU], nullptr);
    EXPECT_EQ(gGICheatMenu, nullptr);
    Orn::cGuiManager::s_Instance.store(nullptr);
    Orn::c3DDebug::ResetInstance();
    GInterface::ResetRegistry();
}

TEST(GICheatMenuTest, WithoutScreenDescriptionsThereIsNoLayer)
{
    GInterface::ResetRegistry();
    Orn::cGuiManager::ResetInstance();
    GICheatMenu menu;
    menu.Init();
    std::vector<Orn::cGuiLayer*> layers;
    menu.getLayers(layers);
    EXPECT_TRUE(layers.empty());
    GInterface::ResetRegistry();
    Orn::cGuiManager::ResetInstance();
}

} // namespace
