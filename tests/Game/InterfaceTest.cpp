// The screen registry and its levels: which screens are wanted, and the per-frame pass that
// hides, shows and moves them in that order.
#include "GIDialogBox.h"
#include "GISceneInit.h"
#include "GInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class TestScreen : public GInterface
{
public:
    TestScreen(int id, bool fullScreen = false, bool sticky = false) : m_Id(id), m_Full(fullScreen), m_Sticky(sticky) {}
    GInterfaceIDs getID() const override { return static_cast<GInterfaceIDs>(m_Id); }
    bool IsFullScreen() const override { return m_Full; }
    bool IsSticky() const override { return m_Sticky; }
    void onShow() override { Calls().push_back("show " + std::to_string(m_Id)); }
    void onHide() override { Calls().push_back("hide " + std::to_string(m_Id)); }
    void onMove(float) override { Calls().push_back("move " + std::to_string(m_Id)); }

private:
    int m_Id;
    bool m_Full;
    bool m_Sticky;
};

class Interfaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GInterface::ResetRegistry();
        Calls().clear();
        GIDialogBox::Instance().m_Mode = GIDialogBox::MODE_NONE;
    }
    void TearDown() override
    {
        m_Screens.clear();
        GInterface::ResetRegistry();
        GIDialogBox::ResetInstance();
    }
    TestScreen& Add(int id, bool fullScreen = false, bool sticky = false)
    {
        m_Screens.push_back(std::make_unique<TestScreen>(id, fullScreen, sticky));
        m_Screens.back()->Init();
        return *m_Screens.back();
    }
    std::vector<std::unique_ptr<TestScreen>> m_Screens;
};

} // namespace

TEST_F(Interfaces, FullScreenScreensHideTheLevelsBelowThem)
{
    struct Case
    {
        std::vector<int> levels[4];  // ids of levels 1 to 4; negative ids are full-screen
        int lowest;
        std::vector<int> wanted;
    };
    const Case kCases[] = {
        {{{10}, {-20, 21}, {30}, {}}, 2, {20, 21, 30}},
        {{{-10}, {20}, {-30}, {}}, 3, {30}},
        {{{10, 30}, {-20}, {30}, {}}, 2, {20, 30}},
        // A full-screen id with no screen registered lowers nothing.
        {{{10}, {-77}, {}, {}}, 1, {10}},
        {{{10}, {}, {}, {40}}, 1, {10, 40}},
    };
    for (const Case& c : kCases)
    {
        SetUp();
        m_Screens.clear();
        for (const auto& level : c.levels)
            for (const int id : level)
                if (id != -77 && GInterface::Interfaces[std::abs(id)] == nullptr)
                    Add(std::abs(id), id < 0);
        for (int level = 0; level < 4; ++level)
        {
            std::vector<GInterfaceIDs> ids;
            for (const int id : c.levels[level])
                ids.push_back(static_cast<GInterfaceIDs>(std::abs(id)));
            GInterface::SetInterfaceSet(static_cast<GInterfaceLevels>(level + 1), ids);
        }
        EXPECT_EQ(GInterface::lowestVisibleLevel, c.lowest) << c.lowest;
        std::vector<int> wanted;
        for (int id = 0; id < GI_COUNT; ++id)
            if (GInterface::Interfaces[id] != nullptr && GInterface::Interfaces[id]->active)
                wanted.push_back(id);
        EXPECT_EQ(wanted, c.wanted) << c.lowest;
    }
}

TEST_F(Interfaces, PassHidesThenShowsThenMovesInIdOrder)
{
    TestScreen& a = Add(5);
    TestScreen& b = Add(3);
    Add(7);
    GInterface::SetActiveWindows(5, 7, 0);
    GInterface::MoveActiveInterfaces(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"show 5", "show 7", "move 5", "move 7"}));
    Calls().clear();
    GInterface::SetActiveWindows(3, 0);
    GInterface::MoveActiveInterfaces(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"hide 5", "hide 7", "show 3", "move 3"}));
    EXPECT_TRUE(b.shown);
    EXPECT_FALSE(a.shown);
    EXPECT_FALSE(a.active);
    // The same list again changes nothing but moves.
    Calls().clear();
    GInterface::SetActiveWindows(3, 0);
    GInterface::MoveActiveInterfaces(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"move 3"}));
    EXPECT_EQ(GInterface::HighestNonemptyLevel(), 1);
    GInterface::SetActiveWindows(0);
    EXPECT_EQ(GInterface::HighestNonemptyLevel(), 0);
}

TEST_F(Interfaces, StickyScreensKeepTheirOwnFlag)
{
    TestScreen& sticky = Add(12, false, true);
    TestScreen& plain = Add(13);
    sticky.active = true;
    plain.ShowForced();
    GInterface::SetActiveOverlays(0);
    EXPECT_TRUE(sticky.active);
    EXPECT_FALSE(plain.active);
    Calls().clear();
    GInterface::MoveActiveInterfaces(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"hide 13", "show 12", "move 12"}));
}

TEST_F(Interfaces, AQuestionOnTheDialogBoxHoldsEveryOtherScreen)
{
    struct Case { GIDialogBox::Mode mode; bool held; };
    const Case kCases[] = {{GIDialogBox::MODE_NONE, false}, {GIDialogBox::MODE_YESNO, true},
                           {GIDialogBox::MODE_ACCEPT, true}, {GIDialogBox::MODE_NOBUTTONS, false},
                           {GIDialogBox::MODE_YESNOCHECKPOINT, true}};
    for (const Case& c : kCases)
    {
        SetUp();
        m_Screens.clear();
        TestScreen& screen = Add(20);
        GInterface::SetActiveWindows(20, 0);
        GIDialogBox::Instance().m_Mode = c.mode;
        GInterface::MoveActiveInterfaces(0.1f);
        EXPECT_EQ(screen.shown, !c.held) << c.mode;
        EXPECT_EQ(Calls().empty(), c.held) << c.mode;
    }
}

TEST_F(Interfaces, DestroyedScreensLeaveTheRegistry)
{
    Add(40);
    Add(41);
    EXPECT_NE(GInterface::Interfaces[40], nullptr);
    m_Screens.erase(m_Screens.begin());
    EXPECT_EQ(GInterface::Interfaces[40], nullptr);
    EXPECT_NE(GInterface::Interfaces[41], nullptr);
}

TEST(SceneInitScreen, MessagePulsesBetweenAQuarterAndFull)
{
    struct Case { float t; float alpha; };
    const Case kCases[] = {{0.0f, 0.25f}, {0.78539816f, 1.0f}, {1.5707963f, 0.25f}, {0.39269908f, 0.78033f}};
    for (const Case& c : kCases)
        EXPECT_NEAR(GISceneInit::MessageAlpha(c.t), c.alpha, 1e-4f) << c.t;
}

TEST(SceneInitScreen, IsAStickyFullScreenScreenWithoutALayer)
{
    GInterface::ResetRegistry();
    {
        GISceneInit screen;
        screen.Init();
        EXPECT_EQ(GInterface::Interfaces[90], &screen);
        EXPECT_TRUE(screen.IsSticky());
        EXPECT_TRUE(screen.IsFullScreen());
        // No screen description is loaded headless: showing and moving it touch no layer.
        screen.ShowForced();
        screen.onMove(0.05f);
        EXPECT_STREQ(screen.messageKey, "FE_pc.init_start");
        screen.HideForced();
        EXPECT_FALSE(screen.shown);
    }
    EXPECT_EQ(GInterface::Interfaces[90], nullptr);
}
