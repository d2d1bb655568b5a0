// The staged "Scripts/datatables/autoload/Effects.lua", run by the game's script host and read
// through the effect definitions' lookups: every id and name the game asks for itself, and
// every effect the sample units, guns and projectiles and the global tables name, is an entry.
#include "MountedData.h"

#include "TvEfx.h"
#include "cTvLua.h"

#include <set>
#include <string>

using namespace SampleData;

namespace {

// The ids the ship types look up directly (emitter, wreck fire, break-up).
const int kFixedEffectIds[] = {61, 74, 154};
// The names the game looks up itself: the burning oil of a sinking ship and the planes'
// dying and falling sounds.
const char* const kFixedEffectNames[] = {"BurningOil", "DyingSmallPlane", "DyingBigPlane", "FallingSmallPlane",
                                         "FallingBigPlane"};

bool KeyEndsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Gathers effect references below a table: numbers under keys ending "Efx" (or in lists under
// them, or in a "DamageSmoke" table's "Effect" list), the ship type's "Smoke" number, and
// names under keys ending "Effect" or in "ExtraEffects". An id of 0 means none.
void CollectEffectRefs(const Orn::cLua::cVariable& table, const std::string& path, bool effectList,
                       std::set<std::pair<int, std::string>>& ids, std::set<std::pair<std::string, std::string>>& names,
                       int depth = 0)
{
    if (depth > 8)
        return;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value)) {
        const std::string name = key.IsString() ? key.GetString() : std::to_string(key.GetInt());
        const std::string where = path + "." + name;
        // A ship type's "Smoke" is its funnel smoke effect; a damage level's "Smoke" list names
        // funnels instead.
        const bool number = value.IsInt() || value.IsFloat();
        const bool efxKey = key.IsString() && (KeyEndsWith(name, "Efx") || (name == "Smoke" && number));
        const bool listed = effectList || (key.IsString() && name == "Effect" && KeyEndsWith(path, "DamageSmoke"));
        if (value.IsTable()) {
            CollectEffectRefs(value, where, efxKey || listed || name == "ExtraEffects", ids, names, depth + 1);
        } else if (number && (efxKey || listed) && value.GetInt() > 0) {
            ids.emplace(value.GetInt(), where);
        } else if (value.IsString() && (KeyEndsWith(name, "Effect") || effectList)) {
            names.emplace(value.GetString(), where);
        }
    }
}

class EffectsData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        TvEfxDef::Reset();
        ASSERT_TRUE(m_Host.Init());
        ASSERT_TRUE(m_Host.LoadLib());
        s_Lua = &m_Host.GetLua();
        TvEfxDef::s_EffectsState = [] { return s_Lua; };
    }
    void TearDown() override
    {
        TvEfxDef::Reset();
        s_Lua = nullptr;
        m_Host.Term();
        MountedScriptData::TearDown();
    }
    Orn::cLua::cVariable Global(const char* name) { return m_Host.GetLua().GetGlobalTable().GetVariable(name); }

    static inline Orn::cLua* s_Lua = nullptr;
    cTvLua m_Host;
};

} // namespace

TEST_F(EffectsData, EveryIdAndNameTheGameLooksUpIsAnEntry)
{
    const Orn::cLua::cVariable effects = Global("Effects");
    ASSERT_TRUE(effects.IsTable());
    for (int id : kFixedEffectIds) {
        EXPECT_TRUE(effects.GetVariable(id).IsTable()) << "Effects[" << id << "]";
    }
    for (const char* name : kFixedEffectNames) {
        const int id = TvEfxDef::GetEfxId(name);
        EXPECT_GT(id, 0) << name;
        const Orn::tRefPtr<TvEfxDef> def = TvEfxDef::GetEffectDef(Orn::tString<char>(name), true);
        ASSERT_TRUE(def) << name;
        EXPECT_EQ(def->m_Id, id);
    }
    // Names are unique (a shared name would go to the lower id only) and fold case.
    std::set<std::string> seen;
    Orn::cLua::cVariable key, value;
    for (effects.Begin(key, value); !effects.End(key); effects.Next(key, value)) {
        ASSERT_TRUE(key.IsInt()) << "an entry keyed by something other than an id";
        ASSERT_TRUE(value.IsTable()) << "Effects[" << key.GetInt() << "]";
        const Orn::cLua::cVariable name = value.GetVariable("Name");
        ASSERT_TRUE(name.IsString()) << "Effects[" << key.GetInt() << "] has no name";
        std::string folded = name.GetString();
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(folded).second) << "a second entry named " << name.GetString();
        EXPECT_EQ(TvEfxDef::GetEfxId(name.GetString()), key.GetInt());
    }
    EXPECT_EQ(TvEfxDef::GetEfxId("shipsink"), TvEfxDef::GetEfxId("ShipSink"));
    EXPECT_EQ(TvEfxDef::GetEfxId("NoSuchEffect"), 0);
}

TEST_F(EffectsData, EveryEffectTheSampleTablesNameIsAnEntry)
{
    // The global tables are read by their own readers in data-only states; here they run in
    // the host only to be walked.
    for (const char* file : {"Scripts/datatables/Globals.lua", "Scripts/datatables/ShipGlobals.lua",
                             "Scripts/datatables/PlaneGlobals.lua"}) {
        ASSERT_TRUE(m_Host.GetLua().DoFile(file)) << file;
    }
    std::set<std::pair<int, std::string>> ids;
    std::set<std::pair<std::string, std::string>> names;
    for (const char* table : {"VehicleClass", "Bullets", "DeviceClass", "Globals", "ShipGlobals", "PlaneGlobals"}) {
        const Orn::cLua::cVariable t = Global(table);
        ASSERT_TRUE(t.IsTable()) << table;
        CollectEffectRefs(t, table, false, ids, names);
    }
    // The walk finds the sample's projectile, gun and ship effects and the named ones.
    EXPECT_GE(ids.size(), 20u);
    EXPECT_GE(names.size(), 4u);
    const Orn::cLua::cVariable effects = Global("Effects");
    for (const auto& [id, where] : ids) {
        EXPECT_TRUE(effects.GetVariable(id).IsTable()) << where << " names effect " << id << ", which is no entry";
    }
    for (const auto& [name, where] : names) {
        EXPECT_GT(TvEfxDef::GetEfxId(Orn::tString<char>(name.c_str())), 0)
            << where << " names the effect \"" << name << "\", which no entry has";
    }
}
