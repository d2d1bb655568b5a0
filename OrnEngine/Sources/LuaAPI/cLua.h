#pragma once
// Orn::cLua: the engine's wrapper of one Lua 5.1 state, and cLua::cVariable, the typed
// handle of one Lua value.
//
// Rules this wrapper holds to where callers' expectations differ:
// - Every call into Lua made by the wrapper is protected. Loading or running a chunk that
//   fails returns false and logs the message (with a traceback); nothing reaches the panic
//   handler, so a bad script never ends the process. `DoFile`, `DoSingleFile`, `DoString`
//   and `DoBuffer` all answer true on success and false on failure. A file that cannot be
//   opened or is empty is skipped without a message (`DoSingleFile` answers false);
//   `DoFile` answers true when at least one of its files ran and none failed.
// - Reading a field of a value that is not a table (nil, a number, a boolean, a string, an
//   empty slot) gives a nil variable and logs the misuse instead of raising a Lua error: a
//   Lua error unwinds with longjmp and would skip the destructors of the C++ frames between
//   the raise and the protected call. Tables with metatables are indexed through a
//   protected call, so an erroring `__index` reads as nil.
// - Precompiled (binary) chunks are refused wherever outside text runs: `DoBuffer` and every
//   path through it, and the `load`/`loadstring` of every state.
// - The libraries package, io and os are never opened, whatever the mask says, and the base
//   library's `dofile` and `loadfile` are removed: scripts reach files only through the
//   global `DoFile`, which reads the virtual file system and refuses paths that leave it.
// - `newproxy` is removed too: scripts cannot make userdata, so every finaliser is the host's.
//   A finaliser that raises during a collection the wrapper runs (after a failed call of a
//   capped state) is logged like any other script error; one raising inside a script's call
//   fails that call; closing the state runs the rest and never panics.
// - `TermState` closes a state the wrapper created and only unbinds a state it wraps.
// - `GetString()` of nil (and of every value that is neither a string nor a number) is null.
// - `DoBuffer` and `DoString` discard the values a chunk returns.
//
// A data-only state (`InitDataState`) is for text that comes from outside the game's own
// scripts (saves, presets, content packages): only base (without dofile, loadfile, load,
// loadstring, newproxy), table, string (without the pattern functions find, match, gmatch and
// gsub; rep refuses a result over the memory cap) and math; binary chunks refused; each outermost
// protected call is limited in VM instructions and the state in memory (a call that fails is
// followed by a full collection). A limit once hit stays hit until that call returns: the
// script's own pcall, xpcall or coroutines see the error again at their next instruction or
// allocation. No global `DoFile`, no fundamentals script. The prelude
// globals (PC, X360COMP, REGION) are set as in every state. Use: InitDataState(), then
// DoBuffer/DoString/DoFile (false on any error, message in GetLastError()), then read the
// globals through GetGlobalTable().
//
// Memory of every state created here comes from the engine's aligned fast allocator, through
// free lists of the state's own (cFastAllocLocalCache) that go back to it when the state closes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace Orn {

template <typename T>
class tString;
class cCriticalSection;
struct cVector2;
struct cVector3;
struct cColRGBAf;

// The panic handler of every state created here. It logs the message and returns, after which
// the Lua library ends the process; the wrapper's protected calls never let it run.
int lua_panic(lua_State* L);
// The global "DoFile" of script states: runs a script file (relative path) of the virtual file
// system and the same-named files of the content packages. Answers true when a file ran, false
// when none could be read or the path is refused; a load or run error of any of the files is
// raised to the calling script (once all have been tried), as Lua's own dofile raises it.
int lua_dofile(lua_State* L);

// How a state reaches files. The defaults read plain files below the working folder until the
// virtual file system is wired in with `cLua::SetFileSystem`.
struct sLuaFileSystem {
    // Reads a whole file; false when it cannot be opened.
    bool (*ReadFile)(const char* path, std::string& out) = nullptr;
    // Appends the names of the same-named files the content packages provide, in order.
    void (*GetContentFileNames)(const char* path, std::vector<std::string>& out) = nullptr;
    // Appends the script files (full names) of a folder, in a stable order.
    void (*ListFolder)(const char* folder, std::vector<std::string>& out) = nullptr;
};

// Limits of a data-only state.
struct sLuaDataLimits {
    uint32_t m_InstructionLimit = 10000000;  // VM instructions per outermost protected call
    size_t m_MemoryLimit = 64u << 20;        // bytes the state may hold
};

class cLua {
public:
    // Library bits of `InitState`, in the order base, package, table, io, os, string, math, debug.
    enum eLuaLib : int {
        LUALIB_BASE = 0x01,
        LUALIB_PACKAGE = 0x02,  // never opened
        LUALIB_TABLE = 0x04,
        LUALIB_IO = 0x08,  // never opened
        LUALIB_OS = 0x10,  // never opened
        LUALIB_STRING = 0x20,
        LUALIB_MATH = 0x40,
        LUALIB_DEBUG = 0x80,
        // The game's script state: base, table, string, math, debug.
        LUALIB_GAME = LUALIB_BASE | LUALIB_TABLE | LUALIB_STRING | LUALIB_MATH | LUALIB_DEBUG,
    };

    using sDataLimits = sLuaDataLimits;

    class cVariable;

    cLua();
    // Wraps an existing state without owning it; also sets its global "DoFile".
    explicit cLua(lua_State* L);
    ~cLua();
    cLua(const cLua&) = delete;
    cLua& operator=(const cLua&) = delete;

    // Creates and owns a new state with the libraries of the mask (base always), then runs the
    // prelude ("PC=true", "X360COMP=...", the region), sets "DoFile" and runs the fundamentals
    // script. A state held before is closed (owned) or released (bound) first.
    bool InitState(eLuaLib libs);
    // As above; without the fundamentals script when runFundamentals is false (the game's
    // host registers its functions first and runs it itself).
    bool InitState(eLuaLib libs, bool runFundamentals);
    bool InitState(int libs) { return InitState(static_cast<eLuaLib>(libs)); }
    // Binds the wrapper to an existing state without owning it.
    void InitState(lua_State* L);
    // Creates and owns a data-only state.
    bool InitDataState(const sDataLimits& limits = sDataLimits());
    // Closes an owned state; unbinds a bound one.
    void TermState();
    // Runs the preloaded fundamentals script "Scripts\fundamentals.lua".
    bool RunFundamentals();

    // Runs the file and then the same-named file of each content package; a file that cannot
    // be opened or is empty is skipped. decode: the preset scrambling is undone first.
    bool DoFile(const tString<char>& name, bool decode);
    bool DoFile(const char* name, bool decode = false);
    // Runs one file of the virtual file system.
    bool DoSingleFile(const tString<char>& name, bool decode);
    bool DoSingleFile(const char* name, bool decode = false);
    bool DoString(const tString<char>& text);
    bool DoString(const char* text);
    // Loads and runs a text chunk (chunk name: the given name, else the text).
    bool DoBuffer(const char* text, size_t length, const char* chunkName = nullptr);

    cVariable GetGlobalTable();
    // The argument window of the running C function: stack positions 1 to the current top.
    cVariable GetParamTable();
    int GetTop() const;

    lua_State* GetState() const { return m_State; }
    bool IsOwner() const { return m_Owner; }
    bool IsDataOnly() const;
    // The message of the last failed Do* call, empty after a success.
    const char* GetLastError() const { return m_LastError.c_str(); }

    // The lock of the state, obtained through the lock-function member.
    void SetLockFunction(cCriticalSection* (*lockFunction)()) { m_LockFunction = lockFunction; }
    cCriticalSection* GetLock() const { return m_LockFunction ? m_LockFunction() : nullptr; }

    // "nil", "bool", "lightuserdata", "number", "string", "table", "function", "userdata",
    // "thread", "none" (LUA_TNONE) and "unknown".
    static const char* TypeAsString(int luaType);

    // Process-wide settings of new states.
    static void SetFileSystem(const sLuaFileSystem& fileSystem);
    static const sLuaFileSystem& GetFileSystem();
    static void SetX360Compat(bool on);
    static void SetRegion(const char* region);  // null or "" sets no REGION
    // The preloaded fundamentals script; unset, it is read from "Scripts\fundamentals.lua".
    static void SetFundamentals(const char* text, size_t length);
    // Where errors are reported (default: standard error).
    static void SetLogFunction(void (*log)(const char* message));
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Undoes the preset scrambling: every byte up to and including the first 0x01 becomes a
    // space, every later byte has its 4-bit halves exchanged. Without a 0x01 every byte
    // becomes a space.
    static void DecodePreset(std::string& text);
    // True for a path that stays inside the virtual file system: relative, no "..", no drive,
    // no NUL.
    static bool IsSafePath(const char* path);

private:
    friend class cVariable;
    friend int lua_dofile(lua_State* L);
    static int ScriptDoFile(lua_State* L, char* message, size_t size);
    void ReportLastError(const char* prefix) const;
    bool RunProtected(int args, int results);
    bool LoadAndRun(const char* text, size_t length, const char* chunkName);
    void Register(cVariable* v);
    void Unregister(cVariable* v);
    void RemoveSlot(int index);
    bool CreateState(bool dataOnly, const sDataLimits& limits);
    void Release();

    lua_State* m_State = nullptr;
    bool m_Owner = false;
    cVariable* m_Variables = nullptr;  // live stack-slot variables, for index shifts
    cCriticalSection* (*m_LockFunction)() = nullptr;
    std::string m_LastError;
    bool m_ErrorsToCaller = false;  // errors go back to a calling script, unlogged
};

class cLua::cVariable {
public:
    enum eKind : uint8_t { KIND_INVALID, KIND_GLOBALS, KIND_STACK, KIND_PARAMS };

    cVariable() = default;
    // A copy of an owning variable pushes the value again and owns that slot.
    cVariable(const cVariable& other);
    cVariable(cVariable&& other) noexcept;
    cVariable& operator=(const cVariable& other);
    cVariable& operator=(cVariable&& other) noexcept;
    ~cVariable();

    // A field of the table (or a global, on the globals and the argument window); always a
    // new variable that owns its slot, nil when absent or when this is not a table.
    cVariable GetVariable(const char* key) const;
    cVariable GetVariable(const tString<char>& key) const;
    // On the argument window, argument i (from 0) without pushing; on a table, the entry of
    // the integer key i itself.
    cVariable GetVariable(int key) const;
    // On a table, the entry of the number key (any number: 1.5, 1e10); invalid elsewhere.
    cVariable GetVariableByNumber(double key) const;
    cVariable operator[](int key) const { return GetVariable(key); }
    cVariable operator[](const char* key) const { return GetVariable(key); }
    cVariable operator[](const tString<char>& key) const { return GetVariable(key); }
    // Follows a dotted path; each part is a string key, or, when that gives nil and the part
    // reads as an integer, an integer key. found: whether the path led to a non-nil value.
    cVariable GetVariablePath(const tString<char>& path, bool& found) const;
    cVariable GetVariablePath(const char* path, bool& found) const;
    // The value at a dotted path as text, "invalid" when the path leads nowhere.
    tString<char> ToStringPath(const tString<char>& path) const;

    // Typed reads; the conversion table heads cLuaVariable.cpp.
    float GetFloat() const;
    float GetFloat(float def) const;
    int GetInt() const;
    int GetInt(int def) const;
    bool GetBool() const;
    bool GetBool(bool def) const;
    const char* GetString() const;
    tString<char> GetString(const char* def) const;
    void* GetPtr() const;
    const void* GetFunction() const;
    // Elements 1, 2 (and 3) of a table through GetFloat(); zeros for a value that is not a
    // table. With a default: the default for a value that is not a table, and each missing
    // or non-number element takes the default's component.
    cVector2 GetVector2() const;
    cVector2 GetVector2(const cVector2& def) const;
    cVector3 GetVector3() const;
    cVector3 GetVector3(const cVector3& def) const;
    // Elements 1 to 4 (red, green, blue, alpha) cut toward zero, low 8 bits of each, packed as
    // (alpha << 24) | (red << 16) | (green << 8) | blue.
    uint32_t GetColARGB() const;
    // Elements 1 to 4 as red, green, blue, alpha (0 when missing). With a default: the
    // default when the value is not a table or has a fifth element.
    cColRGBAf GetColRGBAf() const;
    cColRGBAf GetColRGBAf(const cColRGBAf& def) const;

    // Lua type number (LUA_TNIL 0 ... LUA_TTHREAD 8), -1 for an empty variable.
    int GetType() const;
    const char* GetTypeString() const { return TypeAsString(GetType()); }
    bool Valid() const { return m_Kind != KIND_INVALID && m_Lua != nullptr; }
    bool IsNil() const;
    bool IsBool() const;
    bool IsInt() const;
    bool IsFloat() const;
    bool IsString() const;
    bool IsString(const char* text) const;
    bool IsPtr() const;
    bool IsFunction() const;
    bool IsTable() const;

    // Table walk in the interpreter's order (no order is promised).
    void Begin(cVariable& key, cVariable& value) const;
    void Next(cVariable& key, cVariable& value) const;
    bool End(const cVariable& key) const { return !key.Valid(); }

    // Argument window: the argument count, and the values pushed above the arguments since.
    int Size() const;
    int OutSize() const;

    // Pushes of one value on top of the stack (results of a script function).
    void Push() const;
    void PushFloat(float f) const;
    void PushInt(int i) const;
    void PushBool(bool b) const;
    void PushNil() const;
    void PushString(const char* s) const;
    void PushString(const tString<char>& s) const;
    // A new empty table that stays on the stack; the variable does not own it.
    cVariable PushTable() const;

    // Keyed stores into this table; nothing stays on the stack.
    void PushFloat(int key, float f) const;
    void PushFloat(const tString<char>& key, float f) const;
    void PushFloat(const char* key, float f) const;
    void PushInt(int key, int i) const;
    void PushInt(const tString<char>& key, int i) const;
    void PushInt(const char* key, int i) const;
    void PushBool(int key, bool b) const;
    void PushBool(const tString<char>& key, bool b) const;
    void PushBool(const char* key, bool b) const;
    void PushString(int key, const char* s) const;
    void PushString(const tString<char>& key, const char* s) const;
    void PushString(const tString<char>& key, const tString<char>& s) const;
    void PushString(const char* key, const char* s) const;
    void PushNil(int key) const;
    void PushNil(const tString<char>& key) const;
    void PushNil(const char* key) const;
    void PushPtr(int key, void* p) const;
    void PushPtr(const tString<char>& key, void* p) const;
    void PushPtr(const char* key, void* p) const;
    void PushVariable(int key, const cVariable& v) const;
    void PushVariable(const tString<char>& key, const cVariable& v) const;
    void PushVariable(const char* key, const cVariable& v) const;
    // A new empty table stored under the key (replacing what was there); the returned
    // variable owns a slot holding it.
    cVariable PushTable(int key) const;
    cVariable PushTable(const tString<char>& key) const;
    cVariable PushTable(const char* key) const;

    cLua* GetLua() const { return m_Lua; }
    eKind GetKind() const { return m_Kind; }
    // The stack index (or pseudo-index) of the value; 0 for an empty variable.
    int GetIndex() const;

private:
    friend class cLua;
    lua_State* L() const;
    void Bind(cLua* lua, eKind kind, int index, bool owner);
    void BindTop(cLua* lua);  // owns the slot on top of the stack
    void Release();
    bool Readable() const;  // a value exists at the index
    bool Indexable() const;
    bool Step(cVariable& key, cVariable& value) const;
    template <typename PushValue>
    void StoreField(bool intKey, int ikey, const char* skey, PushValue pushValue) const;

    cLua* m_Lua = nullptr;
    eKind m_Kind = KIND_INVALID;
    bool m_Owner = false;
    bool m_KeyWasNumber = false;  // an iteration key that GetString may have turned to text
    int m_Index = 0;
    int m_Count = 0;  // argument count of the window
    double m_KeyNumber = 0;
    cVariable* m_Prev = nullptr;
    cVariable* m_NextVar = nullptr;
};

}  // namespace Orn
