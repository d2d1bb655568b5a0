// The advanced tab's one-shot options: what each "-setreg_" argument writes, what is refused,
// that every one is removed from the stored command line, and when a saved command line
// needs a relaunch.
#include "gameshell/CAdvancedOptionsPanel.h"
#include "gameshell/CMacGame.h"

#include "winapi/Files/RegistryAPI.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kAdvancedSetup = "Software\\Advanced Company\\Advanced Game\\Setup";

class AdvancedGame : public CMacGame {
 public:
  const char* GetPropertyString(uint32_t code) const override
  {
    return code == PropertyCode("regk") ? kAdvancedSetup : CMacGame::GetPropertyString(code);
  }
};

bool Have(const char* key, const char* name) { return Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name); }


TEST(CAdvancedOptionsPanel, OneShotOptionsWriteWhatTheyName)
{
  AdvancedGame game;
  CAdvancedOptionsPanel panel;
  const char* const kD3D = "Software\\Glasswork\\Direct3D\\Config";
  struct Case {
    const char* argument;
    bool written;
    const char* key;   // where to look
    const char* name;
  };
  const Case cases[] = {
      {"-setreg_name=\"UseVBO\"value=\"1\"", true, kAdvancedSetup, "UseVBO"},
      {"-SETREG_NAME=\"Upper\"VALUE=\"-7\"", true, kAdvancedSetup, "Upper"},
      {"-setreg_key=\"d3d\"name=\"FSAALevel\"value=\"4\"", true, kD3D, "FSAALevel"},
      {"-setreg_key=\"D3D\"name=\"Literal\"value=\"4\"", true, "D3D", "Literal"},
      {"-setreg_name=\"Label\"value=\"hello world\"type=\"string\"", true, kAdvancedSetup, "Label"},
      {"-setreg_name=\"Ratio\"value=\"1.5\"type=\"double\"", true, kAdvancedSetup, "Ratio"},
      {"-setreg_name=\"Blob\"value=\"0aFF10\"type=\"data\"", true, kAdvancedSetup, "Blob"},
      {"-setreg_name=\"Word\"value=\"abc\"", false, kAdvancedSetup, "Word"},              // not numeric, no type
      {"-setreg_name=\"Odd\"value=\"abc\"type=\"data\"", false, kAdvancedSetup, "Odd"},   // odd digit count
      {"-setreg_name=\"NotHex\"value=\"zz00\"type=\"data\"", false, kAdvancedSetup, "NotHex"},
      {"-setreg_name=\"Kind\"value=\"1\"type=\"bool\"", false, kAdvancedSetup, "Kind"},  // unlisted type
      {"-setreg_name=\"\"value=\"1\"", false, kAdvancedSetup, ""},
      {"-setreg_name=\"NoValue\"", false, kAdvancedSetup, "NoValue"},
      {"-setreg_name=\"Unclosed\"value=\"1", false, kAdvancedSetup, "Unclosed"},
      {"-setreg_key=\"Software\\..\\..\\Escape\"name=\"Up\"value=\"1\"", false, "Software\\..\\..\\Escape", "Up"},
      {"-setreg_key=\"HKEY_LOCAL_MACHINE\\Software\"name=\"Root\"value=\"1\"", false, "HKEY_LOCAL_MACHINE\\Software",
       "Root"},
      {"-setreg_key=\"Software\\\\Double\"name=\"Empty\"value=\"1\"", false, "Software\\\\Double", "Empty"},
      {"-setreg_name=\"Big\"value=\"99999999999\"", false, kAdvancedSetup, "Big"},
      {"-notsetreg_name=\"Other\"value=\"1\"", false, kAdvancedSetup, "Other"},
  };
  for (const Case& c : cases)
  {
    if (*c.name)
      ForgetRegistryValue(c.key, c.name);
    EXPECT_EQ(panel.ApplyOneShotCommandLineArg(CString(c.argument)), c.written) << c.argument;
    if (*c.name) {
      EXPECT_EQ(Have(c.key, c.name), c.written) << c.argument;
    }
  }
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kAdvancedSetup, "UseVBO"), 1u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kAdvancedSetup, "Upper"), DWORD(-7));
  EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kAdvancedSetup, "Label"), CString("hello world"));
  EXPECT_EQ(Carapace::GetRegistryDouble(HKEY_CURRENT_USER, kAdvancedSetup, "Ratio"), 1.5);
  uint8_t blob[8] = {};
  DWORD size = sizeof blob;
  DWORD type = 0;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAdvancedSetup, 0, 0, &key), 0);
  ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, blob, &size), 0);
  RegCloseKey(key);
  EXPECT_EQ(type, 3u);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(blob[0], 0x0A);
  EXPECT_EQ(blob[1], 0xFF);
  EXPECT_EQ(blob[2], 0x10);
  EXPECT_EQ(GetOneShotValue(CString("-setreg_VALUE=\"x y\"name=\"n\"")), CString("x y"));
  EXPECT_EQ(GetOneShotValue(CString("-setreg_name=\"n\"")), CString());
}

TEST(CAdvancedOptionsPanel, SavingAppliesAndRemovesOneShotsOnlyWhenTheLineIsUsed)
{
  AdvancedGame game;
  const struct { bool use; bool written; const char* stored; } cases[] = {
      {true, true, "-foo -bar"},
      {false, false, "-foo -setreg_name=\"SavedVBO\"value=\"1\" -bar"},
  };
  for (const auto& c : cases)
  {
    ForgetRegistryValue(kAdvancedSetup, "SavedVBO");
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kAdvancedSetup, "GameUseCommandLine", c.use);
    Carapace::SetRegistryString(HKEY_CURRENT_USER, kAdvancedSetup, "GameCommandLine",
                                CString("-foo -setreg_name=\"SavedVBO\"value=\"1\" -bar"));
    CAdvancedOptionsPanel panel;
    panel.LoadSettings();
    EXPECT_FALSE(panel.SaveSettings());
    EXPECT_EQ(Have(kAdvancedSetup, "SavedVBO"), c.written) << c.use;
    EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kAdvancedSetup, "GameCommandLine"), CString(c.stored)) << c.use;
  }
  // A refused option is removed all the same.
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kAdvancedSetup, "GameUseCommandLine", 1);
  Carapace::SetRegistryString(HKEY_CURRENT_USER, kAdvancedSetup, "GameCommandLine",
                              CString("-setreg_key=\"..\"name=\"X\"value=\"1\" -keep"));
  CAdvancedOptionsPanel panel;
  panel.LoadSettings();
  panel.SaveSettings();
  EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kAdvancedSetup, "GameCommandLine"), CString("-keep"));
}

TEST(CAdvancedOptionsPanel, RelaunchWhenTheTestPanelSwitchComesOrGoes)
{
  AdvancedGame game;
  struct Case {
    bool usedBefore;
    const char* before;
    bool usedNow;
    const char* now;
    bool relaunch;
  };
  const Case cases[] = {
      {true, "-a", true, "-a -showtestpanel", true},
      {true, "-showtestpanel -a", true, "-a", true},
      {true, "-a", true, "-b", false},
      {true, "-showtestpanel", true, "-showtestpanel -b", false},
      {false, "-showtestpanel", true, "-showtestpanel", true},
      {false, "-a", true, "-a", false},
      {true, "-showtestpanel", false, "-showtestpanel", true},
      {false, "-showtestpanel", false, "-a", false},
  };
  for (const Case& c : cases)
  {
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kAdvancedSetup, "GameUseCommandLine", c.usedBefore);
    Carapace::SetRegistryString(HKEY_CURRENT_USER, kAdvancedSetup, "GameCommandLine", CString(c.before));
    CAdvancedOptionsPanel panel;
    panel.LoadSettings();
    panel.SetUseCommandLine(c.usedNow);
    panel.SetCommandLine(CString(c.now));
    EXPECT_EQ(panel.CommandLineChangesNeedRelaunch(), c.relaunch) << c.before << " -> " << c.now;
  }
}

}  // namespace
