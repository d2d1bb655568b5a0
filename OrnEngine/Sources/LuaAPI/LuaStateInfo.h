#pragma once
// What the wrapper keeps for each state it creates, reached through the state's allocator
// user value, so that every wrapper of the state (owning or not) finds it.
#include "System/cFastAllocLocalCache.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace Orn {

struct sLuaStateInfo {
    // The count hook of a data-only state runs every this many VM instructions.
    static constexpr int kHookStep = 1000;

    size_t m_Used = 0;          // bytes the state holds (as the interpreter counts them)
    // Every block of the state; freed blocks are kept for the state's next requests and go
    // back to the shared manager when the state is gone.
    cFastAllocLocalCache m_Blocks;
    size_t m_MemoryLimit = 0;   // 0: none
    int m_ProtectDepth = 0;     // protected calls of the wrapper now running
    bool m_DataOnly = false;
    // Set when a limit is hit and kept until the outermost protected call returns: a script
    // that catches the error meets it again at once.
    bool m_InstructionLimitHit = false;
    bool m_MemoryLimitHit = false;
    uint32_t m_InstructionLimit = 0;  // per outermost protected call; 0: none
    uint32_t m_Instructions = 0;
    lua_State* m_MainThread = nullptr;
    // Where the instruction limit was hit: the message the outermost call fails with.
    char m_LimitMessage[192] = {};
};

// Null for a state not created by cLua.
sLuaStateInfo* GetStateInfo(lua_State* L);
// lua_pcall that keeps the protection depth of the state; the outermost one starts the
// instruction count afresh and clears the limits hit when it returns.
int ProtectedCall(lua_State* L, int args, int results, int handler);
// Pushes the built-in traceback message handler; returns its stack index.
int PushTracebackHandler(lua_State* L);

}  // namespace Orn
