#include "LuaAPI/cLua.h"

#include "LuaAPI/LuaStateInfo.h"
#include "LuaAPI/cLuaPrecache.h"
#include "System/OrnString.h"
#include "System/cFastAllocManager.h"
#include "System/FileSystemText.h"
#include "System/cFileSystem.h"
#include "System/OrnStringUtil.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace Orn {

namespace {

// ---- process-wide settings ----------------------------------------------------------------

std::string ToHostPath(const char* path)
{
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// The defaults read through the virtual file system when it exists; tools and tests that run
// without one read plain files below the working folder.
bool DefaultReadFile(const char* path, std::string& out)
{
    if (cFileSystem::s_InstanceDirect != nullptr)
        return ReadFileSystemText(path, out);
    std::ifstream in(ToHostPath(path), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

void DefaultContentFileNames(const char* path, std::vector<std::string>& out)
{
    cFileSystem* fs = cFileSystem::s_InstanceDirect;
    if (fs == nullptr)
        return;
    cStringArray names;
    fs->GetContentFileNames(tString<char>(path), names);
    for (const tString<char>& name : names)
        out.emplace_back(name.c_str());
}

void DefaultListFolder(const char* folder, std::vector<std::string>& out)
{
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\')
        prefix += '/';
    std::vector<std::string> names;
    if (cFileSystem* fs = cFileSystem::s_InstanceDirect) {
        const cFileSystem::cFindResult found = fs->FindFiles(tString<char>(folder), tString<char>(".lua"), false);
        std::string uniformPrefix = ToHostPath(prefix.c_str());
        std::transform(uniformPrefix.begin(), uniformPrefix.end(), uniformPrefix.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const tString<char>& name : found) {
            std::string uniform = ToHostPath(name.c_str());
            std::transform(uniform.begin(), uniform.end(), uniform.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // Names may come with or without the folder in front.
            names.push_back(uniform.compare(0, uniformPrefix.size(), uniformPrefix) == 0
                                ? std::string(name.c_str())
                                : prefix + name.c_str());
        }
        std::sort(names.begin(), names.end());
        out.insert(out.end(), names.begin(), names.end());
        return;
    }
    std::error_code ec;
    const std::string base = ToHostPath(folder);
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".lua")
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        out.push_back(prefix + n);
}

sLuaFileSystem g_FileSystem = {DefaultReadFile, DefaultContentFileNames, DefaultListFolder};
bool g_X360Compat = false;
std::string g_Region;
std::mutex g_FundamentalsLock;
bool g_HaveFundamentals = false;
std::string g_Fundamentals;
void (*g_Log)(const char*) = nullptr;

const char kFundamentalsName[] = "Scripts\\fundamentals.lua";

// ---- memory ---------------------------------------------------------------------------------

// Every block comes from the aligned fast allocator, through the state's own free lists: Lua
// makes and drops small blocks all the time, and the state needs no lock to reuse its own. A
// resize moves the data only when the block's size class changes. The cap of a data-only state
// applies while one of the wrapper's protected calls runs, where the interpreter turns a
// refused block into a catchable memory error; outside them the interpreter would have to
// panic, so the cap is not applied there. Once the cap has refused a block, or the instruction
// limit has been hit, every growth is refused until the outermost call returns, so that a
// script that catches the error cannot go on.
void* StateAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    sLuaStateInfo* info = static_cast<sLuaStateInfo*>(ud);
    if (nsize == 0) {
        if (ptr != nullptr) {
            info->m_Blocks.Deallocate(ptr, osize);
            info->m_Used -= osize;
        }
        return nullptr;
    }
    if (nsize > UINT32_MAX)
        return nullptr;
    if (info->m_ProtectDepth > 0 && nsize > osize) {
        if (info->m_MemoryLimitHit || info->m_InstructionLimitHit)
            return nullptr;
        if (info->m_MemoryLimit != 0 && info->m_Used - osize + nsize > info->m_MemoryLimit) {
            info->m_MemoryLimitHit = true;
            return nullptr;
        }
    }
    void* block = ptr != nullptr ? info->m_Blocks.Reallocate(ptr, osize, nsize) : info->m_Blocks.Allocate(nsize);
    if (block == nullptr)
        return nullptr;
    info->m_Used = info->m_Used - (ptr != nullptr ? osize : 0) + nsize;
    return block;
}

// ---- error handling -------------------------------------------------------------------------

// Message handler of every protected call: the message followed by a stack traceback, built
// from the C API alone (the debug library may be absent). Uses no C++ object with a
// destructor: a memory error while pushing unwinds through here.
int BuiltinTraceback(lua_State* L)
{
    char text[4096];
    size_t used = 0;
    auto add = [&](const char* format, auto... args) {
        if (used < sizeof(text)) {
            const int n = std::snprintf(text + used, sizeof(text) - used, format, args...);
            if (n > 0)
                used = std::min(sizeof(text) - 1, used + static_cast<size_t>(n));
        }
    };
    const char* msg = lua_tostring(L, 1);
    if (msg != nullptr)
        add("%s", msg);
    else
        add("(error object is a %s value)", lua_typename(L, lua_type(L, 1)));
    add("\nstack traceback:");
    lua_Debug ar;
    for (int level = 1; level < 24 && lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sln", &ar))
            break;
        add("\n\t%s:", ar.short_src);
        if (ar.currentline > 0)
            add("%d:", ar.currentline);
        if (ar.name != nullptr)
            add(" in function '%s'", ar.name);
        else if (*ar.what == 'm')
            add(" in main chunk");
        else
            add(" in function <%s:%d>", ar.short_src, ar.linedefined);
    }
    lua_pushlstring(L, text, used);
    return 1;
}

// Message handler of calls whose error goes back to a calling script: a non-string error
// object becomes a message naming its type.
int PassMessage(lua_State* L)
{
    if (lua_isstring(L, 1))
        return 1;
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    return 1;
}

void CountHook(lua_State* L, lua_Debug* ar)
{
    sLuaStateInfo* info = GetStateInfo(L);
    if (info == nullptr || info->m_InstructionLimit == 0 || info->m_ProtectDepth == 0)
        return;
    if (!info->m_InstructionLimitHit) {
        const int step = lua_gethookcount(L);
        info->m_Instructions += static_cast<uint32_t>(step);
        if (step != sLuaStateInfo::kHookStep)  // a thread left raising by an earlier call
            lua_sethook(L, CountHook, LUA_MASKCOUNT, sLuaStateInfo::kHookStep);
        if (info->m_Instructions <= info->m_InstructionLimit)
            return;
        info->m_InstructionLimitHit = true;
        if (lua_getinfo(L, "Sl", ar) && ar->currentline > 0)
            std::snprintf(info->m_LimitMessage, sizeof(info->m_LimitMessage), "%s:%d: instruction limit exceeded",
                          ar->short_src, ar->currentline);
        else
            std::snprintf(info->m_LimitMessage, sizeof(info->m_LimitMessage), "instruction limit exceeded");
    }
    // From now on this thread (and the main one, should a coroutine have hit the limit) raises
    // at its very next instruction: a pcall that catches the error only moves it out by one
    // frame, whatever the script does, until it reaches the host's call.
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    if (info->m_MainThread != nullptr && info->m_MainThread != L)
        lua_sethook(info->m_MainThread, CountHook, LUA_MASKCOUNT, 1);
    // Raised as a memory error (the allocator refuses every block now): the interpreter calls
    // no message handler for one. An xpcall handler called for an error raised here would run
    // with hooks off, out of the limit's reach.
    lua_createtable(L, 0, 0);
    luaL_error(L, "%s", info->m_LimitMessage);
}

// ---- safe replacements of base functions ----------------------------------------------------

struct sLoadReader {
    int m_Function;
    bool m_First;
    bool m_Binary;
};

// Reader of `load`: calls the piece function and refuses a chunk whose first byte starts a
// precompiled chunk.
const char* LoadPieceReader(lua_State* L, void* ud, size_t* size)
{
    sLoadReader* r = static_cast<sLoadReader*>(ud);
    *size = 0;
    if (r->m_Binary)
        return nullptr;
    lua_pushvalue(L, r->m_Function);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, r->m_Function + 1);  // keep the piece alive in the reserved slot
    const char* piece = lua_tolstring(L, r->m_Function + 1, size);
    if (r->m_First && *size > 0) {
        r->m_First = false;
        if (piece[0] == LUA_SIGNATURE[0]) {
            r->m_Binary = true;
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

int SafeLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 2);
    lua_pushnil(L);  // slot 3 keeps the current piece
    sLoadReader reader = {1, true, false};
    const int status = lua_load(L, LoadPieceReader, &reader, name);
    if (reader.m_Binary) {
        lua_pushnil(L);
        lua_pushliteral(L, "binary chunks refused");
        return 2;
    }
    if (status != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int SafeLoadString(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* name = luaL_optstring(L, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushnil(L);
        lua_pushliteral(L, "binary chunks refused");
        return 2;
    }
    if (luaL_loadbuffer(L, text, length, name) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// string.rep of data-only states: a result over the state's memory cap is refused before any
// work is done, and an empty text gives "" without looping over the count in C, where no hook
// fires. The library's own rep (upvalue 1) makes the result.
int DataStringRep(lua_State* L)
{
    size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const lua_Number count = luaL_checknumber(L, 2);
    if (length == 0 || !(count >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    // The library's rep takes an int count; no state may make a longer text than that either.
    const sLuaStateInfo* info = GetStateInfo(L);
    const size_t limit = info != nullptr && info->m_MemoryLimit != 0 ? info->m_MemoryLimit : size_t{INT32_MAX};
    const lua_Number cap = static_cast<lua_Number>(std::min(limit, size_t{INT32_MAX}));
    const lua_Number bytes = count * static_cast<lua_Number>(length);
    if (bytes > cap)
        return luaL_error(L, "string.rep: a result of %.0f bytes is over the memory cap", bytes);
    lua_settop(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(count));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// Data files need no patterns: matching runs inside one C call, out of the instruction hook's
// reach, and a long pattern recurses deep enough to overflow the C stack.
void TrimDataStringLibrary(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, DataStringRep, 1);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
}

// Opens the libraries of the mask and trims the base library. Runs inside lua_cpcall.
int OpenLibraries(lua_State* L)
{
    const int mask = *static_cast<const int*>(lua_touserdata(L, 1));
    const bool dataOnly = (mask & 0x10000) != 0;
    struct sLib {
        int m_Bit;
        lua_CFunction m_Open;
        const char* m_Name;
    };
    const sLib libs[] = {
        {cLua::LUALIB_BASE, luaopen_base, ""},
        {cLua::LUALIB_TABLE, luaopen_table, LUA_TABLIBNAME},
        {cLua::LUALIB_STRING, luaopen_string, LUA_STRLIBNAME},
        {cLua::LUALIB_MATH, luaopen_math, LUA_MATHLIBNAME},
        {cLua::LUALIB_DEBUG, luaopen_debug, LUA_DBLIBNAME},
    };
    for (const sLib& lib : libs) {
        if (lib.m_Bit != cLua::LUALIB_BASE && (mask & lib.m_Bit) == 0)
            continue;
        lua_pushcfunction(L, lib.m_Open);
        lua_pushstring(L, lib.m_Name);
        lua_call(L, 1, 0);
    }
    // newproxy is the only way a script makes a userdata, and so a finaliser of its own, which
    // would run during whatever allocation steps the collector, the host's own included.
    const char* removed[] = {"dofile", "loadfile", "newproxy", "load", "loadstring"};
    for (int i = 0; i < (dataOnly ? 5 : 3); ++i) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, removed[i]);
    }
    if (dataOnly)
        TrimDataStringLibrary(L);
    if (!dataOnly) {
        lua_pushcfunction(L, SafeLoad);
        lua_setfield(L, LUA_GLOBALSINDEX, "load");
        lua_pushcfunction(L, SafeLoadString);
        lua_setfield(L, LUA_GLOBALSINDEX, "loadstring");
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_GLOBALSINDEX, "PC");
    lua_pushboolean(L, g_X360Compat ? 1 : 0);
    lua_setfield(L, LUA_GLOBALSINDEX, "X360COMP");
    if (!g_Region.empty()) {
        lua_pushlstring(L, g_Region.data(), g_Region.size());
        lua_setfield(L, LUA_GLOBALSINDEX, "REGION");
    }
    if (!dataOnly) {
        lua_pushcfunction(L, lua_dofile);
        lua_setfield(L, LUA_GLOBALSINDEX, "DoFile");
    }
    return 0;
}

int CollectGarbage(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// A full collection of the host's: a finaliser that raises is reported like any other script
// error. Each failure has used up its finaliser, so a few rounds finish the collection.
void CollectProtected(lua_State* L)
{
    for (int round = 0; round < 4; ++round) {
        if (lua_cpcall(L, CollectGarbage, nullptr) == 0)
            return;
        const char* msg = lua_tostring(L, -1);
        cLua::Log("Lua error during collection: %s", msg != nullptr ? msg : "(error object is not a string)");
        lua_pop(L, 1);
    }
}

}  // namespace

// ---- state info -------------------------------------------------------------------------------

sLuaStateInfo* GetStateInfo(lua_State* L)
{
    if (L == nullptr)
        return nullptr;
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) != StateAlloc)
        return nullptr;
    return static_cast<sLuaStateInfo*>(ud);
}

namespace {

void EnterProtected(sLuaStateInfo* info)
{
    if (info != nullptr && info->m_ProtectDepth++ == 0)
        info->m_Instructions = 0;
}

void LeaveProtected(sLuaStateInfo* info)
{
    if (info != nullptr && --info->m_ProtectDepth == 0) {
        info->m_InstructionLimitHit = false;
        info->m_MemoryLimitHit = false;
    }
}

}  // namespace

int ProtectedCall(lua_State* L, int args, int results, int handler)
{
    sLuaStateInfo* info = GetStateInfo(L);
    EnterProtected(info);
    const int status = lua_pcall(L, args, results, handler);
    const bool limitHit = info != nullptr && info->m_InstructionLimitHit;
    LeaveProtected(info);
    // The limit surfaced as a memory error; the host's own call reports what really happened.
    if (status != 0 && limitHit && info->m_ProtectDepth == 0) {
        lua_pop(L, 1);
        lua_pushstring(L, info->m_LimitMessage);
    }
    return status;
}

int PushTracebackHandler(lua_State* L)
{
    lua_pushcfunction(L, BuiltinTraceback);
    return lua_gettop(L);
}

// ---- free functions -------------------------------------------------------------------------

int lua_panic(lua_State* L)
{
    const char* msg = lua_tostring(L, -1);
    cLua::Log("Lua panic: %s", msg != nullptr ? msg : "(no message)");
    return 0;
}

// Every C++ object of the script-visible DoFile lives in this body and is gone before the
// wrapper raises (a Lua error jumps past destructors). 1: a file ran; 0: none could be read or
// the path was refused; -1: a file failed, the message copied out.
int cLua::ScriptDoFile(lua_State* L, char* message, size_t size)
{
    size_t length = 0;
    const char* path = lua_tolstring(L, 1, &length);
    if (path == nullptr || std::strlen(path) != length || !IsSafePath(path)) {
        Log("DoFile failed: bad path %s", path != nullptr ? path : "(none)");
        return 0;
    }
    const bool decode = lua_toboolean(L, 2) != 0;
    const std::string name(path);
    cLua wrapper(L);
    wrapper.m_ErrorsToCaller = true;
    if (wrapper.DoFile(name.c_str(), decode))
        return 1;
    if (wrapper.m_LastError.empty())
        return 0;
    std::snprintf(message, size, "%s", wrapper.m_LastError.c_str());
    return -1;
}

int lua_dofile(lua_State* L)
{
    char message[2048];
    const int result = cLua::ScriptDoFile(L, message, sizeof(message));
    if (result < 0) {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    lua_pushboolean(L, result);
    return 1;
}

// ---- cLua -----------------------------------------------------------------------------------

cLua::cLua() = default;

cLua::cLua(lua_State* L) : m_State(L)
{
    if (L == nullptr)
        return;
    const sLuaStateInfo* info = GetStateInfo(L);
    if (info != nullptr && info->m_DataOnly)
        return;
    if (!lua_checkstack(L, 2))
        return;
    lua_pushliteral(L, "DoFile");
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool set = lua_tocfunction(L, -1) == lua_dofile;
    lua_pop(L, 1);
    if (!set) {
        lua_pushliteral(L, "DoFile");
        lua_pushcfunction(L, lua_dofile);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

cLua::~cLua()
{
    Release();
}

void cLua::Release()
{
    // Variables outliving the state become empty.
    while (m_Variables != nullptr) {
        cVariable* v = m_Variables;
        m_Variables = v->m_NextVar;
        v->m_Lua = nullptr;
        v->m_Kind = cVariable::KIND_INVALID;
        v->m_Owner = false;
        v->m_Prev = v->m_NextVar = nullptr;
    }
    if (m_State != nullptr && m_Owner) {
        sLuaStateInfo* info = GetStateInfo(m_State);
        lua_close(m_State);
        delete info;
    }
    m_State = nullptr;
    m_Owner = false;
}

bool cLua::CreateState(bool dataOnly, const sDataLimits& limits)
{
    Release();
    sLuaStateInfo* info = new sLuaStateInfo();
    info->m_DataOnly = dataOnly;
    if (dataOnly) {
        info->m_InstructionLimit = limits.m_InstructionLimit;
        info->m_MemoryLimit = limits.m_MemoryLimit;
    }
    lua_State* L = lua_newstate(StateAlloc, info);
    if (L == nullptr) {
        delete info;
        m_LastError = "cannot create a Lua state";
        Log("%s", m_LastError.c_str());
        return false;
    }
    lua_atpanic(L, lua_panic);
    info->m_MainThread = L;
    m_State = L;
    m_Owner = true;
    if (dataOnly && info->m_InstructionLimit != 0)
        lua_sethook(L, CountHook, LUA_MASKCOUNT, sLuaStateInfo::kHookStep);
    return true;
}

bool cLua::InitState(eLuaLib libs)
{
    return InitState(libs, true);
}

bool cLua::InitState(eLuaLib libs, bool runFundamentals)
{
    if (!CreateState(false, sDataLimits()))
        return false;
    int mask = static_cast<int>(libs) & 0xFF;
    if (lua_cpcall(m_State, OpenLibraries, &mask) != 0) {
        m_LastError = lua_tostring(m_State, -1) ? lua_tostring(m_State, -1) : "library error";
        Log("InitState failed: %s", m_LastError.c_str());
        lua_pop(m_State, 1);
        Release();
        return false;
    }
    if (runFundamentals)
        RunFundamentals();
    return true;
}

void cLua::InitState(lua_State* L)
{
    Release();
    m_State = L;
    m_Owner = false;
}

bool cLua::InitDataState(const sDataLimits& limits)
{
    if (!CreateState(true, limits))
        return false;
    int mask = LUALIB_BASE | LUALIB_TABLE | LUALIB_STRING | LUALIB_MATH | 0x10000;
    sLuaStateInfo* info = GetStateInfo(m_State);
    EnterProtected(info);
    const int status = lua_cpcall(m_State, OpenLibraries, &mask);
    LeaveProtected(info);
    if (status != 0) {
        Log("InitDataState failed");
        Release();
        return false;
    }
    return true;
}

void cLua::TermState()
{
    Release();
}

bool cLua::IsDataOnly() const
{
    const sLuaStateInfo* info = GetStateInfo(m_State);
    return info != nullptr && info->m_DataOnly;
}

bool cLua::RunFundamentals()
{
    if (m_State == nullptr)
        return false;
    std::string text;
    {
        // States are made on several threads (data-table loaders); the buffer is read once.
        std::lock_guard<std::mutex> lock(g_FundamentalsLock);
        if (!g_HaveFundamentals) {
            if (!g_FileSystem.ReadFile || !g_FileSystem.ReadFile(kFundamentalsName, g_Fundamentals))
                return false;
            g_HaveFundamentals = true;
        }
        text = g_Fundamentals;
    }
    const std::string chunk = std::string("@") + kFundamentalsName;
    return DoBuffer(text.data(), text.size(), chunk.c_str());
}

bool cLua::RunProtected(int args, int results)
{
    lua_State* L = m_State;
    const int function = lua_gettop(L) - args;
    // An error going back to a calling script is raised again as a bare message, as Lua's
    // own dofile gives it; the traceback is added where it is finally reported.
    lua_pushcfunction(L, m_ErrorsToCaller ? PassMessage : BuiltinTraceback);
    lua_insert(L, function);
    const int status = ProtectedCall(L, args, results, function);
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        m_LastError = msg != nullptr ? msg : "(error object is not a string)";
        ReportLastError("Lua error: ");
        lua_settop(L, function - 1);
        // A capped state frees what the failed call left behind at once, so that the cap
        // does not fail the next call too.
        const sLuaStateInfo* info = GetStateInfo(L);
        if (info != nullptr && info->m_MemoryLimit != 0)
            CollectProtected(L);
        return false;
    }
    lua_remove(L, function);
    return true;
}

void cLua::ReportLastError(const char* prefix) const
{
    if (!m_ErrorsToCaller)
        Log("%s%s", prefix, m_LastError.c_str());
}

bool cLua::LoadAndRun(const char* text, size_t length, const char* chunkName)
{
    lua_State* L = m_State;
    if (L == nullptr) {
        m_LastError = "no Lua state";
        return false;
    }
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        m_LastError = std::string(chunkName) + ": binary chunks refused";
        ReportLastError("");
        return false;
    }
    if (!lua_checkstack(L, 3)) {
        m_LastError = "Lua stack overflow";
        ReportLastError("");
        return false;
    }
    const int top = lua_gettop(L);
    sLuaStateInfo* info = GetStateInfo(L);
    EnterProtected(info);
    const int status = luaL_loadbuffer(L, text, length, chunkName);
    LeaveProtected(info);
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        m_LastError = msg != nullptr ? msg : "load error";
        ReportLastError("Lua error: ");
        lua_settop(L, top);
        return false;
    }
    const bool ok = RunProtected(0, 0);
    lua_settop(L, top);
    if (ok)
        m_LastError.clear();
    return ok;
}

bool cLua::DoBuffer(const char* text, size_t length, const char* chunkName)
{
    if (text == nullptr) {
        m_LastError = "no text";
        return false;
    }
    const std::string name = chunkName != nullptr ? std::string(chunkName) : std::string(text, length);
    return LoadAndRun(text, length, name.c_str());
}

bool cLua::DoString(const char* text)
{
    if (text == nullptr) {
        m_LastError = "no text";
        return false;
    }
    return DoBuffer(text, std::strlen(text), text);
}

bool cLua::DoSingleFile(const char* name, bool decode)
{
    if (m_State == nullptr || name == nullptr)
        return false;
    if (!IsSafePath(name)) {
        m_LastError = std::string("refused path ") + name;
        Log("%s", m_LastError.c_str());
        return false;
    }
    std::string text;
    if (!cLuaPrecache::Find(name, text) &&
        (!g_FileSystem.ReadFile || !g_FileSystem.ReadFile(name, text)))
        return false;
    if (text.empty())
        return false;
    if (decode)
        DecodePreset(text);
    const std::string chunk = std::string("@") + name;
    return LoadAndRun(text.data(), text.size(), chunk.c_str());
}

bool cLua::DoFile(const char* name, bool decode)
{
    if (name == nullptr)
        return false;
    bool ran = false;
    bool failed = false;
    auto runOne = [&](const char* path) {
        if (DoSingleFile(path, decode))
            ran = true;
        else if (!m_LastError.empty())
            failed = true;
    };
    m_LastError.clear();
    runOne(name);
    std::string firstError = m_LastError;
    std::vector<std::string> content;
    if (g_FileSystem.GetContentFileNames && IsSafePath(name))
        g_FileSystem.GetContentFileNames(name, content);
    for (const std::string& path : content) {
        m_LastError.clear();
        runOne(path.c_str());
        if (firstError.empty())
            firstError = m_LastError;
    }
    m_LastError = failed ? firstError : std::string();
    return ran && !failed;
}

bool cLua::DoString(const tString<char>& text)
{
    return DoString(text.c_str());
}

bool cLua::DoSingleFile(const tString<char>& name, bool decode)
{
    return DoSingleFile(name.c_str(), decode);
}

bool cLua::DoFile(const tString<char>& name, bool decode)
{
    return DoFile(name.c_str(), decode);
}

cLua::cVariable cLua::GetGlobalTable()
{
    cVariable v;
    if (m_State != nullptr)
        v.Bind(this, cVariable::KIND_GLOBALS, LUA_GLOBALSINDEX, false);
    return v;
}

cLua::cVariable cLua::GetParamTable()
{
    cVariable v;
    if (m_State != nullptr) {
        v.Bind(this, cVariable::KIND_PARAMS, 1, false);
        v.m_Count = lua_gettop(m_State);
    }
    return v;
}

int cLua::GetTop() const
{
    return m_State != nullptr ? lua_gettop(m_State) : 0;
}

void cLua::Register(cVariable* v)
{
    v->m_Prev = nullptr;
    v->m_NextVar = m_Variables;
    if (m_Variables != nullptr)
        m_Variables->m_Prev = v;
    m_Variables = v;
}

void cLua::Unregister(cVariable* v)
{
    if (v->m_Prev != nullptr)
        v->m_Prev->m_NextVar = v->m_NextVar;
    else if (m_Variables == v)
        m_Variables = v->m_NextVar;
    if (v->m_NextVar != nullptr)
        v->m_NextVar->m_Prev = v->m_Prev;
    v->m_Prev = v->m_NextVar = nullptr;
}

void cLua::RemoveSlot(int index)
{
    const int top = lua_gettop(m_State);
    if (index < 1 || index > top)
        return;
    if (index == top)
        lua_pop(m_State, 1);
    else
        lua_remove(m_State, index);
    for (cVariable* v = m_Variables; v != nullptr; v = v->m_NextVar) {
        if (v->m_Kind == cVariable::KIND_STACK && v->m_Index > index)
            --v->m_Index;
    }
}

const char* cLua::TypeAsString(int luaType)
{
    switch (luaType) {
    case LUA_TNONE: return "none";
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return "bool";
    case LUA_TLIGHTUSERDATA: return "lightuserdata";
    case LUA_TNUMBER: return "number";
    case LUA_TSTRING: return "string";
    case LUA_TTABLE: return "table";
    case LUA_TFUNCTION: return "function";
    case LUA_TUSERDATA: return "userdata";
    case LUA_TTHREAD: return "thread";
    default: return "unknown";
    }
}

void cLua::SetFileSystem(const sLuaFileSystem& fileSystem)
{
    g_FileSystem = fileSystem;
    if (!g_FileSystem.ReadFile)
        g_FileSystem.ReadFile = DefaultReadFile;
    if (!g_FileSystem.GetContentFileNames)
        g_FileSystem.GetContentFileNames = DefaultContentFileNames;
    if (!g_FileSystem.ListFolder)
        g_FileSystem.ListFolder = DefaultListFolder;
}

const sLuaFileSystem& cLua::GetFileSystem()
{
    return g_FileSystem;
}

void cLua::SetX360Compat(bool on)
{
    g_X360Compat = on;
}

void cLua::SetRegion(const char* region)
{
    g_Region = region != nullptr ? region : "";
}

void cLua::SetFundamentals(const char* text, size_t length)
{
    std::lock_guard<std::mutex> lock(g_FundamentalsLock);
    if (text == nullptr) {
        g_Fundamentals.clear();
        g_HaveFundamentals = false;
        return;
    }
    g_Fundamentals.assign(text, length);
    g_HaveFundamentals = true;
}

void cLua::SetLogFunction(void (*log)(const char*))
{
    g_Log = log;
}

void cLua::Log(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (g_Log != nullptr)
        g_Log(text);
    else
        std::fprintf(stderr, "%s\n", text);
}

void cLua::DecodePreset(std::string& text)
{
    size_t i = 0;
    bool marker = false;
    for (; i < text.size(); ++i) {
        const bool isMarker = text[i] == '\x01';
        text[i] = ' ';
        if (isMarker) {
            marker = true;
            ++i;
            break;
        }
    }
    if (!marker)
        return;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        text[i] = static_cast<char>(((c & 0x0F) << 4) | (c >> 4));
    }
}

bool cLua::IsSafePath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return false;
    if (std::strchr(path, ':') != nullptr)
        return false;
    const char* part = path;
    while (true) {
        const char* end = part;
        while (*end != '\0' && *end != '/' && *end != '\\')
            ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (*end == '\0')
            break;
        part = end + 1;
    }
    return true;
}

}  // namespace Orn
