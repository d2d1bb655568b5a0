#include "winapi/User Interface/CHWindow.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Text/CString.h"
#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/Graphics/CHFont.h"
#include "winapi/Graphics/CHRegion.h"
#include "winapi/Input/CHIMEContext.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/CWindowProcedure.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WinConfig.h"
#include "winapi/User Interface/WindowAPI.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

Carapace::KeyboardState CHWindow::mKeyboardState{};
uint32_t CHWindow::mKeyboardModifiers = 0;
Carapace::MouseState CHWindow::mMouseState{};
CHWindow::MouseModifiers CHWindow::mMouseModifiers;

namespace {

constexpr uint32_t kTagWindow = 0x77686E64;  // 'whnd'
constexpr uint32_t kTagHandler = 0x63686E64; // 'chnd'
constexpr uint32_t kTagUsage = 0x6F757361;   // 'ousa'

// Newest first.
std::vector<CHWindow*>& WindowList()
{
    static std::vector<CHWindow*>* s_list = new std::vector<CHWindow*>;
    return *s_list;
}

std::vector<CHWindow*>& RootList()
{
    static std::vector<CHWindow*>* s_list = new std::vector<CHWindow*>;
    return *s_list;
}

std::map<std::pair<Host::HostWindowId, uint32_t>, uintptr_t>& Properties()
{
    static auto* s_map = new std::map<std::pair<Host::HostWindowId, uint32_t>, uintptr_t>;
    return *s_map;
}

void Erase(std::vector<CHWindow*>& list, CHWindow* window)
{
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

WINDOWPOS MakeWindowPos(CHWindow* window, const CGRect& frame, UINT flags)
{
    WINDOWPOS pos{};
    pos.hwnd = window->AsHWND();
    pos.hwndInsertAfter = nullptr;
    pos.x = int(frame.origin.x);
    pos.y = int(frame.origin.y);
    pos.cx = int(frame.size.width);
    pos.cy = int(frame.size.height);
    pos.flags = flags;
    return pos;
}

// Asks a procedure record a private creation question with no window.
LRESULT Ask(CWindowProcedure* procedure, UINT message, WPARAM wParam)
{
    return procedure ? procedure->Execute(nullptr, message, wParam, 0) : 0;
}

} // namespace

namespace Carapace {

uintptr_t GetWindowProperty(Host::HostWindowId window, uint32_t tag)
{
    if (!window)
        return 0;
    auto it = Properties().find({window, tag});
    return it == Properties().end() ? 0 : it->second;
}

void SetWindowProperty(Host::HostWindowId window, uint32_t tag, uintptr_t value)
{
    if (window)
        Properties()[{window, tag}] = value;
}

HWND GetWindowHandle(Host::HostWindowId window)
{
    return reinterpret_cast<HWND>(GetWindowProperty(window, kTagWindow));
}

} // namespace Carapace

CHWindow::CHWindow(CHWindow* parent, CHWindowClass* windowClass, bool dialog)
    : CHObject(kHandleWindow)
{
    Initialise(0, parent, windowClass, dialog);
}

CHWindow::CHWindow(Host::HostWindowId hostWindow, CHWindowClass* windowClass, bool dialog)
    : CHObject(kHandleWindow)
{
    Initialise(hostWindow, nullptr, windowClass, dialog);
}

void CHWindow::Initialise(Host::HostWindowId hostWindow, CHWindow* parent, CHWindowClass* windowClass, bool dialog)
{
    mHostWindow = hostWindow;
    mClass = windowClass;
    mDialog = dialog;
    mThread = GetCurrentThreadId();
    mUpdateRegion = new CHRegion();
    mScratchRegion = new CHRegion();
    mParent = parent;
    mRoot = parent ? parent->mRoot : this;
    if (!parent) {
        Host::HostRect bounds;
        Host::HostWindowBackend& host = Host::GetWindowBackend();
        if (host.GetBounds(hostWindow, bounds))
            mFrame = CGRectMake(bounds.x, bounds.y, bounds.width, bounds.height);
        mVisible = host.IsShown(hostWindow);
        mMinimised = host.IsCollapsed(hostWindow);
    } else {
        parent->mChildren.push_back(this);
    }
    WindowList().insert(WindowList().begin(), this);
    if (!parent)
        RootList().insert(RootList().begin(), this);
    std::memset(mKeyboardState.pressed, 0, sizeof mKeyboardState.pressed);
}

CHWindow::~CHWindow()
{
    BroadcastMessage(CWindowManager::kMessageWindowDies, this);
    mBeingDestroyed = true;
    if (mParent)
        mParent->RemoveChild(this);
    Carapace::SendMessageAW(AsHWND(), WM_DESTROY, 0, 0, false, true);
    const std::vector<CHWindow*> children = mChildren;
    for (CHWindow* child : children) {
        child->Release();
        // A child still held elsewhere loses its parent.
        if (std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end()) {
            RemoveChild(child);
            child->mParent = nullptr;
        }
    }
    Carapace::SendMessageAW(AsHWND(), WM_NCDESTROY, 0, 0, false, true);
    Carapace::FlushMessages(AsHWND());
    Erase(WindowList(), this);
    Erase(RootList(), this);
    if (mFont && CHObject::IsValid(mFont))
        mFont->Release();
    if (mDeviceContext && CHObject::IsValid(mDeviceContext))
        mDeviceContext->Release();
    mUpdateRegion->Release();
    mScratchRegion->Release();
    delete mIMEContext;
    if (mHostWindow) {
        for (auto it = Properties().begin(); it != Properties().end();)
            it = it->first.first == mHostWindow ? Properties().erase(it) : std::next(it);
        Host::GetWindowBackend().DestroyWindow(mHostWindow);
    }
}

void CHWindow::RemoveChild(CHWindow* child)
{
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
}

CHWindow* CHWindow::FromHandle(HWND hwnd)
{
    CHObject* object = CHObject::FromHandle(hwnd);
    if (!hwnd || !CHObject::IsValid(object) || object->GetType() != kHandleWindow)
        return nullptr;
    return static_cast<CHWindow*>(object);
}

CHWindow* CHWindow::GetWindowHandle(Host::HostWindowId hostWindow)
{
    return FromHandle(Carapace::GetWindowHandle(hostWindow));
}

CHWindow* CHWindow::Create(const CREATESTRUCTA& cs, CWindowProcedure* dialogProc)
{
    const std::u16string title = CString(cs.lpszName ? cs.lpszName : "").GetText();
    return Create(cs.hInstance, cs.hMenu, CResourceName::FromNarrow(cs.lpszClass), FromHandle(cs.hwndParent),
                  DWORD(cs.style), cs.dwExStyle, cs.x, cs.y, cs.cx, cs.cy, title, dialogProc,
                  reinterpret_cast<LPARAM>(&cs), false);
}

CHWindow* CHWindow::Create(const CREATESTRUCTW& cs, CWindowProcedure* dialogProc)
{
    const std::u16string title = cs.lpszName ? std::u16string(cs.lpszName) : std::u16string();
    return Create(cs.hInstance, cs.hMenu, CResourceName::FromWide(cs.lpszClass), FromHandle(cs.hwndParent),
                  DWORD(cs.style), cs.dwExStyle, cs.x, cs.y, cs.cx, cs.cy, title, dialogProc,
                  reinterpret_cast<LPARAM>(&cs), true);
}

CHWindow* CHWindow::Create(HINSTANCE instance, HMENU menu, const CResourceName& className, CHWindow* parent,
                           DWORD style, DWORD exStyle, int x, int y, int cx, int cy, const std::u16string& title,
                           CWindowProcedure* dialogProc, LPARAM createParam, bool)
{
    CHWindowClass* windowClass = CHWindowClass::FindClass(instance, className);
    if (!windowClass)
        return nullptr;
    if ((style & WS_CHILD) && !parent)
        return nullptr;
    CWindowProcedure* classProc = windowClass->GetWindowProcedure();
    const bool procUnicode = classProc ? classProc->IsUnicode() : false;
    if (!(style & WS_CHILD) && (style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        style |= WS_CAPTION;

    // "InitialWindowBackgroundColor" has no use here: the renderer owns the host window's
    // content from the first frame.

    uint32_t attributes = 0x2000000; // standard handler
    if (style & WS_MINIMIZEBOX)
        attributes |= 8;
    if (style & WS_THICKFRAME)
        attributes |= 0x10 | 0x10000000;
    CWindowProcedure* asked = dialogProc ? dialogProc : classProc;
    LRESULT hostClass = Ask(asked, WM_QUERYMACWINDOWCLASS, 0);
    if (!hostClass && dialogProc)
        hostClass = Ask(classProc, WM_QUERYMACWINDOWCLASS, 0);
    Host::HostWindowDesc desc;
    if (hostClass) {
        desc.kind = Host::HostWindowKind(uint32_t(hostClass));
        if (hostClass == 5 || hostClass == 6)
            attributes |= 1;
    } else if (exStyle & WS_EX_TOPMOST) {
        desc.kind = Host::HostWindowKind::Plain;
        desc.borderless = true;
        attributes |= 0x200000;
    } else if ((exStyle & WS_EX_WINDOWEDGE) || (style & WS_CAPTION) != WS_CAPTION) {
        desc.kind = Host::HostWindowKind::Plain;
    } else {
        desc.kind = Host::HostWindowKind::Document;
        attributes |= 1;
    }
    if (desc.kind == Host::HostWindowKind::Document && (attributes & 0x10))
        attributes |= 6;
    attributes |= 0x800000;
    if (const LRESULT replaced = Ask(asked, WM_QUERYMACWINDOWATTRIBUTES, attributes))
        attributes = uint32_t(replaced);
    desc.attributes = attributes;

    CHWindow* window = nullptr;
    if (style & WS_CHILD) {
        window = new CHWindow(parent, windowClass, dialogProc != nullptr);
    } else {
        const Host::HostWindowId hostWindow = Host::GetWindowBackend().CreateWindow(desc);
        if (!hostWindow)
            return nullptr;
        window = new CHWindow(hostWindow, windowClass, dialogProc != nullptr);
        if (!WinConfig::ReadDword("NoWndProcEvents", 0))
            Carapace::SetWindowProperty(hostWindow, kTagHandler, 1);
    }
    window->SetValue(GWL_WNDPROC, reinterpret_cast<LONG_PTR>(classProc ? classProc->AsValue() : nullptr),
                     procUnicode);
    window->SetValue(GWL_HINSTANCE, reinterpret_cast<LONG_PTR>(instance), false);
    window->SetValue(GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent ? parent->AsHWND() : nullptr), false);
    window->SetValue(GWL_STYLE, LONG_PTR(style), false);
    window->SetValue(GWL_EXSTYLE, LONG_PTR(exStyle), false);
    if (style & WS_DISABLED) {
        const bool wasShown = window->mEnabled && window->IsVisible(true);
        window->mEnabled = false;
        if (wasShown)
            window->SetUpdateRegion(nullptr, true);
    }
    if (style & WS_CHILD) {
        window->SetValue(GWL_ID, reinterpret_cast<LONG_PTR>(menu), false);
    } else {
        Carapace::SetWindowProperty(window->mHostWindow, kTagWindow, reinterpret_cast<uintptr_t>(window));
        Carapace::SetWindowProperty(window->mHostWindow, kTagUsage, 0);
    }
    if (dialogProc)
        window->SetValue(DWL_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc->AsValue()), dialogProc->IsUnicode());
    window->SetTitle(title);
    if (windowClass->GetClassStyle() & CS_OWNDC)
        window->mDeviceContext = new CHDeviceContext(window, true);

    CGRect frame;
    if (style & WS_CHILD) {
        auto value = [](int v) { return v == CW_USEDEFAULT ? 0.0f : float(v); };
        const CGPoint offset = parent->GetClientOffset();
        frame = CGRectMake(value(x) + offset.x, value(y) + offset.y, value(cx), value(cy));
    } else {
        frame = CGRectMake(x == CW_USEDEFAULT ? 20.0f : float(x), y == CW_USEDEFAULT ? 50.0f : float(y),
                           cx == CW_USEDEFAULT ? 300.0f : float(cx), cy == CW_USEDEFAULT ? 300.0f : float(cy));
    }
    CWindowManager* manager = CWindowManager::GetWindowManager();
    if (!manager->SendMessagesCreate(window, frame, createParam, dialogProc != nullptr, procUnicode)) {
        window->Release();
        return nullptr;
    }
    if (dialogProc)
        return window;
    return manager->SendMessagesInit(window, style, procUnicode, nullptr, 0, nullptr);
}

CHWindow* CHWindow::GetChildByIndex(size_t index) const
{
    return index < mChildren.size() ? mChildren[index] : nullptr;
}

std::vector<CHWindow*> CHWindow::GetWindowList(bool roots)
{
    return roots ? RootList() : WindowList();
}

void CHWindow::SetFont(CHFont* font)
{
    if (mFont && CHObject::IsValid(mFont))
        mFont->Release();
    mFont = font;
    if (mFont)
        mFont->Retain();
}

bool CHWindow::IsInputMethodOpen() const
{
    return mIMEContext && mIMEContext->IsOpen();
}

LONG_PTR CHWindow::GetValue(int32_t index) const
{
    auto it = mValues.find(index);
    return it == mValues.end() ? 0 : it->second;
}

void CHWindow::SetValue(int32_t index, LONG_PTR value, bool unicode)
{
    if (index == GWL_WNDPROC) {
        mWindowProc = CWindowProcedure::Make(GWL_WNDPROC, reinterpret_cast<WNDPROC>(value), unicode);
        mValues[index] = reinterpret_cast<LONG_PTR>(mWindowProc->AsValue());
        return;
    }
    if (index == DWL_DLGPROC && mDialog) {
        mDialogProc = CWindowProcedure::Make(DWL_DLGPROC, reinterpret_cast<WNDPROC>(value), unicode);
        mValues[index] = reinterpret_cast<LONG_PTR>(mDialogProc->AsValue());
        return;
    }
    mValues[index] = value;
}

void CHWindow::GetFrame(CGRect& out, bool client) const
{
    const bool hasClient = mClientRect.size.width != 0 || mClientRect.size.height != 0 ||
                           mClientRect.origin.x != 0 || mClientRect.origin.y != 0;
    out = (client && mParent && hasClient) ? mClientRect : mFrame;
}

void CHWindow::SetInitialFrame(const CGRect* frame, const CGRect* client)
{
    if (frame)
        mFrame = *frame;
    if (client && mParent)
        mClientRect = *client;
    if (mParent)
        UpdateRootOffsets();
}

CGPoint CHWindow::GetClientOffset() const
{
    const bool hasClient = mClientRect.size.width != 0 || mClientRect.size.height != 0 ||
                           mClientRect.origin.x != 0 || mClientRect.origin.y != 0;
    if (!hasClient)
        return CGPoint{0, 0};
    return CGPoint{mClientRect.origin.x - mFrame.origin.x, mClientRect.origin.y - mFrame.origin.y};
}

CGPoint CHWindow::ConvertPoint(CGPoint p, CHWindow* from, CHWindow* to)
{
    if (from) {
        p.x += from->mRoot->mFrame.origin.x + from->mRootOffset.x;
        p.y += from->mRoot->mFrame.origin.y + from->mRootOffset.y;
    }
    if (to) {
        p.x -= to->mRoot->mFrame.origin.x + to->mRootOffset.x;
        p.y -= to->mRoot->mFrame.origin.y + to->mRootOffset.y;
    }
    return p;
}

void CHWindow::UpdateRootOffsets()
{
    if (mParent) {
        mRootOffset = mParent->IsRoot() ? mFrame.origin
                                        : CGPoint{mParent->mRootOffset.x + mFrame.origin.x,
                                                  mParent->mRootOffset.y + mFrame.origin.y};
    }
    for (CHWindow* child : mChildren)
        child->UpdateRootOffsets();
}

void CHWindow::SetFrame(const CGRect& frame, bool notify)
{
    mNotifyPositionChanging = notify;
    if (mParent) {
        WINDOWPOS pos = MakeWindowPos(this, frame, 0xFFFFFFFCu);
        if (notify)
            SendMessageA(AsHWND(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        CGRect applied = frame;
        if (!(pos.flags & SWP_NOMOVE))
            applied.origin = CGPoint{float(pos.x), float(pos.y)};
        if (!(pos.flags & SWP_NOSIZE))
            applied.size = CGSize{float(pos.cx), float(pos.cy)};
        SendMessageBoundsChanged(applied);
    } else {
        // The host moves the window; its bounds events run the changing and changed steps.
        Host::HostEvent event;
        event.window = mHostWindow;
        event.previousBounds = Host::HostRect{mFrame.origin.x, mFrame.origin.y, mFrame.size.width, mFrame.size.height};
        event.currentBounds = Host::HostRect{frame.origin.x, frame.origin.y, frame.size.width, frame.size.height};
        DoWindowBoundsChanging(event);
        Host::GetWindowBackend().SetBounds(mHostWindow, event.currentBounds);
        DoWindowBoundsChanged();
    }
    mNotifyPositionChanging = true;
    if (mParent)
        UpdateRootOffsets();
    InvalidateRect(AsHWND(), nullptr, FALSE);
}

void CHWindow::SendMessageBoundsChanged(const CGRect& frame)
{
    if (mParent) {
        RECT rect{LONG(frame.origin.x), LONG(frame.origin.y), LONG(frame.origin.x + frame.size.width),
                  LONG(frame.origin.y + frame.size.height)};
        SendMessageA(AsHWND(), WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rect));
        mClientRect = CGRectMake(float(rect.left), float(rect.top), float(rect.right - rect.left),
                                 float(rect.bottom - rect.top));
    }
    UINT flags = 0xFFFFFF3Cu;
    if (frame.origin.x == mFrame.origin.x && frame.origin.y == mFrame.origin.y)
        flags |= SWP_NOMOVE;
    if (frame.size.width == mFrame.size.width && frame.size.height == mFrame.size.height)
        flags |= SWP_NOSIZE;
    WINDOWPOS pos = MakeWindowPos(this, frame, flags);
    mFrame = frame;
    if (mParent)
        UpdateRootOffsets();
    SendMessageA(AsHWND(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

CHWindow* CHWindow::FindWindowFromPoint(CGPoint p, bool force, uint32_t maxDepth, uint32_t depth)
{
    if (p.x < 0 || p.y < 0 || p.x > mFrame.size.width || p.y > mFrame.size.height)
        return nullptr;
    if (depth < maxDepth) {
        for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
            CHWindow* child = *it;
            if (!child->mVisible)
                continue;
            const CGPoint q{p.x - child->mFrame.origin.x, p.y - child->mFrame.origin.y};
            if (CHWindow* hit = child->FindWindowFromPoint(q, force, maxDepth, depth + 1))
                return hit;
        }
    }
    return (force || GetValue(-1006) == 0) ? this : nullptr;
}

CDisplayRef CHWindow::GetDisplayRef() const
{
    return CDisplayRef(CDisplayRef::GetMainDevice());
}

bool CHWindow::IsVisible(bool ancestors) const
{
    if (!ancestors)
        return mVisible;
    for (const CHWindow* w = this; w; w = w->mParent)
        if (!w->mVisible)
            return false;
    return true;
}

void CHWindow::SetVisible(bool visible)
{
    const bool old = mVisible;
    mVisible = visible;
    if (mParent) {
        if (visible) {
            InvalidateRect(AsHWND(), nullptr, FALSE);
        } else {
            RECT r{LONG(mFrame.origin.x), LONG(mFrame.origin.y), LONG(mFrame.origin.x + mFrame.size.width),
                   LONG(mFrame.origin.y + mFrame.size.height)};
            InvalidateRect(mParent->AsHWND(), &r, FALSE);
        }
    } else if (visible) {
        if (GetValue(-1000) == 0)
            Host::GetWindowBackend().Show(mHostWindow, true);
        InvalidateRect(AsHWND(), nullptr, FALSE);
    } else {
        Host::GetWindowBackend().Show(mHostWindow, false);
    }
    const LONG_PTR style = GetValue(GWL_STYLE);
    mValues[GWL_STYLE] = visible ? (style | LONG_PTR(WS_VISIBLE)) : (style & ~LONG_PTR(WS_VISIBLE));
    SendMessageA(AsHWND(), WM_SHOWWINDOW, WPARAM(visible), 0);
    if (old != visible) {
        WINDOWPOS pos = MakeWindowPos(this, mFrame, visible ? 0xFFFFFF7Cu : 0xFFFFFFBCu);
        SendMessageA(AsHWND(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
}

void CHWindow::SetMinimised(bool minimised)
{
    mMinimised = minimised;
    if (!mParent)
        Host::GetWindowBackend().Collapse(mHostWindow, minimised);
}

void CHWindow::SetOrder(HWND insertAfter)
{
    const intptr_t value = reinterpret_cast<intptr_t>(insertAfter);
    const bool toBottom = value == 1;
    const bool toTop = value == 0 || value == -1 || value == -2;
    if (mParent) {
        std::vector<CHWindow*>& siblings = mParent->mChildren;
        if (toBottom || toTop) {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            if (toBottom)
                siblings.insert(siblings.begin(), this);
            else
                siblings.push_back(this);
            return;
        }
        CHWindow* sibling = FromHandle(insertAfter);
        if (!sibling || sibling == this || sibling->mParent != mParent)
            return;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        auto at = std::find(siblings.begin(), siblings.end(), sibling);
        siblings.insert(at + 1, this);
        return;
    }
    Host::HostWindowBackend& host = Host::GetWindowBackend();
    if (toBottom) {
        host.SendBehind(mHostWindow, 0);
    } else if (toTop) {
        host.BringToFront(mHostWindow);
    } else if (CHWindow* other = FromHandle(insertAfter); other && other->IsRoot() && other != this) {
        host.SendBehind(mHostWindow, other->mHostWindow);
        host.SendBehind(other->mHostWindow, mHostWindow);
    }
}

void CHWindow::SetTitle(const std::u16string& title)
{
    mTitle = title;
    if (!mParent)
        Host::GetWindowBackend().SetTitle(mHostWindow, CString(title).GetStdString(kCFStringEncodingUTF8));
    else
        InvalidateRect(AsHWND(), nullptr, FALSE);
}

void CHWindow::ResetProcessInputState()
{
    mKeyboardState = Carapace::KeyboardState{};
    mKeyboardModifiers = 0;
    mMouseState = Carapace::MouseState{};
    mMouseModifiers = MouseModifiers{};
}
