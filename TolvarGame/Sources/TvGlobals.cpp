#include "TvGlobals.h"

#include "LuaAPI/cLua.h"
#include "cOptions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using Var = Orn::cLua::cVariable;

class Reader
{
public:
    // A sub-table of "Globals"; a missing one is reported and reads as nil.
    Var Table(const Var& parent, const char* path, const char* key)
    {
        Var table = parent[key];
        if (!table.IsTable())
            Fail("Globals.lua: %s.%s is missing or not a table", path, key);
        return table;
    }

    // Colours at named keys or at the integer keys 0 to count - 1.
    void Colours(const Var& globals, const char* name, const char* const* keys, int count,
                 Orn::cColRGBAf* out)
    {
        const Var table = Table(globals, "Globals", name);
        for (int i = 0; i < count; ++i)
        {
            const Var entry = keys != nullptr ? table[keys[i]] : table[i];
            if (!entry.IsTable())
            {
                if (keys != nullptr)
                    Fail("Globals.lua: colour Globals.%s.%s is missing", name, keys[i]);
                else
                    Fail("Globals.lua: colour Globals.%s[%d] is missing", name, i);
                continue;
            }
            const uint32_t h = entry.GetColARGB();
            constexpr float kByte = 0.00392157f;
            out[i].r = static_cast<float>((h >> 16) & 0xFF) * kByte;
            out[i].g = static_cast<float>((h >> 8) & 0xFF) * kByte;
            out[i].b = static_cast<float>(h & 0xFF) * kByte;
            out[i].a = static_cast<float>((h >> 24) & 0xFF) * kByte;
        }
    }

    // 1 / value; a zero (or a value whose reciprocal is not finite) is refused and gives 1.
    float Reciprocal(float value, const char* list, int index)
    {
        const float r = 1.0f / value;
        if (std::isfinite(r))
            return r;
        Fail("Globals.lua: Globals.Difficulty.%s[%d] = %g is refused; 1 is used", list, index,
             static_cast<double>(value));
        return 1.0f;
    }

    template <typename... Args>
    void Fail(const char* format, Args... args)
    {
        Orn::cLua::Log(format, args...);
        m_Ok = false;
    }

    bool m_Ok = true;
};

// The values of a list table, integer keys ascending and then text keys in order, so that the
// script host's walk order never decides which entry comes first.
std::vector<Var> OrderedValues(const Var& table)
{
    struct Entry
    {
        bool number;
        double n;
        std::string text;
        Var value;
    };
    std::vector<Entry> entries;
    Var key;
    Var value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        Entry e{key.IsFloat(), 0.0, std::string(), value};
        if (e.number)
            e.n = key.GetFloat();
        else if (const char* text = key.GetString())
            e.text = text;
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.number != b.number)
            return a.number;
        return a.number ? a.n < b.n : a.text < b.text;
    });
    std::vector<Var> values;
    for (Entry& e : entries)
        values.push_back(std::move(e.value));
    return values;
}

} // namespace

bool TvGlobals::InitGlobals()
{
    Orn::cLua lua;
    if (!lua.InitDataState())
    {
        Orn::cLua::Log("Globals.lua: no script state");
        return false;
    }
    if (!lua.DoFile(kFileName, false))
        Orn::cLua::Log("Globals.lua: %s did not run: %s", kFileName,
                       lua.GetLastError()[0] != '\0' ? lua.GetLastError() : "missing or empty");
    Reader r;
    const Var globals = lua.GetGlobalTable()["Globals"];
    if (!globals.IsTable())
    {
        r.Fail("Globals.lua: no table Globals in %s", kFileName);
        return false;
    }

    m_UnitCameraSpeedMul = globals["UnitCameraSpeedMul"].GetFloat();
    m_LimboMinTime = globals["LimboMinTime"].GetFloat();

    m_ExtraEffects.clear();
    for (const Var& effect : OrderedValues(r.Table(globals, "Globals", "ExtraEffects")))
        m_ExtraEffects.emplace_back(effect.GetString());

    {
        const Var d = r.Table(globals, "Globals", "Difficulty");
        const Var hp = d["HPMultipliers"];
        const Var score = d["ScoreMultipliers"];
        const Var lock = d["LockRadiusMultipliers"];
        const Var cheat = d["PlayerCheatMultipliers"];
        m_Difficulty = Difficulty();
        for (int i = 1; hp.IsTable() && !hp[i].IsNil(); ++i)
        {
            m_Difficulty.m_HPMultipliers.push_back(r.Reciprocal(hp[i].GetFloat(), "HPMultipliers", i));
            m_Difficulty.m_ScoreMultipliers.push_back(score[i].GetFloat());
            m_Difficulty.m_LockRadiusMultipliers.push_back(lock[i].GetFloat());
            m_Difficulty.m_PlayerCheatMultipliers.push_back(
                r.Reciprocal(cheat[i].GetFloat(), "PlayerCheatMultipliers", i));
        }
        m_LockRadiusZoomModifier = d["LockRadiusZoomModifier"].GetFloat(0.8f);
    }
    {
        const Var t = r.Table(globals, "Globals", "Damage");
        m_DamageYellow = t["Yellow"].GetFloat();
        m_DamageRed = t["Red"].GetFloat();
        m_MalfunctionRepairTreshold = t["MalfunctionRepairTreshold"].GetFloat();
    }
    {
        const Var t = r.Table(globals, "Globals", "Minimap");
        m_MinimapRange = t["MinimapRange"].GetFloat();
        m_VisibilityRange = t["VisibilityRange"].GetFloat();
    }
    {
        const Var t = r.Table(globals, "Globals", "CameraShake");
        m_CameraShakeGlobalMultiplier = t["GlobalMultiplier"].GetFloat();
        m_CameraShakeStrengthMax = t["StrengthMax"].GetFloat();
        m_CameraShakeDecay = t["Decay"].GetFloat();
    }
    {
        const Var t = r.Table(globals, "Globals", "WarningScrollSpeeds");
        m_WarningScrollSpeedActual = t["actual"].GetFloat();
        m_WarningScrollSpeedHistory = t["history"].GetFloat();
    }
    {
        const Var t = r.Table(globals, "Globals", "WeaponSystems");
        m_WeaponDirectorThinkTime = t["WeaponDirectorThinkTime"].GetFloat();
        m_SafeToFireCacheTimeOut = t["SafeToFireCacheTimeOut"].GetFloat();
    }
    {
        const Var t = r.Table(globals, "Globals", "LineOfSight");
        m_VisibleTimeOut = t["VisibleTimeOut"].GetFloat();
        m_InvisibleTimeOut = t["InvisibleTimeOut"].GetFloat();
        m_TargetHeightAdd = t["TargetHeightAdd"].GetFloat(5.0f);
        m_ViewerHeightAdd = t["ViewerHeightAdd"].GetFloat(5.0f);
        m_TargetHeightMul = t["TargetHeightMul"].GetFloat(0.0f);
        m_ViewerHeightMul = t["ViewerHeightMul"].GetFloat(0.0f);
    }
    {
        const Var t = r.Table(globals, "Globals", "KillReasonMessages");
        static const char* const kKeys[kKillReasonCount] = {"harm",     "landed", "soft", "exited",
                                                            "captured", "sold",   "other"};
        for (int i = 0; i < kKillReasonCount; ++i)
            m_KillReasonMessages[i] = t[kKeys[i]].GetString();
    }
    m_BlackoutDefaultTime = globals["BlackoutDefaultTime"].GetFloat();
    {
        const Var t = r.Table(globals, "Globals", "TargetMarkers");
        const float radius = t["MarkTargetsRadius"].GetFloat();
        m_MarkTargetsRadiusSq = radius * radius;
        m_NormalSizeDist = t["NormalSizeDist"].GetFloat();
        m_MinIconZoom = t["MinIconZoom"].GetFloat();
        m_MaxIconZoom = t["MaxIconZoom"].GetFloat();
    }
    {
        const Var t = r.Table(globals, "Globals", "FOVs");
        constexpr float kDegree = 0.0174533f;
        m_FovScales[0] = 1.0f;
        m_FovScales[1] = t["Ship"].GetFloat() * kDegree / Options.m_FOV;
        m_FovScales[2] = t["Plane"].GetFloat() * kDegree / Options.m_FOV;
    }
    m_UnitSellTime = globals["UnitSellTime"].GetFloat();
    m_UnitSellTimeSingle = globals["UnitSellTimeSingle"].GetFloat();
    {
        static const char* const kUnitKeys[kMapUnitColorCount] = {
            "us", "usAI", "jap", "japAI", "neutral", "selected", "target", "usTarget", "japTarget", "dead"};
        r.Colours(globals, "MapUnitColors", kUnitKeys, kMapUnitColorCount, m_MapUnitColors);
        r.Colours(globals, "MapMarkerColors", nullptr, kMapMarkerColorCount, m_MapMarkerColors);
        r.Colours(globals, "ChatColors", nullptr, kChatColorCount, m_ChatColors);
    }
    {
        int slot = 0;
        for (const Var& sound : OrderedValues(r.Table(globals, "Globals", "ObjectiveSounds")))
        {
            // The item has three slots: new, completed, failed.
            if (slot >= OBJECTIVE_SOUND_COUNT)
                Orn::cLua::Log("Globals.lua: objective sound %s ignored; only %d are used",
                               sound.GetString() != nullptr ? sound.GetString() : "(not a name)",
                               static_cast<int>(OBJECTIVE_SOUND_COUNT));
            else
                m_ObjectiveSounds.LoadSound(static_cast<ObjectiveSound>(slot), sound.GetString());
            ++slot;
        }
    }
    m_MapZoomTime = globals["MapZoomTime"].GetFloat();
    m_MapGlobalScale = globals["MapGlobalScale"].GetFloat();
    m_SpawnAttemptDelay = globals["SpawnAttemptDelay"].GetFloat(0.8f);
    m_SpawnPlaneDelayRange = globals["SpawnPlaneDelayRange"].GetFloat(300.0f);
    m_SpawnPlaneDelayDistance = globals["SpawnPlaneDelayDistance"].GetFloat(300.0f);

    return r.m_Ok;
}
