#include "host/HostWindowNull.h"

#include <algorithm>
#include <cstdio>

namespace Host {

namespace {
std::string Describe(const char* what, HostWindowId id)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %u", what, id);
    return buffer;
}
} // namespace

HostWindowNull::HostWindowNull()
{
    m_display.width = 1024;
    m_display.height = 768;
    m_display.depth = 32;
    for (int i = 0; i < 256; ++i)
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = float(i) / 255.0f;
}

HostWindowNull::Window* HostWindowNull::Find(HostWindowId id)
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
}

const HostWindowNull::Window* HostWindowNull::GetWindow(HostWindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
}

HostWindowId HostWindowNull::CreateWindow(const HostWindowDesc& desc)
{
    const HostWindowId id = m_next++;
    Window& window = m_windows[id];
    window.desc = desc;
    window.bounds = desc.bounds;
    m_order.insert(m_order.begin(), id);
    Log(Describe("create", id));
    return id;
}

void HostWindowNull::DestroyWindow(HostWindowId id)
{
    if (!m_windows.erase(id))
        return;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
    if (m_active == id)
        m_active = 0;
    Log(Describe("destroy", id));
}

bool HostWindowNull::GetBounds(HostWindowId id, HostRect& bounds) const
{
    const Window* window = GetWindow(id);
    if (!window)
        return false;
    bounds = window->bounds;
    return true;
}

void HostWindowNull::SetBounds(HostWindowId id, const HostRect& bounds)
{
    if (Window* window = Find(id)) {
        window->bounds = bounds;
        Log(Describe("bounds", id));
    }
}

void HostWindowNull::Show(HostWindowId id, bool show)
{
    if (Window* window = Find(id)) {
        window->shown = show;
        Log(Describe(show ? "show" : "hide", id));
    }
}

bool HostWindowNull::IsShown(HostWindowId id) const
{
    const Window* window = GetWindow(id);
    return window && window->shown;
}

void HostWindowNull::Collapse(HostWindowId id, bool collapse)
{
    if (Window* window = Find(id)) {
        window->collapsed = collapse;
        Log(Describe(collapse ? "collapse" : "expand", id));
    }
}

bool HostWindowNull::IsCollapsed(HostWindowId id) const
{
    const Window* window = GetWindow(id);
    return window && window->collapsed;
}

void HostWindowNull::BringToFront(HostWindowId id)
{
    if (!Find(id))
        return;
    MoveToFront(m_order, id);
    Log(Describe("front", id));
}

void HostWindowNull::SendBehind(HostWindowId id, HostWindowId behind)
{
    if (!Find(id) || id == behind)
        return;
    MoveBehind(m_order, id, behind);
    Log(Describe("behind", id));
}

void HostWindowNull::SetTitle(HostWindowId id, const std::string& utf8)
{
    if (Window* window = Find(id)) {
        window->title = utf8;
        Log(Describe("title", id));
    }
}

void HostWindowNull::SetResizeLimits(HostWindowId id, const HostRect* minimum, const HostRect* maximum)
{
    Window* window = Find(id);
    if (!window)
        return;
    window->hasMin = minimum != nullptr;
    window->hasMax = maximum != nullptr;
    window->minW = minimum ? minimum->width : 0;
    window->minH = minimum ? minimum->height : 0;
    window->maxW = maximum ? maximum->width : 0;
    window->maxH = maximum ? maximum->height : 0;
    Log(Describe("limits", id));
}

bool HostWindowNull::GetResizeLimits(HostWindowId id, float& minW, float& minH, float& maxW, float& maxH) const
{
    const Window* window = GetWindow(id);
    if (!window)
        return false;
    minW = window->hasMin ? window->minW : 0;
    minH = window->hasMin ? window->minH : 0;
    maxW = window->hasMax ? window->maxW : 32767;
    maxH = window->hasMax ? window->maxH : 32767;
    return true;
}

void HostWindowNull::Invalidate(HostWindowId id, const HostRect& area)
{
    if (Window* window = Find(id))
        window->invalidated.push_back(area);
}

HostWindowKind HostWindowNull::GetKind(HostWindowId id) const
{
    const Window* window = GetWindow(id);
    return window ? window->desc.kind : HostWindowKind::Plain;
}

void HostWindowNull::SetCursor(HostCursor cursor)
{
    m_cursor = cursor;
}

void HostWindowNull::ShowCursor(bool show)
{
    m_cursorShown = show;
}

void HostWindowNull::PumpEvents(const std::function<void(const HostEvent&)>& handler)
{
    // Events injected by a handler wait for the next pump, as a host queue would hold them.
    std::deque<HostEvent> pending;
    pending.swap(m_events);
    for (const HostEvent& event : pending)
        handler(event);
}

int HostWindowNull::RunMessageBox(const HostMessageBox& box)
{
    m_boxes.push_back(box);
    return m_boxAnswer ? m_boxAnswer : box.defaultButton;
}

bool HostWindowNull::GetGamma(HostGammaRamp& ramp) const
{
    if (!m_gammaAvailable)
        return false;
    ramp = m_gamma;
    return true;
}

bool HostWindowNull::SetGamma(const HostGammaRamp& ramp)
{
    if (!m_gammaAvailable)
        return false;
    m_gamma = ramp;
    return true;
}

} // namespace Host
