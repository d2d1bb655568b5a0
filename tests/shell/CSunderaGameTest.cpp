// The game's property table over the shell's, its setup key, its delivery method, its registry
// defaults and helpers, and its command-line words.
#include "CSunderaGame.h"

#include "TestPaths.h"
#include "gameshell/CAdvancedOptionsPanel.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

uint32_t Code(const char* c)
{
  const char four[5] = {c[0], c[1], c[2], c[3], 0};
  return PropertyCode(four);
}

}  // namespace

TEST(CSunderaGame, GameTableWinsOverTheBaseAndPassesTheRestOn)
{
  struct Case { const char* code; int32_t game; int32_t base; };
  const Case kNumbers[] = {
      {"dvid", 32, 16}, {"dmdl", 2, 1}, {"rosx", 0x1040, -1}, {"dwnw", 800, 800},
      {"rprm", 1, 1}, {"drlc", 551, 0}, {"grid", 29, 0}, {"icht", 0, 0}};
  const char* const kStrings[][3] = {
      {"pnam", "Stormharbor Sundera", "App Name"}, {"cnam", "Tamsk Interactive", "Company Name"},
      {"updg", "shs", "Game Name URL"}, {"dbtf", "Data/opak/BuildTag.txt", nullptr},
      {"afan", "SunderaData", "AppFolder"}};
  CMacGame base;
  {
    CSunderaGame game;
    for (const Case& c : kNumbers)
    {
      EXPECT_EQ(game.GetPropertyNumber(Code(c.code)), c.game) << c.code;
      EXPECT_EQ(base.GetPropertyNumber(Code(c.code)), c.base) << c.code;
    }
    for (const auto& s : kStrings)
    {
      EXPECT_STREQ(game.GetPropertyString(Code(s[0])), s[1]) << s[0];
      if (s[2]) {
        EXPECT_STREQ(base.GetPropertyString(Code(s[0])), s[2]) << s[0];
      } else {
        EXPECT_EQ(base.GetPropertyString(Code(s[0])), nullptr) << s[0];
      }
    }
    EXPECT_NE(game.GetPropertyData(Code("main")), nullptr);
    EXPECT_EQ(base.GetPropertyData(Code("main")), nullptr);
  }
}

namespace {

// A game whose product name can change, to show that the setup key keeps its first form.
class RenamingGame : public CSunderaGame {
 public:
  const char* name = "Stormharbor Sundera";
  const char* GetPropertyString(uint32_t code) const override
  {
    return code == PropertyCode("pnam") ? name : CSunderaGame::GetPropertyString(code);
  }
};

}  // namespace

TEST(CSunderaGame, SetupKeyIsFormattedOnce)
{
  RenamingGame game;
  const char* first = game.GetPropertyString(Code("regk"));
  EXPECT_STREQ(first, "Software\\Tamsk Interactive\\Stormharbor Sundera\\Setup");
  game.name = "Another Name";
  const char* second = game.GetPropertyString(Code("regk"));
  EXPECT_EQ(second, first);
  EXPECT_STREQ(second, "Software\\Tamsk Interactive\\Stormharbor Sundera\\Setup");
}

TEST(CSunderaGame, DeliveryMethodFromTheVersionType)
{
  struct Case { const char* text; int32_t method; };
  const Case kCases[] = {{"7", 4}, {"2", 2}, {"", 4}, {"x1", 4}, {"0", 0}, {"4", 4}, {"1", 1}};
  for (const Case& c : kCases)
    EXPECT_EQ(CMacGame::DeliveryMethodFromText(CString(c.text)), c.method) << '"' << c.text << '"';
  // No bundle property list here: not stated, read as the disc edition.
  CMacGame base;
  EXPECT_EQ(base.ReadDeliveryMethod(), 4);
  EXPECT_EQ(base.GetDeliveryMethod(), 0);
  EXPECT_FALSE(base.IsAppStoreVersion());
  EXPECT_EQ(base.GetPropertyNumber(Code("upda")), 1);
}

TEST(CSunderaGame, LegacyDataRevisionsReadAsTheLegacyEdition)
{
  const std::string data = std::string(TestPaths::HomeDir()) + "/gamedata";
  mkdir(data.c_str(), 0700);
  mkdir((data + "/opak").c_str(), 0700);
  CMacGame::SetDataFolder(data);
  struct Case { const char* tag; uint32_t revision; int32_t method; };
  const Case kCases[] = {
      {"538\n", 538, 3}, {" 551\r\n", 551, 3}, {"552\n", 552, 4}, {"", 0, 4},
      {"99999999999\n", 0, 4}, {"12abc\n", 0, 4}, {nullptr, 0, 4}};
  for (const Case& c : kCases)
  {
    const std::string tag = data + "/opak/BuildTag.txt";
    std::remove(tag.c_str());
    if (c.tag)
    {
      FILE* f = std::fopen(tag.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.tag, f);
      std::fclose(f);
    }
    CSunderaGame game;
    EXPECT_EQ(game.GetDataRevision(), c.revision) << (c.tag ? c.tag : "(missing)");
    EXPECT_EQ(game.ReadDeliveryMethod(), c.method) << (c.tag ? c.tag : "(missing)");
  }
  CMacGame::SetDataFolder(std::string());
}

namespace {

constexpr const char* kDirect3DConfig = "Software\\Glasswork\\Direct3D\\Config";
constexpr const char* kCarapace = "Software\\Carapace\\Config";

}  // namespace

TEST(CSunderaGameSettings, FirstInitialisationWritesOnlyMissingDefaults)
{
  // Values already there, as a player or support left them.
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDirect3DConfig, "MergeBufferRanges", 1);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCarapace, "MouseWheelDeltaValue", 7);
  CSunderaGame game;
  ASSERT_EQ(game.StartInitialiseSelf(), 0);
  struct Case { const char* key; const char* name; DWORD value; };
  const Case kCases[] = {
      {kDirect3DConfig, "D3DVertexShaderVersion", 0xFFFE0300u}, {kDirect3DConfig, "D3DPixelShaderVersion", 0xFFFF0300u},
      {kCarapace, "NumOpenFiles", 0xFFFFFFFFu},     {kCarapace, "MouseWheelDeltaValue", 7},
      {kDirect3DConfig, "UseIndexedColorMask", 1},              {kDirect3DConfig, "MergeBufferRanges", 1},
      {kDirect3DConfig, "EnableTextureClientStorage", 1},       {kDirect3DConfig, "UseVertexTextureFetch", 1},
      {kDirect3DConfig, "AvoidGlassworkTextureCopy", 1},        {kDirect3DConfig, "ShareDepthStencilSurface", 1},
  };
  for (const Case& c : kCases)
  {
    DWORD value = 0xDEAD;
    EXPECT_TRUE(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, c.key, c.name, value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  // The shell's own defaults ran after the game's.
  EXPECT_TRUE(Carapace::HaveRegistryValue(HKEY_CURRENT_USER, game.GetPropertyString(Code("regk")), "PauseOnSuspend"));

  // A second start rewrites nothing.
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDirect3DConfig, "UseVertexTextureFetch", 0);
  ASSERT_EQ(game.StartInitialiseSelf(), 0);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kDirect3DConfig, "UseVertexTextureFetch"), 0u);
}

TEST(CSunderaGameSettings, HelpersReadAndWriteTheirKeys)
{
  CSunderaGame game;
  const char* setup = game.GetPropertyString(Code("regk"));
  bool flag = true;
  EXPECT_FALSE(CSunderaGame::GetSetupRegistryFlagValue(CString("NoSuchValue"), flag));
  EXPECT_TRUE(flag);  // unchanged when missing
  EXPECT_EQ(CSunderaGame::GetSetupRegistryDWordValue(CString("NoSuchValue")), 0u);
  EXPECT_FALSE(CSunderaGame::GetTolvarRegistryFlagValue(CString("NoSuchValue")));

  bool on = true;
  EXPECT_EQ(CSunderaGame::SetSetupRegistryFlagValue(CString("UnlockAllLevels"), on), ERROR_SUCCESS);
  EXPECT_EQ(CSunderaGame::GetSetupRegistryDWordValue(CString("UnlockAllLevels")), 1u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, setup, "UnlockAllLevels"), 1u);
  flag = false;
  EXPECT_TRUE(CSunderaGame::GetSetupRegistryFlagValue(CString("UnlockAllLevels"), flag));
  EXPECT_TRUE(flag);

  unsigned long width = 1024;
  CSunderaGame::SetSetupRegistryDWordValue(CString("ScreenW"), width);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, setup, "ScreenW"), 1024u);
  unsigned long fsaa = 2;
  CSunderaGame::Set3DConfigRegistryDWordValue(CString("FSAALevel"), fsaa);
  EXPECT_EQ(CSunderaGame::Get3DConfigRegistryDWordValue(CString("FSAALevel")), 2u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kDirect3DConfig, "FSAALevel"), 2u);
  unsigned long detail = 3;
  bool vsync = true;
  CSunderaGame::SetTolvarRegistryDWordValue(CString("TextureDetail"), detail);
  CSunderaGame::SetTolvarRegistryFlagValue(CString("VSync"), vsync);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, "SOFTWARE\\Velmo\\Tolvar", "TextureDetail"), 3u);
  EXPECT_EQ(CSunderaGame::GetTolvarRegistryDWordValue(CString("TextureDetail")), 3u);
  EXPECT_TRUE(CSunderaGame::GetTolvarRegistryFlagValue(CString("VSync")));
}

TEST(CSunderaGameSettings, ShellSwitchesAreWholeCaseSensitiveWords)
{
  const std::pair<const char*, bool> kCases[] = {
      {"-showtestpanel", true},  {"-testdialogs", true},      {"-nomonitorswitch", true},
      {"-no3dfxcheck", true},    {"-nomousewarecheck", true}, {"-nopermischeck", true},
      {"-nocpucheck", true},     {"-nomemcheck", true},       {"-novramcheck", true},
      {"-nolowvramwarning", true}, {"-pickdisplay", true},    {"-debugignoresuspend", true},
      {"-NOCPUCHECK", false},    {"-nocpucheckx", false},     {"nocpucheck", false},
      {"-nocpu", false},         {"", false},                 {"cachedload", false},
  };
  for (const auto& [word, expected] : kCases)
    EXPECT_EQ(CSunderaGame::IsDebugCommandline(word), expected) << word;
  EXPECT_FALSE(CSunderaGame::IsDebugCommandline(nullptr));
}

TEST(CSunderaGameSettings, SevenThousandSeriesByRendererName)
{
  const std::pair<const char*, bool> kCases[] = {
      {"NVIDIA GeForce 7300 GT OpenGL Engine", true}, {"NVIDIA GeForce 7600 GT", true},
      {"nvidia geforce 7300", true},                  {"NVIDIA GeForce 8600M GT", false},
      {"ATI Radeon X7300", false},                    {"llvmpipe (LLVM 15.0.7, 256 bits)", false},
      {"", false},
  };
  for (const auto& [renderer, expected] : kCases)
    EXPECT_EQ(CSunderaGame::Is7KSeriesRenderer(CString(renderer)), expected) << renderer;
}

TEST(CSunderaGameSettings, PathTablesOfTheGame)
{
  CSunderaGame game;
  CMacFilePath::NameMap files, extensions, folders, editable;
  EXPECT_TRUE(game.GetFileMappings(files));
  EXPECT_EQ(files.at(CString("OPTIONS.TXT")), CString("options.txt"));
  EXPECT_TRUE(game.GetExtensionMappings(extensions));
  EXPECT_EQ(extensions.at(CString("BIK")), CString("mov"));
  EXPECT_TRUE(game.GetEditableDataFilesMap(editable));
  EXPECT_TRUE(editable.empty());
  EXPECT_TRUE(game.GetDirectoryMappings(folders));
  const CFile save = game.GetGamePreferences(CString("Save"), false);
  EXPECT_TRUE(save.DirectoryExists());
  std::string saved = folders.at(CString("save")).GetStdString();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.back(), ':');
  saved.pop_back();
  std::string expected = save.GetFullPath(kCFURLHFSPathStyle).GetStdString();
  if (!expected.empty() && expected.back() == ':')
    expected.pop_back();
  EXPECT_EQ(saved, expected);
  CMacFilePath::ResetTables();
}

TEST(CSunderaGameSettings, AdvancedTabCarriesTheUnlockAllLevelsBox)
{
  CSunderaGame game;
  const char* setup = game.GetPropertyString(Code("regk"));
  CAdvancedOptionsPanel panel;
  game.AddSettingsToAdvancedPanel(&panel);
  ASSERT_EQ(panel.GetCheckBoxCount(), 1u);
  CRegistryCheckBox* box = panel.GetCheckBoxForValueName(CString("UnlockAllLevels"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetKeyPath(), setup);
  EXPECT_FALSE(box->GetDefaultValue());
  EXPECT_FALSE(box->NeedsRelaunch());
  EXPECT_FALSE(box->mRightColumn);
  EXPECT_EQ(box->mTop, 94 + 40);  // below the advanced tab's header

  bool off = false;
  CSunderaGame::SetSetupRegistryFlagValue(CString("UnlockAllLevels"), off);
  panel.LoadSettings();
  box->SetValue(true);
  EXPECT_FALSE(panel.SaveSettings());
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, setup, "UnlockAllLevels"), 1u);
}
