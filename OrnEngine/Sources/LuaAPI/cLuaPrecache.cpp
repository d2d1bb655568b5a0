#include "LuaAPI/cLuaPrecache.h"

#include "LuaAPI/cLua.h"

#include <lua.hpp>

#include <cctype>
#include <map>
#include <mutex>

namespace Orn {

namespace {

std::mutex& CacheLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

std::map<std::string, std::string>& Cache()
{
    static std::map<std::string, std::string> s_Cache;
    return s_Cache;
}

std::string Key(const char* name)
{
    std::string key(name != nullptr ? name : "");
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

bool cLuaPrecache::PrecacheCommon(const cStringArray& names)
{
    std::map<std::string, std::string> fresh;
    bool ok = true;
    cLua checker;
    checker.InitDataState();
    for (const tString<char>& name : names) {
        std::string text;
        const sLuaFileSystem& fs = cLua::GetFileSystem();
        if (!cLua::IsSafePath(name.c_str()) || fs.ReadFile == nullptr || !fs.ReadFile(name.c_str(), text)) {
            cLua::Log("PrecacheCommon: cannot read %s", name.c_str());
            ok = false;
            continue;
        }
        lua_State* L = checker.GetState();
        const std::string chunk = std::string("@") + name.c_str();
        if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
            cLua::Log("PrecacheCommon: %s: binary chunks refused", name.c_str());
            ok = false;
            continue;
        }
        if (L != nullptr) {
            const int top = lua_gettop(L);
            if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != 0) {
                cLua::Log("PrecacheCommon: %s", lua_tostring(L, -1));
                lua_settop(L, top);
                ok = false;
                continue;
            }
            lua_settop(L, top);
        }
        fresh[Key(name.c_str())] = std::move(text);
    }
    std::lock_guard<std::mutex> lock(CacheLock());
    Cache().swap(fresh);
    return ok;
}

void cLuaPrecache::ClearCommon()
{
    std::lock_guard<std::mutex> lock(CacheLock());
    Cache().clear();
}

int cLuaPrecache::GetCommonCount()
{
    std::lock_guard<std::mutex> lock(CacheLock());
    return static_cast<int>(Cache().size());
}

bool cLuaPrecache::Find(const char* name, std::string& text)
{
    std::lock_guard<std::mutex> lock(CacheLock());
    if (Cache().empty())
        return false;
    const auto it = Cache().find(Key(name));
    if (it == Cache().end())
        return false;
    text = it->second;
    return true;
}

}  // namespace Orn
