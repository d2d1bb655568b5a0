#pragma once
// The races (nations) parties belong to, each with a name and a colour, read from the table
// "Races" of "Scripts\datatables\Races.lua" in a data-only script state of their own. Callers
// index the global `races` by race number directly; slots without a race hold null.
//
// Race numbers are 0..kMaxRace: a larger or negative key is refused before the array grows.

#include "LuaAPI/cLua.h"
#include "System/OrnString.h"

#include <vector>

class MRace
{
public:
    static constexpr int kMaxRace = 255;
    static constexpr const char* kFileName = "Scripts\\datatables\\Races.lua";

    MRace() = default;
    virtual ~MRace() = default;
    virtual void ProcessParams(Orn::cLua::cVariable& table);
    virtual bool Check();

    // Runs the race file and (re)builds the race of every key; false when the file or its
    // table is missing (the array then stays as it was).
    static bool LoadLib();
    // Destroys every race; the array keeps its length.
    static void UnloadLib();

    int m_Race = 0;
    Orn::tString<char> m_Name;
    float m_Color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

extern std::vector<MRace*> races;
