#include "SoldierGlobals.h"

#include "LuaAPI/cLua.h"

#include <cmath>
#include <cstdlib>

namespace
{

// A number of the table (a string holding a number counts); anything else reads as 0 and
// names its path.
float ReadSoldierNumber(const Orn::cLua::cVariable& table, const char* key)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    if (v.IsFloat())
        return v.GetFloat();
    if (v.IsString())
    {
        const char* text = v.GetString();
        char* end = nullptr;
        const float value = text != nullptr ? std::strtof(text, &end) : 0.0f;
        if (end != nullptr && end != text && std::isfinite(value))
            return v.GetFloat();
    }
    Orn::cLua::Log("SoldierGlobals: SoldierGlobals.%s missing or not a number, using 0", key);
    return 0.0f;
}

} // namespace

SoldierGlobals::SoldierGlobals()
{
    Load();
}

SoldierGlobals::~SoldierGlobals() = default;

void SoldierGlobals::Load()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    Orn::cLua lua;
    if (!lua.InitDataState())
    {
        Orn::cLua::Log("SoldierGlobals: no script state, every value 0");
        return;
    }
    // The shared set-up file may be absent; only the table's own file must run.
    lua.DoFile(kInitFileName);
    if (!lua.DoFile(kFileName))
    {
        Orn::cLua::Log("SoldierGlobals: %s did not run, every value 0", kFileName);
        lua.TermState();
        return;
    }
    const Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("SoldierGlobals");
    if (!table.IsTable())
    {
        Orn::cLua::Log("SoldierGlobals: table SoldierGlobals missing, every value 0");
        lua.TermState();
        return;
    }
    ShadowClipDistance = ReadSoldierNumber(table, "ShadowClipDistance");
    FireEfxClipDistance = ReadSoldierNumber(table, "FireEfxClipDistance");
    ClipDistance = ReadSoldierNumber(table, "ClipDistance");
    MaxParatrooperGradient = ReadSoldierNumber(table, "MaxParatrooperGradient") * kDegToRad;
    ParachuteOpenAltitudeMin = ReadSoldierNumber(table, "ParachuteOpenAltitudeMin");
    ParachuteOpenAltitudeMax = ReadSoldierNumber(table, "ParachuteOpenAltitudeMax");
    lua.TermState();
}
