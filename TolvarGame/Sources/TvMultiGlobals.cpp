#include "TvMultiGlobals.h"

#include "LuaAPI/cLua.h"

#include <cstdlib>

namespace
{

using MultiVar = Orn::cLua::cVariable;

const char* const kFileName = "Scripts\\datatables\\MultiGlobals.lua";

// A number field of an entry table; a missing or non-number value takes the default and is
// logged by its path.
float ReadNumber(const MultiVar& table, const char* tableName, int index, const char* field, float def)
{
    const MultiVar v = table.GetVariable(field);
    if (v.IsFloat())
        return v.GetFloat();
    Orn::cLua::Log("MultiGlobals: %s.%d.%s missing, using %g", tableName, index, field, static_cast<double>(def));
    return def;
}

int ReadInt(const MultiVar& table, const char* tableName, const char* field, int def)
{
    const MultiVar v = table.GetVariable(field);
    if (v.IsFloat())
        return v.GetInt();
    Orn::cLua::Log("MultiGlobals: %s.%s missing, using %d", tableName, field, def);
    return def;
}

float ReadNumber(const MultiVar& table, const char* tableName, const char* field, float def)
{
    const MultiVar v = table.GetVariable(field);
    if (v.IsFloat())
        return v.GetFloat();
    Orn::cLua::Log("MultiGlobals: %s.%s missing, using %g", tableName, field, static_cast<double>(def));
    return def;
}

// The table under a global; logged when absent or of another kind.
MultiVar GlobalTable(const MultiVar& globals, const char* name)
{
    MultiVar v = globals.GetVariable(name);
    if (!v.IsTable())
        Orn::cLua::Log("MultiGlobals: %s missing or not a table", name);
    return v;
}

// The integer index of a walk key; false (logged) for keys that are no whole number in range.
bool LevelIndex(const MultiVar& key, const char* tableName, int first, int last, int& index)
{
    if (key.IsInt())
    {
        const int n = key.GetInt();
        if (n >= first && n <= last)
        {
            index = n;
            return true;
        }
    }
    const char* text = key.GetString();
    Orn::cLua::Log("MultiGlobals: %s.%s has no place (%d..%d), skipped", tableName, text ? text : "?", first, last);
    return false;
}

Orn::tString<char> AsText(const MultiVar& v)
{
    const char* text = v.GetString();
    return Orn::tString<char>(text != nullptr ? text : "");
}

struct sCatalogueWalk
{
    TvMultiGlobals* m_Globals;
    int m_Count;
};

void MapMission(void* context, const char* id, const char* title)
{
    sCatalogueWalk& walk = *static_cast<sCatalogueWalk*>(context);
    const int n = id != nullptr ? std::atoi(id) : 0;
    if (n == 0)
        return;
    ++walk.m_Count;
    TvMultiGlobals& g = *walk.m_Globals;
    g.m_OptionShownInMenu[1][n] = true;
    g.m_OptionKeyTexts[1][n] = std::nullopt;
    g.m_OptionValueTexts[1][n] = Orn::tString<char>(title != nullptr ? title : "");
    g.m_OptionNumbers[1][n] = walk.m_Count;
}

void ReadOption(TvMultiGlobals& g, int s, int o, const MultiVar& w)
{
    const bool hidden = !w.GetVariable("MenuDIS").IsNil();
    const bool isDefault = !w.GetVariable("Default").IsNil();
    MultiVar k;
    MultiVar v;
    for (w.Begin(k, v); !w.End(k); w.Next(k, v))
    {
        g.m_OptionShownInMenu[s][o] = !hidden;
        if (isDefault)
            g.m_DefaultOption[s] = o;
        if (k.IsString() && !v.IsBool())
        {
            g.m_OptionKeyTexts[s][o] = AsText(k);
            g.m_OptionValueTexts[s][o] = AsText(v);
            g.m_OptionNumbers[s][o] = 0;
        }
        else if (k.IsInt())
        {
            const int number = k.GetInt();
            g.m_OptionKeyTexts[s][o] = std::nullopt;
            g.m_OptionValueTexts[s][o] = AsText(v);
            g.m_OptionNumbers[s][o] = number;
        }
    }
}

} // namespace

TvMultiGlobals::sLinks& TvMultiGlobals::Links()
{
    static sLinks s_Links;
    return s_Links;
}

TvMultiGlobals::TvMultiGlobals() = default;

TvMultiGlobals::~TvMultiGlobals() = default;

bool TvMultiGlobals::InitMultiGlobals()
{
    Orn::cLua lua;
    if (!lua.InitState(Orn::cLua::LUALIB_BASE) || !lua.DoFile(kFileName))
    {
        Orn::cLua::Log("MultiGlobals: %s did not run", kFileName);
        lua.TermState();
        return false;
    }
    ReadTables(lua.GetGlobalTable());
    lua.TermState();
    return true;
}

void TvMultiGlobals::ReadTables(const Orn::cLua::cVariable& globals)
{
    const sLinks& links = Links();

    {
        const MultiVar levels = GlobalTable(globals, "LatencyLevel");
        MultiVar key;
        MultiVar t;
        for (levels.Begin(key, t); !levels.End(key); levels.Next(key, t))
        {
            if (!key.IsInt() || !t.IsTable())
            {
                Orn::cLua::Log("MultiGlobals: LatencyLevel entry is not a numbered table, skipped");
                continue;
            }
            const int n = key.GetInt();
            const float latencyMax = ReadNumber(t, "LatencyLevel", n, "Latency_Max", 999.0f);
            const float latencyMin = ReadNumber(t, "LatencyLevel", n, "Latency_Min", 0.0f);
            const float packetDrop = ReadNumber(t, "LatencyLevel", n, "Packet_Drop", 0.0f);
            const float weight = ReadNumber(t, "LatencyLevel", n, "Sync_Send_Weight", 1.0f);
            if (links.InitLatencyLevel != nullptr)
                links.InitLatencyLevel(n - 1, latencyMax, latencyMin, packetDrop, weight);
        }
    }

    {
        const MultiVar bandwidth = GlobalTable(globals, "BandwithLevels");
        MultiVar key;
        MultiVar v;
        int n = 0;
        for (bandwidth.Begin(key, v); !bandwidth.End(key); bandwidth.Next(key, v))
            if (LevelIndex(key, "BandwithLevels", 1, kLevelCount, n))
                m_BandwidthLevels[n - 1] = v.GetInt();
        const MultiVar ping = GlobalTable(globals, "PingLevelsForLobby");
        for (ping.Begin(key, v); !ping.End(key); ping.Next(key, v))
            if (LevelIndex(key, "PingLevelsForLobby", 1, kLevelCount, n))
                m_LobbyPingLevels[n - 1] = v.GetFloat();
    }

    for (int& option : m_DefaultOption)
        option = 0;
    {
        const MultiVar settings = GlobalTable(globals, "MultiLobbySettings");
        MultiVar sKey;
        MultiVar sValue;
        int s = 0;
        for (settings.Begin(sKey, sValue); !settings.End(sKey); settings.Next(sKey, sValue))
        {
            if (!sValue.IsTable() || !LevelIndex(sKey, "MultiLobbySettings", 0, kSettingCount - 1, s))
                continue;
            MultiVar oKey;
            MultiVar w;
            for (sValue.Begin(oKey, w); !sValue.End(oKey); sValue.Next(oKey, w))
                if (w.IsTable() && oKey.IsInt())
                    ReadOption(*this, s, oKey.GetInt(), w);
        }
    }

    if (links.ForEachMission != nullptr)
    {
        sCatalogueWalk walk{this, 0};
        links.ForEachMission(&walk, &MapMission);
    }

    {
        const MultiVar dropRate = GlobalTable(globals, "DropRateSettings");
        m_DropRatePlayedMinimum = 0;
        m_HighDropRateFraction = 0.1f;
        if (dropRate.IsTable())
        {
            m_DropRatePlayedMinimum = ReadInt(dropRate, "DropRateSettings", "DropRatePlayedMinimum", 0);
            m_HighDropRateFraction = ReadNumber(dropRate, "DropRateSettings", "HighDropRatePercent", 0.1f);
        }
        const MultiVar capture = GlobalTable(globals, "CaptureSettings");
        m_FallbackCapturePower = 20.0f;
        if (capture.IsTable())
            m_FallbackCapturePower = ReadNumber(capture, "CaptureSettings", "FallbackCapturePower", 20.0f);
    }
}
