#include "host/HostWindow.h"

#include "host/HostWindowNull.h"
#include "host/HostWindowSdl.h"

namespace Host {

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
