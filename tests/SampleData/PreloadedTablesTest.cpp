// The five data tables start-up copies into the file store: each runs in the kind of script
// state its reader makes and leaves the globals that reader takes; the store then serves them
// under the names start-up uses.
#include "MountedData.h"

#include "LuaAPI/cLua.h"
#include "System/cFileStore.h"

#include <string>
#include <vector>

using namespace SampleData;

namespace {

struct TableCase {
    const char* file;      // as the reader names it
    const char* prelude;   // run first in the same state
    std::vector<const char*> tables;  // globals that must be tables
};

const TableCase kTables[] = {
    {"Scripts\\datatables\\Inputs.lua", "X360COMP=false",
     {"Inputs", "InputModifiers", "InputModifiers.SwapStickPairs", "InputModifiers.SwapStickGeneral",
      "InputModifiers.SwapStickMap", "InputModifiers.InvertCameraY", "InputModifiers.InvertPlaneY"}},
    {"Scripts\\datatables\\Inputs.lua", "X360COMP=true", {"Inputs", "InputModifiers"}},
    {"Scripts\\datatables\\KeyboardSetup.lua", "", {"KeyboardSetup", "InputNames", "Conflicts.Groups", "Conflicts.Pairs"}},
    {"Scripts\\datatables\\ControllerInputNames.lua", "", {"ControllerInputNames"}},
    {"Scripts/datatables/ControlPresets.lua", "", {"ControlPresets", "ControlPresetsOrder"}},
    {"Scripts\\datatables\\Scoring.lua", "", {"Scoring.kill", "Scoring.remaining", "Scoring.damage"}},
};

class PreloadedTables : public MountedScriptData {};

TEST_F(PreloadedTables, EachRunsInABaseLibraryStateAndLeavesItsTables)
{
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(std::string(c.file) + " after \"" + c.prelude + "\"");
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitState(Orn::cLua::LUALIB_BASE, false));
        if (*c.prelude != '\0') {
            ASSERT_TRUE(lua.DoString(c.prelude)) << lua.GetLastError();
        }
        ASSERT_TRUE(lua.DoFile(c.file)) << lua.GetLastError();
        Orn::cLua::cVariable globals = lua.GetGlobalTable();
        for (const char* path : c.tables) {
            bool found = false;
            Orn::cLua::cVariable value = globals.GetVariablePath(path, found);
            EXPECT_TRUE(found && value.IsTable()) << path << " is " << value.GetTypeString();
        }
        lua.TermState();
    }
}

TEST_F(PreloadedTables, PresetsNameTheirDefaultAndScoringKeepsItsDefaults)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitState(Orn::cLua::LUALIB_BASE, false));
    ASSERT_TRUE(lua.DoFile("Scripts/datatables/ControlPresets.lua")) << lua.GetLastError();
    Orn::cLua::cVariable globals = lua.GetGlobalTable();
    const char* preset = globals["DefaultPreset"].GetString();
    ASSERT_NE(preset, nullptr);
    EXPECT_TRUE(globals["ControlPresets"][preset].IsTable()) << preset;
    EXPECT_TRUE(globals["ControlPresetsOrder"][1].IsString(preset));

    ASSERT_TRUE(lua.DoFile("Scripts\\datatables\\Scoring.lua")) << lua.GetLastError();
    Orn::cLua::cVariable scoring = lua.GetGlobalTable()["Scoring"];
    // Read as the scorer reads them: a missing key of the last four would take these defaults,
    // so the file must not silently differ from them.
    EXPECT_FLOAT_EQ(scoring["InGameScoreUpdateTimeInterval"].GetFloat(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(scoring["ReCalcTimeInterval"].GetFloat(-1.0f), 5.0f);
    EXPECT_FLOAT_EQ(scoring["ActionScoreMultiplier"].GetFloat(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(scoring["SkirmishScoreMultiplier"].GetFloat(-1.0f), 1.0f);
    lua.TermState();
}

TEST_F(PreloadedTables, TheFileStoreServesTheNamesStartUpCopies)
{
    const char* const names[] = {
        "scripts/datatables/inputs.lua", "scripts/datatables/keyboardsetup.lua",
        "scripts/datatables/controllerinputnames.lua", "scripts/datatables/controlpresets.lua",
        "scripts/datatables/scoring.lua"};
    Orn::cFileStore* store = Orn::cFileStoreHandler::InstancePtr()->GetFileStore();
    for (const char* name : names) {
        Bytes loose;
        ASSERT_TRUE(Read(name, loose)) << name;
        store->AddFile(name, Orn::cFileBase::Mode(50));
        // A loose file of the same name mounted above the data folder but below the store
        // must not be read once the store holds the table.
        const std::string other = ScratchDir();
        WriteFile(other + "/" + name, "Broken = (");
        MountLoose(other, 200);
        Bytes served;
        ASSERT_TRUE(Read(name, served)) << name;
        EXPECT_EQ(served, loose) << name;
        EXPECT_FALSE(loose.empty()) << name;
    }
}

} // namespace
