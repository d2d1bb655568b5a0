#include "cOptions.h"

#include "LoadSaveManager.h"
#include "LuaLoadInterface.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cLoadSave.h"
#include "System/cTokenFile.h"

#include <cstring>

cOptions Options;

namespace {

const std::vector<sLanguage>& BuiltInLanguages()
{
    static const std::vector<sLanguage> s_BuiltIn = {
        {"english", 1033, "english", "", "english"},
        {"french", 1036, "french", "", "french"},
        {"german", 1031, "german", "", "german"},
        {"italian", 1040, "italian", "", "italian"},
        {"spanish", 1034, "spanish", "", "spanish"},
    };
    return s_BuiltIn;
}

std::vector<sLanguage>& Languages()
{
    static std::vector<sLanguage> s_Languages = BuiltInLanguages();
    return s_Languages;
}

Orn::tString<char>& ProfileSlot()
{
    static Orn::tString<char> s_Slot;
    return s_Slot;
}

void (*s_LoadCallback)() = nullptr;
void (*s_SaveCallback)() = nullptr;

void RunOnce(void (*&callback)())
{
    void (*run)() = callback ? callback : DummyLoadSaveCallback;
    callback = nullptr;
    run();
}

bool SameOptionText(const char* a, const char* b)
{
    return std::strlen(a) == std::strlen(b) && Orn::tString<char>(a) == b;
}

// Arrays of texts under a key.
void SaveTexts(SaveInterface& out, const char* key, const std::vector<std::string>& texts)
{
    out.PushTable(key);
    for (size_t i = 0; i < texts.size(); ++i)
        out.SaveValue(static_cast<int>(i + 1), texts[i].c_str());
    out.ExitTable();
}

void LoadTexts(LoadInterface& in, const char* key, std::vector<std::string>& texts)
{
    Orn::cStringArray list;
    in.LoadVectorWeak(key, list);
    if (!in.KeyExists(key))
        return;
    texts.clear();
    for (int i = 0; i < list.GetCount(); ++i)
        texts.push_back(list[i].GetText());
}

} // namespace

const int cOptions::m_MultiSampleTypes[] = {0, 2, 4, 8};
const int cOptions::m_MultiSampleTypeCount = 4;
const int cOptions::m_RenderWindowSizes[][2] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 800}, {1280, 1024},
    {1366, 768}, {1440, 900}, {1600, 900}, {1680, 1050}, {1920, 1080}, {1920, 1200},
};
const int cOptions::m_RenderWindowSizeCount = 12;

cOptions::cOptions() = default;
cOptions::~cOptions() = default;

sOptionsHooks& cOptions::Hooks()
{
    static sOptionsHooks s_Hooks;
    return s_Hooks;
}

template <class Self, class Visit>
void cOptions::ForEachKey(Self& self, Visit&& visit)
{
    visit("imperial", self.imperial);
    visit("subtitle", self.subtitle);
    visit("hints", self.hints);
    visit("cameraShake", self.cameraShake);
    visit("TargetIndicator", self.TargetIndicator);
    visit("CockpitMode", self.CockpitMode);
    visit("waterDrops", self.waterDrops);
    visit("markerAlpha", self.markerAlpha);
    visit("oldFilmEffect", self.oldFilmEffect);
    visit("masterVolume", self.masterVolume);
    visit("musicVol", self.musicVol);
    visit("sfxVol", self.sfxVol);
    visit("speechVol", self.speechVol);
    visit("rumbleOff", self.rumbleOff);
    visit("swapSticks", self.swapSticks);
    visit("invertCameraY", self.invertCameraY);
    visit("invertPlaneY", self.invertPlaneY);
    visit("swapMapSticks", self.swapMapSticks);
    visit("XboxCompatibilityMode", self.XboxCompatibilityMode);
    visit("ShowSafeArea", self.ShowSafeArea);
    visit("HardwareReported", self.HardwareReported);
    visit("ClanText", self.ClanText);
    visit("ScreenW", self.ScreenW);
    visit("ScreenH", self.ScreenH);
    visit("Fullscreen", self.Fullscreen);
    visit("VSync", self.VSync);
    visit("FSAALevel", self.FSAALevel);
    visit("Gamma", self.Gamma);
    visit("Reflection", self.Reflection);
    visit("Clouds", self.Clouds);
    visit("Shadow", self.Shadow);
    visit("Foliage", self.Foliage);
    visit("MotionBlur", self.MotionBlur);
    visit("TextureDetail", self.TextureDetail);
    visit("ObjectDetail", self.ObjectDetail);
    visit("ShaderModel", self.ShaderModel);
    visit("HDR", self.m_HDR);
}

void cOptions::DefaultControlOptions()
{
    invertCameraY = true;
    invertPlaneY = false;
    swapSticks = true;
    rumbleOff = false;
    swapMapSticks = true;
}

void cOptions::DefaultGameOptions()
{
    imperial = true;
    subtitle = false;
    hints = 2;
    cameraShake = true;
    TargetIndicator = true;
    CockpitMode = true;
    waterDrops = true;
    markerAlpha = 0.0f;
}

void cOptions::DefaultSoundOptions()
{
    masterVolume = musicVol = sfxVol = speechVol = 0.5f;
}

void cOptions::DefaultVideoOptions(bool keepResolution, bool keepDetail)
{
    if (!keepResolution) {
        m_ResolutionIndex = 0;
        ScreenW = m_RenderWindowSizes[0][0];
        ScreenH = m_RenderWindowSizes[0][1];
        Fullscreen = false;
    }
    if (!keepDetail) {
        TextureDetail = ObjectDetail = 2;
        Shadow = Foliage = Clouds = Reflection = MotionBlur = true;
    }
    m_MultiSampleIndex = 0;
    FSAALevel = m_MultiSampleTypes[0];
    VSync = true;
    Gamma = 0.0f;
    waterDrops = true;
    oldFilmEffect = 0;
    m_FOV = kDefaultFOV;
    if (Hooks().DefaultVideo)
        Hooks().DefaultVideo(*this, keepResolution, keepDetail);
}

void cOptions::LoadDefaults()
{
    DefaultGameOptions();
    DefaultControlOptions();
    DefaultSoundOptions();
    DefaultVideoOptions(false, false);
}

void cOptions::Init(LoadInterface& in)
{
    in.EnterTable("Options");
    const bool hadGamma = in.KeyExists("Gamma");
    ForEachKey(*this, [&in](const char* key, auto& value) { in.LoadValue(key, value); });
    if (!hadGamma)
        in.LoadValue("GammaAdjust", Gamma);
    Orn::tString<char> language;
    if (in.KeyExists("language")) {
        in.LoadValue("language", language);
        ResolveLanguageID(language.GetText());
    }
    LoadTexts(in, "DownloadedContent", DownloadedContent);
    LoadTexts(in, "m_NewContent", m_NewContent);
    in.EnterTable("keyboardSetup");
    if (Hooks().InitKeyboardSetup)
        Hooks().InitKeyboardSetup(in);
    in.ExitTable();
    in.ExitTable();
}

void cOptions::Save(SaveInterface& out) const
{
    out.PushTable("Options");
    ForEachKey(*this, [&out](const char* key, const auto& value) { out.SaveValue(key, ScriptValue(value)); });
    out.SaveValue("language", GetLanguageID());
    SaveTexts(out, "DownloadedContent", DownloadedContent);
    SaveTexts(out, "m_NewContent", m_NewContent);
    out.PushTable("keyboardSetup");
    if (Hooks().SaveKeyboardSetup)
        Hooks().SaveKeyboardSetup(out);
    out.ExitTable();
    out.ExitTable();
}

void cOptions::SetProfileSlot(const Orn::tString<char>& slot)
{
    ProfileSlot() = slot;
}

const Orn::tString<char>& cOptions::GetProfileSlot()
{
    return ProfileSlot();
}

void cOptions::LoadDirect(void (*callback)())
{
    s_LoadCallback = callback;
    Orn::cLoadSave* layer = Orn::cLoadSave::s_InstanceDirect;
    if (layer == nullptr || ProfileSlot().IsEmpty() || !layer->CheckAvailabilitySilent()) {
        RunOnce(s_LoadCallback);
        return;
    }
    layer->LoadSlot(ProfileSlot(), Orn::cLoadSave::SUBSLOT_OPTIONS);
    LoadSaveManager::DoProtocol([] {
        Orn::cLoadSave* l = Orn::cLoadSave::s_InstanceDirect;
        Orn::cLua* lua = LoadSaveManager::GetLua();
        if (l && l->GetProtocolState() == Orn::cLoadSave::STATE_OK && lua) {
            LuaLoadInterface in(lua->GetGlobalTable());
            Options.Init(in);
        }
        RunOnce(s_LoadCallback);
    });
}

void cOptions::SaveDirect(void (*callback)())
{
    s_SaveCallback = callback;
    if (Hooks().ShellLanguage)
        Hooks().ShellLanguage(LanguageCode(GetLanguageID().GetText()));
    if (Hooks().SaveRegistry)
        Hooks().SaveRegistry(*this);
    Orn::cLoadSave* layer = Orn::cLoadSave::s_InstanceDirect;
    if (layer == nullptr || ProfileSlot().IsEmpty() || !layer->CheckAvailabilitySilent()) {
        RunOnce(s_SaveCallback);
        return;
    }
    layer->OpenWriteSlot(ProfileSlot(), Orn::cLoadSave::SUBSLOT_OPTIONS);
    LoadSaveManager::DoProtocol([] {
        Orn::cLoadSave* l = Orn::cLoadSave::s_InstanceDirect;
        if (l == nullptr || l->GetProtocolState() != Orn::cLoadSave::STATE_WRITING) {
            RunOnce(s_SaveCallback);
            return;
        }
        DirectSaveInterface out;
        Options.Save(out);
        LoadSaveManager::DoProtocol([] { RunOnce(s_SaveCallback); });
    });
}

void cOptions::TakeEffect()
{
    SetSoundVolumes();
    if (Hooks().TakeEffect)
        Hooks().TakeEffect(*this);
}

void cOptions::SetSoundVolumes()
{
    if (Hooks().SetSoundVolumes)
        Hooks().SetSoundVolumes(*this);
}

void cOptions::CheckContent()
{
    if (Hooks().CheckContent)
        Hooks().CheckContent(*this);
}

void cOptions::SetXboxCompatibilityMode(bool on)
{
    XboxCompatibilityMode = on;
    Orn::cLua::SetX360Compat(on);
    if (Hooks().SetXboxCompatibility)
        Hooks().SetXboxCompatibility(on);
}

bool cOptions::NeedRestart(const cOptions& other) const
{
    return ShaderModel != other.ShaderModel || m_HDR != other.m_HDR;
}

const char* cOptions::GetImpMetricName() const
{
    return imperial ? "FE.opt_game_imperial" : "FE.opt_game_metric";
}

int cOptions::GetLanguageCount()
{
    return static_cast<int>(Languages().size());
}

const std::vector<sLanguage>& cOptions::GetLanguages()
{
    return Languages();
}

Orn::tString<char> cOptions::GetLanguageID() const
{
    const auto& list = Languages();
    if (m_LanguageIndex < 0 || m_LanguageIndex >= static_cast<int>(list.size()))
        return Orn::tString<char>();
    return list[static_cast<size_t>(m_LanguageIndex)].m_ID.c_str();
}

Orn::tString<char> cOptions::GetLanguageName() const
{
    return GetLanguageID();
}

Orn::tString<char> cOptions::GetLanguageFontPath() const
{
    const auto& list = Languages();
    if (m_LanguageIndex < 0 || m_LanguageIndex >= static_cast<int>(list.size()))
        return Orn::tString<char>();
    return list[static_cast<size_t>(m_LanguageIndex)].m_FontFolder.c_str();
}

Orn::tString<char> cOptions::GetLanguageVoiceDirName() const
{
    const auto& list = Languages();
    if (m_LanguageIndex < 0 || m_LanguageIndex >= static_cast<int>(list.size()) ||
        list[static_cast<size_t>(m_LanguageIndex)].m_VoiceFolder.empty())
        return "english";
    return list[static_cast<size_t>(m_LanguageIndex)].m_VoiceFolder.c_str();
}

void cOptions::GetAllLanguages(Orn::cStringArray& ids) const
{
    for (const sLanguage& language : Languages())
        ids.PushBack(language.m_ID.c_str());
}

void cOptions::ResolveLanguageID(const char* id)
{
    m_LanguageIndex = 0;
    const auto& list = Languages();
    for (size_t i = 0; id && i < list.size(); ++i) {
        if (SameOptionText(list[i].m_ID.c_str(), id)) {
            m_LanguageIndex = static_cast<int>(i);
            return;
        }
    }
}

int cOptions::LanguageCode(const char* id)
{
    static const struct { const char* m_ID; int m_Code; } kCodes[] = {
        {"english", 0}, {"french", 1}, {"german", 2}, {"italian", 3}, {"spanish", 6},
    };
    for (const auto& code : kCodes)
        if (id && SameOptionText(code.m_ID, id))
            return code.m_Code;
    return -1;
}

bool cOptions::LoadLanguageText(const char* text)
{
    Orn::cTokenFile file;
    file.OpenText(text, text ? std::strlen(text) : 0, nullptr);
    std::vector<sLanguage> read;
    for (;;) {
        file.ReadToken();
        if (file.IsEOF())
            break;
        // Every token belongs to an entry: an empty (quoted) id is a malformed file, not its end.
        bool ok = false;
        const Orn::tString<char> id = file.accept_str(ok);
        if (!ok)
            return false;
        sLanguage language;
        language.m_ID = id.GetText();
        language.m_WindowsID = file.accept_int(ok);
        if (!ok)
            return false;
        language.m_Lockit = file.accept_str(ok).GetText();
        if (!ok)
            return false;
        file.ReadToken();
        if (file.IsEOF())
            return false;
        language.m_FontFolder = file.ReadToken().GetText();  // may be an empty quoted text
        file.accept();
        language.m_VoiceFolder = language.m_ID;
        read.push_back(language);
    }
    if (read.empty())
        return false;
    Languages() = read;
    return true;
}

void cOptions::ResetLanguages()
{
    Languages() = BuiltInLanguages();
}
