#pragma once
// Shared set-up of the window-layer tests: a fresh null host backend per test, the layer's
// process-wide state reset, and a window procedure that records every message it receives.

#include "host/HostWindowNull.h"
#include "winapi/User Interface/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class UiTest : public ::testing::Test {
public:
    static std::vector<RecordedMessage>& Log();
    // Answers for particular messages, consulted before the default procedure.
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>& Override();

protected:
    void SetUp() override;
    void TearDown() override;

    // Registers (once per name) a class whose procedure records and then calls DefWindowProcA.
    static const char* RecordingClass();
    HWND MakeTopLevel(DWORD style = WS_OVERLAPPED, int x = 10, int y = 20, int w = 200, int h = 100);
    HWND MakeChild(HWND parent, DWORD style, int x, int y, int w, int h);

    // Messages received since the last Clear, optionally only those of one window.
    static std::vector<UINT> Messages(HWND only = nullptr);
    static void Clear() { Log().clear(); }
    // Drains the calling thread's queue: every message peeked with PM_REMOVE.
    static std::vector<MSG> Drain();

    Host::HostWindowNull* m_host = nullptr;
    std::vector<HWND> m_windows;
};
