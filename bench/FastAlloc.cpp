// The engine's fast allocator against glibc malloc and a std::pmr pool, at 1 and 4 threads:
// each iteration takes 64 blocks of 8..136 bytes (the engine string's range) and returns them.
// Then the Lua path: a script churning small tables in states on each allocator.

#include "LuaAPI/cLua.h"
#include "System/cFastAllocManager.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdlib>
#include <memory_resource>

namespace
{
constexpr int kBatch = 64;

size_t SizeOf(int i)
{
    return 8 + static_cast<size_t>((i * 37) % 129);
}

void BM_FastAlloc_Small(benchmark::State& state)
{
    Orn::cFastAllocManager* manager = Orn::cFastAllocManager::InstancePtr();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = manager->Allocate(SizeOf(i), true);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            manager->Deallocate(blocks[i], SizeOf(i), true);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_FastAlloc_Small)->Threads(1)->Threads(4)->UseRealTime();

void BM_Malloc_Small(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = std::malloc(SizeOf(i));
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc_Small)->Threads(1)->Threads(4)->UseRealTime();

// One synchronized pool shared by all threads, as the engine's manager is.
std::pmr::synchronized_pool_resource g_Pool;

void BM_PmrPool_Small(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = g_Pool.allocate(SizeOf(i), 8);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            g_Pool.deallocate(blocks[i], SizeOf(i), 8);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PmrPool_Small)->Threads(1)->Threads(4)->UseRealTime();
} // namespace

// Lua small-table churn: one script run in a state made by the script host (every block through
// the engine's Lua allocator), in a state on the aligned manager's plain Lua hook, and in a state
// on realloc/free, the reference. Each iteration makes and drops 2,000 small tables with an array
// and a hash part; the collector frees them as it goes.
namespace
{
constexpr char kTableChurn[] = "local n = 0\n"
                               "for i = 1, 2000 do\n"
                               "  local t = {i, i + 1, x = i, y = 'v'}\n"
                               "  n = n + #t + t.x\n"
                               "end\n"
                               "return n\n";

void* ReallocAlloc(void*, void* ptr, size_t, size_t nsize)
{
    if (nsize == 0)
    {
        std::free(ptr);
        return nullptr;
    }
    return std::realloc(ptr, nsize);
}

int OpenBase(lua_State* L)
{
    lua_pushcfunction(L, luaopen_base);
    lua_pushstring(L, "");
    lua_call(L, 1, 0);
    return 0;
}

void RunChurn(benchmark::State& state, lua_State* L)
{
    if (luaL_loadstring(L, kTableChurn) != 0)
    {
        state.SkipWithError("churn script does not load");
        return;
    }
    const int function = lua_gettop(L);
    for (auto _ : state)
    {
        lua_pushvalue(L, function);
        if (lua_pcall(L, 0, 1, 0) != 0)
        {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_LuaTableChurn_ScriptHost(benchmark::State& state)
{
    Orn::cLua lua;
    if (!lua.InitState(Orn::cLua::LUALIB_BASE, false))
    {
        state.SkipWithError("no Lua state");
        return;
    }
    RunChurn(state, lua.GetState());
}
BENCHMARK(BM_LuaTableChurn_ScriptHost);

void BM_LuaTableChurn_FastLuaAlloc(benchmark::State& state)
{
    lua_State* L = lua_newstate(FastLuaAllocAllignC, nullptr);
    lua_cpcall(L, OpenBase, nullptr);
    RunChurn(state, L);
    lua_close(L);
}
BENCHMARK(BM_LuaTableChurn_FastLuaAlloc);

void BM_LuaTableChurn_Malloc(benchmark::State& state)
{
    lua_State* L = lua_newstate(ReallocAlloc, nullptr);
    lua_cpcall(L, OpenBase, nullptr);
    RunChurn(state, L);
    lua_close(L);
}
BENCHMARK(BM_LuaTableChurn_Malloc);
} // namespace
