// The staged "Scripts/datatables/autoload/WreckClass.lua" in the game's script host and
// "sound/soundsetup.lua" in a data-only state: every wreck class a unit names is there with
// its phases and effects, and every sound type routes each listener situation the game
// switches to into a channel group the set-up makes.
#include "MountedData.h"

#include "cTvLua.h"

#include <set>
#include <string>

using namespace SampleData;

namespace {

using LuaVar = Orn::cLua::cVariable;

class WreckClassData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        ASSERT_TRUE(m_Host.Init());
        ASSERT_TRUE(m_Host.LoadLib());
    }
    void TearDown() override
    {
        m_Host.Term();
        MountedScriptData::TearDown();
    }
    LuaVar Global(const char* name) { return m_Host.GetLua().GetGlobalTable().GetVariable(name); }
    cTvLua m_Host;
};

// A phase table: a chance from 0 to 1, an ordered time range and an effect entry.
void ExpectWreckPhase(const LuaVar& phase, const LuaVar& effects, const std::string& where, bool withEffect)
{
    ASSERT_TRUE(phase.IsTable()) << where;
    if (withEffect) {
        const float chance = phase.GetVariable("Chance").GetFloat(-1.0f);
        EXPECT_TRUE(chance >= 0.0f && chance <= 1.0f) << where << ".Chance " << chance;
        const int efx = phase.GetVariable("EmitterEfx").GetInt();
        EXPECT_TRUE(effects.GetVariable(efx).IsTable()) << where << ".EmitterEfx " << efx << " is no effect";
    }
    const float low = phase.GetVariable("TimeMin").GetFloat(-1.0f);
    const float high = phase.GetVariable("TimeMax").GetFloat(-1.0f);
    EXPECT_GT(low, 0.0f) << where;
    EXPECT_LE(low, high) << where;
}

} // namespace

TEST_F(WreckClassData, EveryWreckAUnitNamesHasItsModelPhasesAndEffects)
{
    const LuaVar wrecks = Global("WreckClass");
    const LuaVar effects = Global("Effects");
    ASSERT_TRUE(wrecks.IsTable());
    ASSERT_TRUE(effects.IsTable());
    std::set<std::string> named;
    const LuaVar classes = Global("VehicleClass");
    LuaVar key, value;
    for (classes.Begin(key, value); !classes.End(key); classes.Next(key, value)) {
        const LuaVar wreck = value.GetVariable("Wreck");
        if (!wreck.IsNil()) {
            ASSERT_TRUE(wreck.IsString()) << "VehicleClass[" << key.GetInt() << "].Wreck";
            named.insert(wreck.GetString());
        }
    }
    EXPECT_FALSE(named.empty()) << "no unit class names a wreck";
    for (const std::string& name : named) {
        EXPECT_TRUE(wrecks.GetVariable(name.c_str()).IsTable()) << "no wreck class \"" << name << "\"";
    }
    int count = 0;
    for (wrecks.Begin(key, value); !wrecks.End(key); wrecks.Next(key, value)) {
        ++count;
        ASSERT_TRUE(key.IsString());
        const std::string where = std::string("WreckClass.") + key.GetString();
        const LuaVar mesh = value.GetVariable("Mesh");
        ASSERT_TRUE(mesh.IsString()) << where;
        Bytes model;
        EXPECT_TRUE(Read(mesh.GetString(), model)) << where << ".Mesh " << mesh.GetString() << " is not in the data";
        ExpectWreckPhase(value.GetVariable("Remain"), effects, where + ".Remain", false);
        for (const char* phase : {"Fire", "Smoke"}) {
            if (!value.GetVariable(phase).IsNil())
                ExpectWreckPhase(value.GetVariable(phase), effects, where + "." + phase, true);
        }
    }
    EXPECT_GE(count, 1);
}

TEST_F(MountedData, TheSoundSetUpRoutesEveryTypeForEachListenerTheGameSelects)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoFile("sound/soundsetup.lua")) << lua.GetLastError();
    const LuaVar globals = lua.GetGlobalTable();
    for (const char* scalar : {"PlayerSoundBoost", "HRTFMinAngle", "HRTFMaxAngle", "HRTFFreq", "DopplerConstant",
                               "DopplerMin", "DopplerMax", "SoundDistance1", "SoundDistance2", "SoundDistance3",
                               "SoundDistance4", "PassDistance", "PassTime"}) {
        EXPECT_TRUE(globals.GetVariable(scalar).IsFloat() || globals.GetVariable(scalar).IsInt()) << scalar;
    }
    EXPECT_LT(globals.GetVariable("DopplerMin").GetFloat(), globals.GetVariable("DopplerMax").GetFloat());
    float last = 0.0f;
    for (const char* distance : {"SoundDistance1", "SoundDistance2", "SoundDistance3", "SoundDistance4"}) {
        EXPECT_GT(globals.GetVariable(distance).GetFloat(), last) << distance;
        last = globals.GetVariable(distance).GetFloat();
    }

    const LuaVar groups = globals.GetVariable("Channelgroups");
    ASSERT_TRUE(groups.IsTable());
    EXPECT_TRUE(groups.GetVariable("System").IsTable());
    const LuaVar listeners = globals.GetVariable("Listeners");
    ASSERT_TRUE(listeners.IsTable());
    std::set<std::string> situations;
    for (int i = 1; listeners.GetVariable(i).IsString(); ++i)
        situations.insert(listeners.GetVariable(i).GetString());
    // The situations the game switches the listener to.
    EXPECT_EQ(situations, (std::set<std::string>{"Air", "Underwater", "Cockpit"}));
    const LuaVar categories = globals.GetVariable("Categories");
    ASSERT_TRUE(categories.IsTable());
    EXPECT_TRUE(categories.GetVariable(1).GetVariable("Name").IsString());

    const LuaVar types = globals.GetVariable("SoundTypes");
    ASSERT_TRUE(types.IsTable());
    int count = 0;
    LuaVar key, value;
    for (types.Begin(key, value); !types.End(key); types.Next(key, value)) {
        ++count;
        ASSERT_TRUE(key.IsString());
        for (const std::string& situation : situations) {
            const LuaVar group = value.GetVariable(situation.c_str());
            ASSERT_TRUE(group.IsString()) << key.GetString() << " has no group for " << situation;
            EXPECT_TRUE(groups.GetVariable(group.GetString()).IsTable())
                << key.GetString() << "." << situation << " names no channel group: " << group.GetString();
        }
    }
    EXPECT_GE(count, 1);
}
