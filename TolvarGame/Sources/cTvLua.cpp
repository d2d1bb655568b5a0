#include "cTvLua.h"

#include "LuaAPI/LuaStateInfo.h"
#include "LuaTV_Funcs.h"
#include "TvLuaLockHolder.h"
#include "cLuaState.h"
#include "cScriptParameters.h"
#include "System/cCriticalSection.h"
#include "System/cFileSystem.h"
#include "System/cTaskManager.h"

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool (*s_IsNetworkClient)() = nullptr;
bool (*s_IsParallel)() = nullptr;
int (*s_OpenLoadBlocks)() = nullptr;
void (*s_CloseLoadBlock)() = nullptr;

// Without hooks the host asks the engine itself: the task manager's parallel state and the file
// system's open load blocks.
bool IsParallelNow()
{
    return s_IsParallel != nullptr ? s_IsParallel() : Orn::cTaskManager::m_InParallel.load() > 0;
}

int OpenLoadBlocks()
{
    if (s_OpenLoadBlocks != nullptr)
        return s_OpenLoadBlocks();
    const Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    return fs != nullptr ? fs->GetLoadFileBlockDepth() : 0;
}

void CloseLoadBlock()
{
    if (s_CloseLoadBlock != nullptr)
        s_CloseLoadBlock();
    else if (Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect)
        fs->EndLoadFileBlock(Orn::tString<char>(""));
}

const char* const kLibFolders[] = {"Scripts/global/", "Scripts/datatables/autoload/"};

// Deepest table level copied when a postponed call keeps stack values.
constexpr int kQueueCopyDepth = 32;

int GetTableProtected(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

// Replaces the table on top with its field name (raw first; a metatable's __index through a
// protected call). Leaves nil when the value on top is not a table.
void Field(lua_State* L, const char* name, size_t length)
{
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushlstring(L, name, length);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1) && lua_getmetatable(L, -2)) {
        lua_pop(L, 2);  // metatable, nil
        lua_pushcfunction(L, GetTableProtected);
        lua_pushvalue(L, -2);
        lua_pushlstring(L, name, length);
        if (Orn::ProtectedCall(L, 2, 1, 0) != 0) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
    }
    lua_remove(L, -2);
}

// Message handler of script calls: hands the message to the script's "debugtrap" when there is
// one (its own errors are ignored) and returns the built-in traceback for the host's log.
int HostHandler(lua_State* L)
{
    lua_settop(L, 1);
    lua_pushliteral(L, "debugtrap");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    Orn::PushTracebackHandler(L);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

}  // namespace

cTvLua::cTvLua() = default;

cTvLua::~cTvLua()
{
    Term();
}

void cTvLua::SetNetworkClientTest(bool (*isClient)())
{
    s_IsNetworkClient = isClient;
}

void cTvLua::SetParallelTest(bool (*isParallel)())
{
    s_IsParallel = isParallel;
}

void cTvLua::SetLoadBlockHooks(int (*openCount)(), void (*closeOne)())
{
    s_OpenLoadBlocks = openCount;
    s_CloseLoadBlock = closeOne;
}

bool cTvLua::Init()
{
    return Init(LuaTV_Funcs);
}

bool cTvLua::Init(const LuaTV_Func* functions)
{
    Term();
    if (!m_Lua.InitState(Orn::cLua::LUALIB_GAME, false))
        return false;
    m_LuaState = std::make_unique<cLuaState>(m_Lua.GetState());
    m_Lua.DoString("PC=true");
    for (const LuaTV_Func* f = functions; f != nullptr && f->m_Func != nullptr; ++f)
        m_LuaState->Register(f->m_Name, f->m_Func, f->m_Silent);
    m_Lua.RunFundamentals();
    return true;
}

bool cTvLua::LoadLib()
{
    if (m_Lua.GetState() == nullptr)
        return false;
    bool ok = true;
    for (const char* folder : kLibFolders) {
        std::vector<std::string> files;
        if (Orn::cLua::GetFileSystem().ListFolder)
            Orn::cLua::GetFileSystem().ListFolder(folder, files);
        for (const std::string& file : files) {
            if (!m_Lua.DoFile(file.c_str(), false) && m_Lua.GetLastError()[0] != '\0')
                ok = false;
        }
    }
    return ok;
}

bool cTvLua::LoadStageScript(const char* name)
{
    if (m_Lua.GetState() == nullptr || name == nullptr)
        return false;
    return m_Lua.DoFile(name, false);
}

void cTvLua::Term()
{
    {
        Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
        m_Postponed.clear();
    }
    m_LuaState.reset();
    m_Lua.TermState();
}

int cTvLua::Call(const Orn::tString<char>* key, const Orn::tString<char>& function,
                 const tScriptParamArray* params, int first, int last)
{
    if (s_IsNetworkClient != nullptr && s_IsNetworkClient())
        return 0;
    if (!IsParallelNow())
        return CallSingle(key, function, params, first, last);
    sPostponed call;
    call.m_HasKey = key != nullptr;
    if (key != nullptr)
        call.m_Key = *key;
    call.m_Function = function;
    if (params != nullptr)
        call.m_Params = *params;
    lua_State* L = GetState();
    if (first != 0 && L != nullptr) {
        // The stack will have changed by the time the call is made: keep copies of the values.
        const int top = lua_gettop(L);
        int from = first < 0 ? top + first + 1 : first;
        int to = last < 0 ? top + last + 1 : (last == 0 ? top : last);
        from = from < 1 ? 1 : from;
        to = to > top ? top : to;
        for (int i = from; i <= to; ++i)
            call.m_Params.PushBack(cScriptParameters::Convert(L, i, 0, kQueueCopyDepth));
    }
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    m_Postponed.push_back(std::move(call));
    return 1;
}

int cTvLua::CallForced(const Orn::tString<char>& function, const tScriptParamArray* params,
                       const Orn::tString<char>* key)
{
    return CallSingle(key, function, params, 0, 0);
}

int cTvLua::CallSingle(const Orn::tString<char>* key, const Orn::tString<char>& function,
                       const tScriptParamArray* params, int first, int last,
                       cScriptParameters* results, int)
{
    lua_State* L = GetState();
    if (L == nullptr)
        return 0;
    const int top = lua_gettop(L);
    const int paramCount = params != nullptr ? params->Count() : 0;
    int from = 1;
    int to = 0;
    if (first != 0) {
        from = first < 0 ? top + first + 1 : first;
        to = last < 0 ? top + last + 1 : (last == 0 ? top : last);
        from = from < 1 ? 1 : from;
        to = to > top ? top : to;
    }
    const int extras = to >= from ? to - from + 1 : 0;
    if (!lua_checkstack(L, 8 + paramCount + extras)) {
        Orn::cLua::Log("CallSingle %s: Lua stack overflow", function.c_str());
        return 0;
    }
    lua_pushcfunction(L, HostHandler);
    const int handler = lua_gettop(L);

    // The function, by its dotted name from the globals.
    const char* name = function.c_str();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const char* part = name;;) {
        const char* dot = std::strchr(part, '.');
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - part) : std::strlen(part);
        Field(L, part, length);
        if (dot == nullptr)
            break;
        part = dot + 1;
    }
    if (!lua_isfunction(L, -1)) {
        Orn::cLua::Log("CallSingle: no script function %s", name);
        lua_settop(L, top);
        return 0;
    }

    int args = 0;
    if (key != nullptr) {
        lua_pushliteral(L, "thisTable");
        lua_rawget(L, LUA_GLOBALSINDEX);
        Field(L, key->c_str(), key->GetLength());
        ++args;
    }
    for (int i = 0; i < paramCount; ++i) {
        if ((*params)[i].Push(L) != 1)
            lua_pushnil(L);
        ++args;
    }
    for (int i = from; i <= to; ++i) {
        lua_pushvalue(L, i);
        ++args;
    }

    const int openBlocks = OpenLoadBlocks();
    const int status = Orn::ProtectedCall(L, args, results != nullptr ? LUA_MULTRET : 0, handler);
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        Orn::cLua::Log("Script error in %s: %s", name, msg != nullptr ? msg : "(no message)");
    } else if (results != nullptr && lua_gettop(L) > handler) {
        results->FillExact(L, handler + 1, lua_gettop(L), 4);
    }
    lua_settop(L, top);
    if (OpenLoadBlocks() > openBlocks)
        CloseLoadBlock();
    return status == 0 ? 1 : 0;
}

void cTvLua::MakePostponedCalls()
{
    while (true) {
        sPostponed call;
        {
            Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
            if (m_Postponed.empty())
                return;
            call = std::move(m_Postponed.front());
            m_Postponed.pop_front();
        }
        CallSingle(call.m_HasKey ? &call.m_Key : nullptr, call.m_Function, &call.m_Params, 0, 0);
    }
}

int cTvLua::GetPostponedCount() const
{
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    return static_cast<int>(m_Postponed.size());
}
