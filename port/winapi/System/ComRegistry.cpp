#include "winapi/System/ComRegistry.h"

#include "winapi/System/IUnknown.h"

#include <cstring>
#include <map>
#include <mutex>

namespace Carapace {

bool GuidLess(const _GUID& left, const _GUID& right) {
    if (left.Data1 != right.Data1)
        return left.Data1 < right.Data1;
    if (left.Data2 != right.Data2)
        return left.Data2 < right.Data2;
    if (left.Data3 != right.Data3)
        return left.Data3 < right.Data3;
    return std::memcmp(left.Data4, right.Data4, sizeof(left.Data4)) < 0;
}

bool GuidEqual(const _GUID& left, const _GUID& right) {
    return !GuidLess(left, right) && !GuidLess(right, left);
}

namespace {
struct GuidOrder {
    bool operator()(const _GUID& a, const _GUID& b) const { return GuidLess(a, b); }
};

struct CreateMap {
    std::mutex lock;
    std::map<_GUID, CoCreatorProc, GuidOrder> creators;
};

CreateMap& GetCreateMap() {
    static CreateMap* map = new CreateMap; // kept for the process
    return *map;
}
} // namespace

void CoRegister(CoCreatorProc creator, const _GUID& interfaceId) {
    CreateMap& map = GetCreateMap();
    std::lock_guard<std::mutex> guard(map.lock);
    map.creators.emplace(interfaceId, creator);
}

} // namespace Carapace

extern "C" {

HRESULT CoCreateInstance(const GUID&, Carapace::IUnknown*, DWORD, const GUID& interfaceId, void** object) {
    Carapace::CoCreatorProc creator = nullptr;
    {
        Carapace::CreateMap& map = Carapace::GetCreateMap();
        std::lock_guard<std::mutex> guard(map.lock);
        const auto it = map.creators.find(interfaceId);
        if (it != map.creators.end())
            creator = it->second;
    }
    Carapace::IUnknown* created = creator ? creator(interfaceId) : nullptr;
    if (object)
        *object = created;
    return created ? S_OK : E_NOINTERFACE;
}

} // extern "C"
