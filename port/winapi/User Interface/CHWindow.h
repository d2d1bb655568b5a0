#pragma once
// The object behind every HWND. A root window owns a host window; a child lives inside its
// parent's area. Frames are floats: a root's in global coordinates, a child's relative to its
// parent's frame origin.

#include "classlib/Carbon/Graphics/CGraphicsTypes.h"
#include "host/HostWindow.h"
#include "winapi/System/CHObject.h"
#include "winapi/User Interface/WinUser.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class CHWindowClass;
class CWindowProcedure;
class CHRegion;
class CHFont;
class CHDeviceContext;
class CHIMEContext;
class CResourceName;
class CDisplayRef;

// Host event results: consumed, or passed on to the host's standard handling.
constexpr int32_t kEventNoErr = 0;
constexpr int32_t kEventNotHandledErr = -9874;

class CHWindow : public CHObject {
public:
    CHWindow(CHWindow* parent, CHWindowClass* windowClass, bool dialog);
    CHWindow(Host::HostWindowId hostWindow, CHWindowClass* windowClass, bool dialog);
    ~CHWindow() override;

    // Creation: the one path behind CreateWindowExA and the desktop window.
    static CHWindow* Create(const CREATESTRUCTA& cs, CWindowProcedure* dialogProc);
    static CHWindow* Create(const CREATESTRUCTW& cs, CWindowProcedure* dialogProc);
    static CHWindow* Create(HINSTANCE instance, HMENU menu, const CResourceName& className, CHWindow* parent,
                            DWORD style, DWORD exStyle, int x, int y, int cx, int cy, const std::u16string& title,
                            CWindowProcedure* dialogProc, LPARAM createParam, bool unicode);

    // The live window of a handle, or null for null, stale and foreign handles.
    static CHWindow* FromHandle(HWND hwnd);
    HWND AsHWND() { return reinterpret_cast<HWND>(this); }

    CHWindow* GetParent() const { return mParent; }
    bool IsRoot() const { return mParent == nullptr; }
    CHWindow* GetRoot() { return mRoot; }
    Host::HostWindowId GetWindowRef() const { return mHostWindow; }
    CHWindowClass* GetWindowClass() const { return mClass; }
    DWORD GetWindowThreadID() const { return mThread; }
    CHFont* GetFont() const { return mFont; }
    void SetFont(CHFont* font);
    CHDeviceContext* GetDeviceContext() const { return mDeviceContext; }
    CHRegion* GetUpdateRegion() const { return mUpdateRegion; }
    bool IsBeingDestroyed() const { return mBeingDestroyed; }
    uint32_t GetDefaultThemeCursor() const { return mThemeCursor; }
    void SetDefaultThemeCursor(uint32_t cursor) { mThemeCursor = cursor; }
    std::u16string GetTitle() const { return mTitle; }
    CGPoint GetRootOffset() const { return mRootOffset; }
    CHWindow* GetChildByIndex(size_t index) const;
    size_t GetNumChildren() const { return mChildren.size(); }
    static std::vector<CHWindow*> GetWindowList(bool roots);
    void SetRedrawAllowed(bool allowed) { mRedrawAllowed = allowed; }
    bool IsRedrawAllowed() const { return mRedrawAllowed; }
    bool IsEnabled() const { return mEnabled; }
    bool IsDialog() const { return mDialog; }
    CWindowProcedure* GetWindowProcedure() const { return mWindowProc; }
    CWindowProcedure* GetDialogProcedure() const { return mDialogProc; }
    CHIMEContext* GetIMEContext() const { return mIMEContext; }
    bool IsInputMethodOpen() const;

    LONG_PTR GetValue(int32_t index) const;
    void SetValue(int32_t index, LONG_PTR value, bool unicode);

    // Geometry.
    void GetFrame(CGRect& out, bool client) const;
    CGRect GetFrame() const { return mFrame; }
    CGRect GetClientRect() const { return mClientRect; }
    void SetInitialFrame(const CGRect* frame, const CGRect* client);
    void SetFrame(const CGRect& frame, bool notify);
    void SendMessageBoundsChanged(const CGRect& frame);
    CGPoint GetClientOffset() const;
    static CGPoint ConvertPoint(CGPoint point, CHWindow* from, CHWindow* to);
    CHWindow* FindWindowFromPoint(CGPoint p, bool force, uint32_t maxDepth, uint32_t depth);
    CDisplayRef GetDisplayRef() const;
    bool GetNotifyPositionChanging() const { return mNotifyPositionChanging; }
    void SetDrawingAllowed(bool allowed) { mDrawingAllowed = allowed; }
    bool IsDrawingAllowed() const { return mDrawingAllowed; }

    // State.
    bool IsVisible(bool ancestors) const;
    void SetVisible(bool visible);
    bool IsMinimised() const { return mMinimised; }
    void SetMinimised(bool minimised);
    void SetOrder(HWND insertAfter);
    void SetTitle(const std::u16string& title);

    // Invalidation and drawing.
    void SetUpdateRegion(const CHRegion* region, bool invalidate);
    void CalculateVisibleRegion(CHRegion* region, bool client, bool clipChildren);
    int32_t DoWindowDrawContent();
    void DrawWindowContent(const RECT& area);

    // Host events become window messages.
    static void DispatchHostEvent(const Host::HostEvent& event);
    int32_t DoEvents(const Host::HostEvent& event);
    int32_t DoAppEvents(const Host::HostEvent& event);
    int32_t DoEventClassCommand(const Host::HostEvent& event);
    int32_t DoEventClassWindow(const Host::HostEvent& event);
    int32_t DoEventClassMouse(const Host::HostEvent& event);
    int32_t DoEventClassKeyboard(const Host::HostEvent& event);
    int32_t DoEventClassHID(const Host::HostEvent& event);
    void PostMouseButtonMessage(const Host::HostEvent& event, uint32_t button, bool nonClient, WPARAM keyFlags,
                                LPARAM point);
    bool PostMouseModifierMessage(const Host::HostEvent& event, uint32_t button, bool nonClient, WPARAM keyFlags,
                                  LPARAM point);
    static void PostKeyMessage(CHWindow* target, const Host::HostEvent& event, uint32_t kind, uint32_t macKey,
                               char16_t character);
    void ResetInputState();
    void DoWindowBoundsChanging(Host::HostEvent& event);
    void DoWindowBoundsChanged();

    // The window stored on a host window, or null.
    static CHWindow* GetWindowHandle(Host::HostWindowId hostWindow);
    // Clears the process-wide input state (test isolation).
    static void ResetProcessInputState();

    static Carapace::KeyboardState mKeyboardState;
    static uint32_t mKeyboardModifiers;
    static Carapace::MouseState mMouseState;
    struct MouseModifiers {
        uint32_t modifiers = 0;
        bool middle = false, right = false, leftAndRight = false;
    };
    static MouseModifiers mMouseModifiers;

private:
    void Initialise(Host::HostWindowId hostWindow, CHWindow* parent, CHWindowClass* windowClass, bool dialog);
    void UpdateRootOffsets();
    void RemoveChild(CHWindow* child);

    Host::HostWindowId mHostWindow = 0;
    CGRect mFrame;
    CGRect mClientRect;
    CGPoint mRootOffset;
    std::u16string mTitle;
    std::map<int32_t, LONG_PTR> mValues;
    CHRegion* mUpdateRegion = nullptr;
    CHRegion* mScratchRegion = nullptr;
    CHWindowClass* mClass = nullptr;
    CHFont* mFont = nullptr;
    CHDeviceContext* mDeviceContext = nullptr;
    DWORD mThread = 0;
    CWindowProcedure* mWindowProc = nullptr;
    CWindowProcedure* mDialogProc = nullptr;
    bool mDialog = false;
    bool mVisible = false;
    bool mMinimised = false;
    bool mEnabled = true;
    bool mNotifyPositionChanging = true;
    bool mDrawingAllowed = true;
    bool mBeingDestroyed = false;
    bool mRedrawAllowed = true;
    uint32_t mThemeCursor = 0;
    CHIMEContext* mIMEContext = nullptr;
    CHWindow* mRoot = nullptr;
    CHWindow* mParent = nullptr;
    std::vector<CHWindow*> mChildren; // bottom first
};

// Window properties of host windows, under the creator 'vask'.
namespace Carapace {
uintptr_t GetWindowProperty(Host::HostWindowId window, uint32_t tag);
void SetWindowProperty(Host::HostWindowId window, uint32_t tag, uintptr_t value);
HWND GetWindowHandle(Host::HostWindowId window);
} // namespace Carapace
