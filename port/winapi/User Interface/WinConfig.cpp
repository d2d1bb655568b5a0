#include "winapi/User Interface/WinConfig.h"

#include "winapi/Files/RegistryAPI.h"

#include <map>
#include <mutex>
#include <string>

namespace WinConfig {

namespace {
struct Store {
    std::mutex lock;
    std::map<std::string, DWORD> values;
};
Store& Values()
{
    static Store* s_store = new Store;
    return *s_store;
}
} // namespace

// The DWORD under HKEY_CURRENT_USER "Software\Carapace\Config"; false when absent.
bool ReadRegistry(const char* name, DWORD& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Carapace\\Config", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value;
}

bool IsPresent(const char* name)
{
    {
        Store& store = Values();
        std::lock_guard<std::mutex> guard(store.lock);
        if (store.values.count(name))
            return true;
    }
    DWORD value = 0;
    return ReadRegistry(name, value);
}

DWORD ReadDword(const char* name, DWORD fallback)
{
    {
        Store& store = Values();
        std::lock_guard<std::mutex> guard(store.lock);
        auto it = store.values.find(name);
        if (it != store.values.end())
            return it->second;
    }
    DWORD value = 0;
    return ReadRegistry(name, value) ? value : fallback;
}

void Set(const char* name, DWORD value)
{
    Store& store = Values();
    std::lock_guard<std::mutex> guard(store.lock);
    store.values[name] = value;
}

void Clear()
{
    Store& store = Values();
    std::lock_guard<std::mutex> guard(store.lock);
    store.values.clear();
}

} // namespace WinConfig
