// Each staged text file read through the mounted data folder by the reader the game uses for
// it, so a missing or misspelt key fails here rather than in a run.
#include "MountedData.h"

#include "LuaAPI/cLua.h"
#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"
#include "System/CPropValue.h"
#include "classlib/Files/CFile.h"
#include "classlib/Registry/CRegistry.h"
#include "classlib/Registry/CRegistryKey.h"
#include "classlib/Text/CString.h"
#include "TvMultiGlobals.h"
#include "cTvLua.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

using namespace SampleData;

namespace {

class DataFiles : public MountedScriptData {
protected:
    std::string Text(const std::string& name)
    {
        Bytes bytes;
        EXPECT_TRUE(Read(name, bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    // The scene header's root properties over the library defaults, as the scene loader
    // merges them: the scene's keys win, the library fills the rest.
    bool SceneProperties(CPropTree& props)
    {
        CPropTreeLibrary library;
        if (!library.LoadLib("universe\\Library\\") || library.Get("SceneRootProps") == nullptr) {
            ADD_FAILURE() << "library: " << library.GetLastError();
            return false;
        }
        const std::string scene = Text("universe\\scenes\\sample01.scn");
        const size_t header = scene.find("header");
        const size_t properties = scene.find("properties", header);
        if (header != 0 || properties == std::string::npos) {
            ADD_FAILURE() << "the scene starts with no header holding properties";
            return false;
        }
        if (!props.LoadText(scene.c_str() + properties + std::strlen("properties"), false, nullptr)) {
            ADD_FAILURE() << "properties: " << CPropTree::GetLastError();
            return false;
        }
        props.Merge(library.Get("SceneRootProps"), true);
        return true;
    }
};

CString C(const std::string& text)
{
    return CString(text.c_str(), -1, kCFStringEncodingUTF8);
}

const char kSetupKey[] = "HKEY_CURRENT_USER\\Software\\Tamsk Interactive\\Stormharbor Sundera\\Setup";

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsNumber(const CPropValue* v)
{
    return v != nullptr && (v->GetType() == PROP_INT || v->GetType() == PROP_FLOAT);
}

} // namespace

TEST_F(DataFiles, BuildTagNamesARevisionAboveTheLastLegacyData)
{
    const std::string text = Text("opak/BuildTag.txt");
    std::string first = text.substr(0, text.find('\n'));
    const size_t from = first.find_first_not_of(" \t\r");
    ASSERT_NE(from, std::string::npos) << "empty first line";
    first = first.substr(from, first.find_last_not_of(" \t\r") - from + 1);
    uint32_t revision = 0;
    const auto parsed = std::from_chars(first.data(), first.data() + first.size(), revision);
    ASSERT_TRUE(parsed.ec == std::errc() && parsed.ptr == first.data() + first.size()) << first;
    EXPECT_GT(revision, 551u);  // 551 and below is legacy data
}

TEST_F(DataFiles, MacDefaultsAreARegistryFileForAWindowed800x600Game)
{
    // The registry writes its file back when closed: read a copy, never the staged file.
    const std::string folder = ScratchDir();
    WriteFile(folder + "/Mac Defaults", ReadText(StagedDataDir() + "/Mac Defaults"));
    CRegistry defaults;
    ASSERT_EQ(defaults.Open(CFile(C(folder + "/Mac Defaults"), kCFURLPOSIXPathStyle)), noErr);
    defaults.SetMutable(false);
    const CRegistryKey* setup = defaults.GetRoot()->FindSubKey(C(kSetupKey), '\\');
    ASSERT_NE(setup, nullptr);
    struct Case {
        const char* name;
        int32_t value;
    };
    const Case kCases[] = {{"FullScreen", 0}, {"ScreenW", 800}, {"ScreenH", 600}, {"UseDesktopRes", 0}};
    for (const Case& c : kCases) {
        // 32-bit values, the only kind the Windows registry calls read as a DWORD.
        EXPECT_EQ(setup->GetValueType(C(c.name)), CRegistryValue::kTypeInteger) << c.name;
        EXPECT_EQ(setup->GetInteger(C(c.name), -1), c.value) << c.name;
    }

    // Written back by the registry's own writer, the file comes out byte for byte.
    std::string written = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    CRegistry::WriteRegistryKey(written, defaults.GetRoot(), 0, true);
    EXPECT_EQ(written, ReadText(folder + "/Mac Defaults"));

    // Merged into a live registry as start-up merges it: what the player has set stays.
    CRegistry live;
    ASSERT_EQ(live.Open(CFile(C(folder + "/live.xml"), kCFURLPOSIXPathStyle)), noErr);
    CRegistryKey* liveSetup = live.GetRoot();
    for (const char* part : {"HKEY_CURRENT_USER", "Software", "Tamsk Interactive", "Stormharbor Sundera", "Setup"})
        liveSetup = liveSetup->CreateSubKey(C(part));
    liveSetup->SetInteger(C("ScreenW"), 1024);
    live.GetRoot()->CopyFromKey(defaults.GetRoot(), false);
    EXPECT_EQ(liveSetup->GetInteger(C("ScreenW"), -1), 1024);
    EXPECT_EQ(liveSetup->GetInteger(C("ScreenH"), -1), 600);
    EXPECT_EQ(liveSetup->GetInteger(C("FullScreen"), -1), 0);
    live.SetMutable(false);
}

TEST_F(DataFiles, ScriptStubsRunWithoutAnyEngineFunction)
{
    // A state with no function table at all: a stub that called one would fail here.
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitState(Orn::cLua::LUALIB_GAME, false));
    EXPECT_TRUE(lua.RunFundamentals());
    EXPECT_TRUE(lua.DoFile("Scripts\\global\\luaTV_init.lua"));
    lua.TermState();

    // The game's host runs the fundamentals, then the library folders, luaTV_init among them.
    std::vector<std::string> global;
    Orn::cLua::GetFileSystem().ListFolder("Scripts/global/", global);
    ASSERT_EQ(global.size(), 1u);
    EXPECT_TRUE(EqualNoCase(global[0], "Scripts/global/luaTV_init.lua")) << global[0];
    cTvLua host;
    ASSERT_TRUE(host.Init());
    EXPECT_TRUE(host.LoadLib());
}

TEST_F(DataFiles, SceneRootPropsIsALibraryTreeOfSceneDefaults)
{
    CPropTreeLibrary library;
    ASSERT_TRUE(library.LoadLib("universe\\Library\\")) << library.GetLastError();
    const CPropTree* tree = library.Get("scenerootprops");
    ASSERT_NE(tree, nullptr);
    struct Case {
        const char* key;
        PropValueType type;
    };
    const Case kCases[] = {
        {"DummyAIEnabled", PROP_INT}, {"CompetitiveModeParty", PROP_INT}, {"MaxPlayerNum", PROP_INT},
        {"GroundCollision", PROP_BOOL}, {"SpectatorEnabled", PROP_BOOL},
    };
    for (const Case& c : kCases) {
        const CPropValue* v = tree->finditem(c.key);
        ASSERT_NE(v, nullptr) << c.key;
        EXPECT_EQ(v->GetType(), c.type) << c.key;
    }
}

TEST_F(DataFiles, SceneHeaderGivesTitlePlayersStageScriptAndLights)
{
    CPropTree props;
    ASSERT_TRUE(SceneProperties(props));
    const CPropValue* title = props.finditem("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetType(), PROP_STRING);
    EXPECT_STRNE(title->GetStr(), "");
    ASSERT_NE(props.finditem("MaxPlayerNum"), nullptr);
    EXPECT_EQ(props.finditem("MaxPlayerNum")->GetInt(), 1);       // the scene's own value
    ASSERT_NE(props.finditem("DummyAIEnabled"), nullptr);        // filled by the library
    ASSERT_NE(props.finditem("GameStageScript"), nullptr);
    Bytes stage;
    EXPECT_TRUE(Read(props.finditem("GameStageScript")->GetStr(), stage)) << "the stage script is missing";

    // Every key the lighting block requires, colours with their components.
    std::vector<std::string> keys = {"ParticleMultiplier", "AmbientLumScale", "AmbientLumOffset",
                                     "BushDiffuseFactor", "Angles.HorizontalAngle", "Angles.VerticalAngle"};
    for (const char* colour : {"Ambient", "UWAmbient", "UWDiffuse", "AmbientCube.HDR.Left", "AmbientCube.HDR.Right",
                               "AmbientCube.HDR.Top", "AmbientCube.HDR.Bottom", "AmbientCube.HDR.Front",
                               "AmbientCube.HDR.Back"})
        for (const char* part : {".R", ".G", ".B", ".L"})
            keys.push_back(std::string(colour) + part);
    for (const char* part : {".R", ".G", ".B"})
        keys.push_back(std::string("Diffuse") + part);
    for (const std::string& key : keys)
        EXPECT_TRUE(IsNumber(props.finditem(("g_Environment.Lights." + key).c_str()))) << key;
    for (const char* flag : {"BushShadowAllowed", "BushNormalAllowed"}) {
        const CPropValue* v = props.finditem((std::string("g_Environment.Lights.") + flag).c_str());
        ASSERT_NE(v, nullptr) << flag;
        EXPECT_EQ(v->GetType(), PROP_BOOL) << flag;
    }
    ASSERT_NE(props.finditem("g_Environment.Lights.BushTextureName"), nullptr);
}

TEST_F(DataFiles, StageScriptDefinesItsStageFunctions)
{
    CPropTree props;
    ASSERT_TRUE(SceneProperties(props));
    cTvLua host;
    ASSERT_TRUE(host.Init());
    ASSERT_TRUE(host.LoadStageScript(props.finditem("GameStageScript")->GetStr()));
    for (const char* function : {"luaPrecacheUnits", "luaStageInit"})
        EXPECT_EQ(host.CallForced(function), 1) << function;
    EXPECT_EQ(host.CallForced("luaNoSuchStage"), 0);
    ScriptLog().clear();  // the missing function's message
}

namespace {
std::vector<int> g_LatencyLevels;
void TakeLatencyLevel(int level, float latencyMax, float latencyMin, float, float)
{
    EXPECT_LT(latencyMin, latencyMax) << level;
    g_LatencyLevels.push_back(level);
}
} // namespace

TEST_F(DataFiles, MultiGlobalsHasEveryKeyItsReaderAsksFor)
{
    // The reader logs every key it misses; the fixture fails on any script-host log line.
    g_LatencyLevels.clear();
    TvMultiGlobals::Links() = TvMultiGlobals::sLinks{&TakeLatencyLevel, nullptr};
    TvMultiGlobals& globals = TvMultiGlobals::Instance();
    EXPECT_TRUE(globals.InitMultiGlobals());
    std::sort(g_LatencyLevels.begin(), g_LatencyLevels.end());
    EXPECT_EQ(g_LatencyLevels, (std::vector<int>{0, 1, 2, 3}));
    for (int i = 1; i < TvMultiGlobals::kLevelCount; ++i) {
        EXPECT_GT(globals.m_BandwidthLevels[i], globals.m_BandwidthLevels[i - 1]) << i;
        EXPECT_GT(globals.m_LobbyPingLevels[i], globals.m_LobbyPingLevels[i - 1]) << i;
    }
    EXPECT_EQ(globals.m_DropRatePlayedMinimum, 10);
    EXPECT_FLOAT_EQ(globals.m_FallbackCapturePower, 25.0f);
    EXPECT_EQ(globals.m_DefaultOption[0], 1);
    EXPECT_FALSE(globals.m_OptionShownInMenu[0][3]);
    TvMultiGlobals::Links() = TvMultiGlobals::sLinks{};
    TvMultiGlobals::ResetInstance();
}
