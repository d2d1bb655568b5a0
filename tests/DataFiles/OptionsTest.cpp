#include "SaveFixture.h"

#include "LuaLoadInterface.h"
#include "cOptions.h"
#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <string>

namespace {

int s_Callbacks = 0;
int s_KeyboardLoads = 0;
int s_LoadedBinding = 0;

void CountCallback() { ++s_Callbacks; }

void SaveBindings(SaveInterface& out) { out.SaveValue("Fire", 32); }
void InitBindings(LoadInterface& in)
{
    ++s_KeyboardLoads;
    in.LoadValue("Fire", s_LoadedBinding);
}

struct HookScope {
    HookScope()
    {
        cOptions::Hooks().SaveKeyboardSetup = SaveBindings;
        cOptions::Hooks().InitKeyboardSetup = InitBindings;
    }
    ~HookScope() { cOptions::Hooks() = sOptionsHooks(); }
};

} // namespace

TEST(cOptions, DefaultsOfEachGroup)
{
    cOptions o;
    o.imperial = false;
    o.hints = 0;
    o.swapSticks = false;
    o.musicVol = 0.9f;
    o.Gamma = 3.0f;
    o.m_FOV = 1.0f;
    o.m_LanguageIndex = 2;
    o.XboxCompatibilityMode = true;
    o.LoadDefaults();
    struct Flag { const char* what; bool value; bool expected; };
    const Flag kFlags[] = {
        {"imperial", o.imperial, true}, {"subtitle", o.subtitle, false},
        {"cameraShake", o.cameraShake, true}, {"TargetIndicator", o.TargetIndicator, true},
        {"CockpitMode", o.CockpitMode, true}, {"waterDrops", o.waterDrops, true},
        {"invertCameraY", o.invertCameraY, true}, {"invertPlaneY", o.invertPlaneY, false},
        {"swapSticks", o.swapSticks, true}, {"rumbleOff", o.rumbleOff, false},
        {"swapMapSticks", o.swapMapSticks, true}, {"Xbox mode kept", o.XboxCompatibilityMode, true},
    };
    for (const Flag& c : kFlags)
        EXPECT_EQ(c.value, c.expected) << c.what;
    struct Number { const char* what; float value; float expected; };
    const Number kNumbers[] = {
        {"hints", static_cast<float>(o.hints), 2.0f}, {"markerAlpha", o.markerAlpha, 0.0f},
        {"masterVolume", o.masterVolume, 0.5f}, {"musicVol", o.musicVol, 0.5f}, {"sfxVol", o.sfxVol, 0.5f},
        {"speechVol", o.speechVol, 0.5f}, {"Gamma", o.Gamma, 0.0f}, {"fov", o.m_FOV, 0.6981317f},
        {"language kept", static_cast<float>(o.m_LanguageIndex), 2.0f},
    };
    for (const Number& c : kNumbers)
        EXPECT_EQ(c.value, c.expected) << c.what;
    EXPECT_STREQ(o.GetImpMetricName(), "FE.opt_game_imperial");
}

TEST(cOptions, InitReadsGammaAdjustAndKeepsMissingKeys)
{
    HookScope hooks;
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("Options = { GammaAdjust = 4, hints = 1, language = \"GERMAN\", "
                             "DownloadedContent = { \"DL_Content_0000062\" } }"));
    cOptions o;
    o.musicVol = 0.25f;
    s_KeyboardLoads = 0;
    LuaLoadInterface in(lua.GetGlobalTable());
    o.Init(in);
    EXPECT_EQ(in.GetDepth(), 0);
    EXPECT_EQ(o.Gamma, 4.0f);
    EXPECT_EQ(o.hints, 1);
    EXPECT_EQ(o.musicVol, 0.25f);  // no key: unchanged
    EXPECT_STREQ(o.GetLanguageID().GetText(), "german");
    ASSERT_EQ(o.DownloadedContent.size(), 1u);
    EXPECT_EQ(s_KeyboardLoads, 1);  // entered even without a "keyboardSetup" table

    ASSERT_TRUE(lua.DoString("Options = { Gamma = -2, GammaAdjust = 4 }"));
    LuaLoadInterface again(lua.GetGlobalTable());
    o.Init(again);
    EXPECT_EQ(o.Gamma, -2.0f);  // "Gamma" wins over the older key

    std::string text;
    DirectSaveInterface out(&text);
    o.Save(out);
    EXPECT_NE(text.find("[\"Gamma\"] = -2,"), std::string::npos);
    EXPECT_EQ(text.find("GammaAdjust"), std::string::npos);
}

using cOptionsSlot = SaveFixture;

TEST_F(cOptionsSlot, OptionsRoundTripThroughTheProfileSlot)
{
    HookScope hooks;
    cOptions::SetProfileSlot("Captain Ahab");
    const cOptions saved = Options;
    Options.LoadDefaults();
    Options.imperial = false;
    Options.hints = 0;
    Options.markerAlpha = 0.3f;
    Options.musicVol = 0.123456789f;
    Options.Gamma = -7.0f;
    Options.ClanText = "NewProfile";
    Options.ResolveLanguageID("italian");
    Options.DownloadedContent = {"pack one", "pack \"two\""};
    const cOptions written = Options;

    s_Callbacks = 0;
    Options.SaveDirect(CountCallback);
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_TRUE(m_Layer->IsSlotUsedImpl("Captain Ahab", Orn::cLoadSave::SUBSLOT_OPTIONS));

    Options.LoadDefaults();
    Options.ResolveLanguageID("english");
    Options.DownloadedContent.clear();
    Options.ClanText = "";
    s_LoadedBinding = 0;
    Options.LoadDirect(CountCallback);
    EXPECT_EQ(s_Callbacks, 2);
    EXPECT_FALSE(Options.imperial);
    EXPECT_EQ(Options.hints, 0);
    EXPECT_EQ(Options.markerAlpha, written.markerAlpha);
    EXPECT_EQ(Options.musicVol, written.musicVol);
    EXPECT_EQ(Options.Gamma, -7.0f);
    EXPECT_STREQ(Options.ClanText.GetText(), "NewProfile");
    EXPECT_STREQ(Options.GetLanguageID().GetText(), "italian");
    EXPECT_EQ(Options.DownloadedContent, written.DownloadedContent);
    EXPECT_EQ(s_LoadedBinding, 32);

    // Without a known slot the callback still runs, once.
    cOptions::SetProfileSlot("");
    Options.SaveDirect(CountCallback);
    Options.LoadDirect(CountCallback);
    EXPECT_EQ(s_Callbacks, 4);
    Options = saved;
}

TEST(cOptions, LanguageTable)
{
    cOptions o;
    EXPECT_EQ(cOptions::GetLanguageCount(), 5);
    o.ResolveLanguageID("SPANISH");
    EXPECT_STREQ(o.GetLanguageID().GetText(), "spanish");
    EXPECT_EQ(cOptions::LanguageCode("spanish"), 6);
    EXPECT_EQ(cOptions::LanguageCode("german"), 2);
    EXPECT_EQ(cOptions::LanguageCode("klingon"), -1);
    o.ResolveLanguageID("klingon");
    EXPECT_EQ(o.m_LanguageIndex, 0);

    ASSERT_TRUE(cOptions::LoadLanguageText("english 1033 english \"\"\n"
                                           "polish 1045 polish \"Fonts/latin2\" // comment\n"));
    EXPECT_EQ(cOptions::GetLanguageCount(), 2);
    o.ResolveLanguageID("polish");
    EXPECT_STREQ(o.GetLanguageFontPath().GetText(), "Fonts/latin2");
    EXPECT_STREQ(o.GetLanguageVoiceDirName().GetText(), "polish");
    o.m_LanguageIndex = 9;
    EXPECT_STREQ(o.GetLanguageVoiceDirName().GetText(), "english");
    EXPECT_STREQ(o.GetLanguageID().GetText(), "");
    EXPECT_FALSE(cOptions::LoadLanguageText("french notanumber french \"\""));
    EXPECT_FALSE(cOptions::LoadLanguageText("french 1036 french"));
    EXPECT_EQ(cOptions::GetLanguageCount(), 2);
    cOptions::ResetLanguages();
}

TEST(cOptions, LanguageTextThatDoesNotReadWholeIsRefused)
{
    // Every token must belong to an entry: an empty id does not end the file early.
    const char* const kTexts[] = {
        "english 1033 english \"\" \"\" 1036 french \"\"\n",
        ";\t9;\t9;\t9;;\"",
        "\"\"",
    };
    for (const char* text : kTexts) {
        cOptions::ResetLanguages();
        EXPECT_FALSE(cOptions::LoadLanguageText(text)) << text;
        EXPECT_EQ(cOptions::GetLanguageCount(), 5) << text;
    }
    ASSERT_TRUE(cOptions::LoadLanguageText("english 1033 english \"\" // only a comment follows\n"));
    EXPECT_EQ(cOptions::GetLanguageCount(), 1);
    cOptions::ResetLanguages();
}
