#include "host/HostWindow.h"

#include "host/HostWindowNull.h"
#include "host/HostWindowSdl.h"

#include <algorithm>

namespace Host {

HostWindowId HostWindowBackend::FindWindow(float x, float y, bool& content) const
{
    content = false;
    for (HostWindowId id : GetWindowsFrontToBack()) {
        HostRect b;
        if (IsShown(id) && GetBounds(id, b) && x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height) {
            content = true;
            return id;
        }
    }
    return 0;
}

void HostWindowBackend::MoveToFront(std::vector<HostWindowId>& order, HostWindowId id)
{
    order.erase(std::remove(order.begin(), order.end(), id), order.end());
    order.insert(order.begin(), id);
}

void HostWindowBackend::MoveBehind(std::vector<HostWindowId>& order, HostWindowId id, HostWindowId behind)
{
    order.erase(std::remove(order.begin(), order.end(), id), order.end());
    auto at = std::find(order.begin(), order.end(), behind);
    if (behind == 0 || at == order.end())
        order.push_back(id);
    else
        order.insert(at + 1, id);
}

namespace {
std::unique_ptr<HostWindowBackend>& Slot()
{
    static std::unique_ptr<HostWindowBackend> s_backend;
    return s_backend;
}
} // namespace

HostWindowBackend& GetWindowBackend()
{
    std::unique_ptr<HostWindowBackend>& slot = Slot();
    if (!slot)
        slot = std::make_unique<HostWindowNull>();
    return *slot;
}

std::unique_ptr<HostWindowBackend> SetWindowBackend(std::unique_ptr<HostWindowBackend> backend)
{
    std::unique_ptr<HostWindowBackend> old = std::move(Slot());
    Slot() = backend ? std::move(backend) : std::make_unique<HostWindowNull>();
    return old;
}

const char* SelectWindowBackend(bool headless, std::string* error)
{
    if (!headless) {
        if (std::unique_ptr<HostWindowSdl> sdl = HostWindowSdl::Create(error)) {
            SetWindowBackend(std::move(sdl));
            return GetWindowBackend().GetName();
        }
    }
    SetWindowBackend(nullptr);
    return GetWindowBackend().GetName();
}

} // namespace Host
