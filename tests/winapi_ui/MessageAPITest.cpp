// The message loop calls: peek filters and removal, posted against sent order, translation
// of keys into characters, and keyboard hooks.

#include "UiTestSupport.h"

#include "winapi/User Interface/CEventManager.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <thread>

using ::testing::ElementsAre;
using MessageAPITest = UiTest;

namespace {
constexpr UINT kUser = 0x0400;
}

TEST_F(MessageAPITest, PeekFiltersByWindowAndNumber)
{
    HWND a = MakeTopLevel();
    HWND b = MakeTopLevel();
    Drain();
    struct Case { const char* name; HWND filter; UINT low, high; HWND wantWindow; UINT wantMessage; };
    const Case cases[] = {
        {"any", nullptr, 0, 0, a, kUser + 1},
        {"window b", b, 0, 0, b, kUser + 2},
        {"range", nullptr, kUser + 3, kUser + 9, nullptr, kUser + 3},
        {"only windowless", reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, nullptr, kUser + 3},
        {"nothing matches", b, kUser + 1, kUser + 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        Drain();
        PostMessageA(a, kUser + 1, 0, 0);
        PostMessageA(b, kUser + 2, 0, 0);
        PostMessageA(nullptr, kUser + 3, 0, 0);
        MSG msg{};
        const BOOL got = PeekMessageA(&msg, c.filter, c.low, c.high, PM_REMOVE);
        EXPECT_EQ(got != 0, c.wantMessage != 0) << c.name;
        if (got) {
            EXPECT_EQ(msg.hwnd, c.wantWindow) << c.name;
            EXPECT_EQ(msg.message, c.wantMessage) << c.name;
        }
    }
}

TEST_F(MessageAPITest, QuitPassesEveryFilterAndNoRemoveKeepsTheMessage)
{
    HWND a = MakeTopLevel();
    Drain();
    PostQuitMessage(7);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, a, kUser, kUser, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    MSG again{};
    ASSERT_TRUE(PeekMessageA(&again, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(again.message, UINT(WM_QUIT));
    EXPECT_FALSE(PeekMessageA(&again, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageAPITest, SentMessagesRunBeforePostedOnes)
{
    HWND a = MakeTopLevel();
    Drain();
    Clear();
    PostMessageA(a, kUser, 1, 0);
    SendMessageA(a, kUser + 1, 2, 0);
    EXPECT_THAT(Messages(), ElementsAre(kUser + 1));
    for (const MSG& m : Drain())
        DispatchMessageA(&m);
    EXPECT_THAT(Messages(), ElementsAre(kUser + 1, kUser));
}

TEST_F(MessageAPITest, TranslateQueuesCharacterAheadOfWaitingMessages)
{
    HWND a = MakeTopLevel();
    Drain();
    struct Case { UINT vk; WPARAM macChar; bool shiftHeld; bool makesChar; WPARAM expected; };
    const Case cases[] = {
        {0x41, 'a', false, true, 'a'},
        {0x41, 0, false, true, 'a'},
        {0x41, 0, true, true, 'A'},
        {0x31, 0, true, true, '!'},
        {VK_F1, 0, false, false, 0},
        {0x26, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        Drain();
        Carapace::ResetTranslateState();
        if (c.shiftHeld) {
            MSG shift{a, WM_KEYDOWN, VK_LSHIFT, 0, 0, {}, {}};
            TranslateMessage(&shift);
        }
        PostMessageA(a, kUser, 0, 0);
        MSG key{a, WM_KEYDOWN, c.vk, 0x1E0000, 0, {}, {DWORD(c.macChar), 0, 0}};
        EXPECT_TRUE(TranslateMessage(&key));
        const std::vector<MSG> queued = Drain();
        if (!c.makesChar) {
            ASSERT_EQ(queued.size(), 1u) << c.vk;
            EXPECT_EQ(queued[0].message, kUser);
            continue;
        }
        ASSERT_EQ(queued.size(), 2u) << c.vk;
        EXPECT_EQ(queued[0].message, UINT(WM_CHAR));
        EXPECT_EQ(queued[0].wParam, c.expected) << "vk " << c.vk;
        EXPECT_EQ(queued[0].lParam, 0x1E0000);
        EXPECT_EQ(queued[1].message, kUser);
    }
    MSG mouse{a, WM_LBUTTONDOWN, 0, 0, 0, {}, {}};
    EXPECT_FALSE(TranslateMessage(&mouse));
}

namespace {
int g_firstCalls = 0, g_secondCalls = 0;
LRESULT g_firstAnswer = 0;
bool g_firstPasses = false;
HHOOK g_first = nullptr;
LRESULT FirstHook(int code, WPARAM w, LPARAM l)
{
    ++g_firstCalls;
    return g_firstPasses ? CallNextHookEx(g_first, code, w, l) : g_firstAnswer;
}
LRESULT SecondHook(int, WPARAM, LPARAM)
{
    ++g_secondCalls;
    return 0;
}
} // namespace

TEST_F(MessageAPITest, KeyboardHooksRunInInstallationOrderAndCanSwallow)
{
    HWND a = MakeTopLevel();
    Drain();
    g_first = SetWindowsHookExA(WH_KEYBOARD, &FirstHook, nullptr, 0);
    HHOOK second = SetWindowsHookExA(WH_KEYBOARD, &SecondHook, nullptr, 0);
    struct Case { bool passes; LRESULT answer; int first, second; bool queued; };
    const Case cases[] = {{false, 0, 1, 0, true}, {true, 0, 1, 1, true}, {false, 1, 1, 0, false}};
    for (const Case& c : cases) {
        g_firstCalls = g_secondCalls = 0;
        g_firstPasses = c.passes;
        g_firstAnswer = c.answer;
        EXPECT_EQ(PostMessageA(a, WM_KEYDOWN, 0x41, 0) != 0, c.queued);
        EXPECT_EQ(g_firstCalls, c.first);
        EXPECT_EQ(g_secondCalls, c.second);
        EXPECT_EQ(Drain().size(), c.queued ? 1u : 0u);
    }
    // A hook of another thread is passed over.
    HHOOK foreign = SetWindowsHookExA(WH_KEYBOARD, &SecondHook, nullptr, 0x7FFFFFF0);
    g_firstCalls = g_secondCalls = 0;
    g_firstPasses = true;
    EXPECT_TRUE(UnhookWindowsHookEx(second));
    PostMessageA(a, WM_KEYDOWN, 0x41, 0);
    EXPECT_EQ(g_firstCalls, 1);
    EXPECT_EQ(g_secondCalls, 0);
    Drain();
    EXPECT_TRUE(UnhookWindowsHookEx(foreign));
    EXPECT_EQ(SetWindowsHookExA(15, &SecondHook, nullptr, 0), nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    EXPECT_EQ(CallNextHookEx(g_first, 0, 0, 0), 0) << "a removed hook has no next";
    EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
    EXPECT_FALSE(KillTimer(a, 99));
}

TEST_F(MessageAPITest, SendingToADestroyedWindowCallsNothing)
{
    HWND a = MakeTopLevel();
    DestroyWindow(a);
    Clear();
    EXPECT_EQ(SendMessageA(a, kUser, 0, 0), 0);
    EXPECT_TRUE(Messages().empty());
    MSG m{a, kUser, 0, 0, 0, {}, {}};
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MessageAPITest, PostsFromAnotherThreadArriveInOrder)
{
    HWND a = MakeTopLevel();
    Drain();
    std::thread poster([a] {
        for (WPARAM i = 0; i < 200; ++i)
            PostMessageA(a, kUser, i, 0);
    });
    poster.join();
    const std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 200u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].wParam, i);
}
