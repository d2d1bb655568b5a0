#include "cHWDetect.h"

#include "WinMain.h"

#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/System/CSystemUtilities.h"
#include "host/HostDisplay.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/User Interface/MessageBox.h"
#include "classlib/Debugging/CDebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

int32_t cHWDetect::m_DsoundDevIndex = 0;
char cHWDetect::m_SoundDeviceName[512] = {};

namespace
{

const char kFactsKey[] = "SOFTWARE\\Velmo\\SHT_HWD";

cHWDetect::tProbe s_Probe = nullptr;

// Copies at most size - 1 characters and always terminates.
void CopyCut(char* destination, size_t size, const std::string& text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The PCI device id of the first DRM card, 0 when none can be read.
int32_t DrmDeviceID()
{
    for (int card = 0; card < 8; ++card)
    {
        const std::string path = "/sys/class/drm/card" + std::to_string(card) + "/device/device";
        const std::string text = ReadWholeFile(path.c_str());
        if (text.empty())
            continue;
        const long id = std::strtol(text.c_str(), nullptr, 16);
        if (id > 0 && id <= 0xFFFF)
            return static_cast<int32_t>(id);
    }
    return 0;
}

bool IsSoftwareRenderer(const std::string& renderer)
{
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.empty() || lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos ||
           lower.find("swrast") != std::string::npos || lower.find("software") != std::string::npos;
}

} // namespace

// --- the probe -------------------------------------------------------------------------------

void cHWDetect::SetProbe(tProbe probe)
{
    s_Probe = probe;
}

bool cHWDetect::ParseCpuInfo(const std::string& text, std::string& name, uint32_t& mhz)
{
    bool haveName = false;
    bool haveClock = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && !(haveName && haveClock))
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            if (haveName || haveClock)
                break; // the first processor's block ended
            continue;
        }
        std::string field = line.substr(0, colon);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.pop_back();
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(value.begin());
        if (field == "model name" && !haveName)
        {
            name = value;
            haveName = true;
        }
        else if (field == "cpu MHz" && !haveClock)
        {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            if (end != value.c_str() && v >= 0.0 && v < 4294967295.0)
            {
                mhz = static_cast<uint32_t>(v);
                haveClock = true;
            }
        }
    }
    return haveName && haveClock;
}

cHWDetect::sMachine cHWDetect::ProbeMachine()
{
    if (s_Probe != nullptr)
        return s_Probe();
    sMachine machine;
    machine.m_MemoryBytes = CSystemUtilities::GetPhysicalMemory();
    machine.m_HaveProcessor =
        ParseCpuInfo(ReadWholeFile("/proc/cpuinfo"), machine.m_ProcessorName, machine.m_ProcessorMHz);
    machine.m_Description = COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef()).GetStdString();
    machine.m_DeviceID = IsSoftwareRenderer(machine.m_Description) ? 0 : DrmDeviceID();
    machine.m_VideoMemoryBytes = COpenGLUtilities::GetVideoMemorySize(CDisplayRef());
    for (const Host::HostDisplayMode& mode : Host::GetDisplayModes())
        machine.m_Modes.push_back({uint32_t(mode.width), uint32_t(mode.height)});
    // Every GL context the game makes offers shader model 2 or better.
    machine.m_PixelShaderVersion = 0x200;
    // The sound system always has a device: OpenAL's default, or the null one.
    machine.m_SoundDevices.push_back("Default Audio Device");
    return machine;
}

// --- detection -------------------------------------------------------------------------------

cHWDetect::cHWDetect(int language)
    : m_Language(language)
{
    m_Resolutions.Clear();
    m_MultisampleLevels.Clear();
    DetectHardware();
}

void cHWDetect::DetectHardware()
{
    const sMachine machine = ProbeMachine();
    DetectOSVersion();
    m_MemorySize = static_cast<uint32_t>(std::min<uint64_t>(machine.m_MemoryBytes >> 20, UINT32_MAX));
    if (!QueryCPUInfo(machine))
        m_CPUSpeed = 0;
    DetectGPU(machine);
    EnumerateSound(machine);
}

// The system reports no Windows version record: no name, not a newer system.
void cHWDetect::DetectOSVersion()
{
    m_OSName[0] = 0;
    m_NewerSystem = false;
}

bool cHWDetect::QueryCPUInfo(const sMachine& machine)
{
    if (!machine.m_HaveProcessor || machine.m_ProcessorName.empty())
        return false;
    CopyCut(m_ProcessorName, sizeof m_ProcessorName, machine.m_ProcessorName);
    m_CPUSpeed = machine.m_ProcessorMHz;
    if (std::strstr(m_ProcessorName, "AMD Athlon(tm) 64") != nullptr)
        m_CPUSpeed = static_cast<uint32_t>(static_cast<double>(m_CPUSpeed) * 1.5);
    return true;
}

void cHWDetect::DetectGPU(const sMachine& machine)
{
    const uint64_t v = machine.m_DriverVersion;
    char version[64];
    std::snprintf(version, sizeof version, "%d.%d.%d.%d", int((v >> 48) & 0xFFFF), int((v >> 32) & 0xFFFF),
                  int((v >> 16) & 0xFFFF), int(v & 0xFFFF));
    CopyCut(m_DriverVersion, sizeof m_DriverVersion, version);
    CopyCut(m_GPUDescription, sizeof m_GPUDescription, machine.m_Description);

    m_GPUIndex = -1;
    for (int row = 0; KnownGPUs[row].m_Name != nullptr; ++row)
        if (KnownGPUs[row].m_DeviceID == machine.m_DeviceID)
            m_GPUIndex = row;

    for (const sResolution& mode : machine.m_Modes)
    {
        if (mode.m_Width <= 639 || mode.m_Height <= 479)
            continue;
        bool seen = false;
        for (int i = 0; i < m_Resolutions.GetCount() && !seen; ++i)
            seen = m_Resolutions[i].m_Width == mode.m_Width && m_Resolutions[i].m_Height == mode.m_Height;
        if (!seen)
            m_Resolutions.PushBack(mode);
    }
    for (int32_t type = 2; type <= 15; ++type)
        if (std::find(machine.m_MultisampleTypes.begin(), machine.m_MultisampleTypes.end(), type) !=
            machine.m_MultisampleTypes.end())
            m_MultisampleLevels.PushBack(type);

    m_ShaderLevel = (machine.m_PixelShaderVersion & 0xFFFF) > 0x1FF ? 2 : 1;
    // GeForce FX 5100 to 5800: shader model 2 in name only.
    static const int32_t kWeakShaders[] = {0x0301, 0x0302, 0x0311, 0x0312, 0x0313, 0x0314, 0x0320, 0x0321,
                                           0x0322, 0x0323, 0x0326, 0x0327, 0x0341, 0x0342, 0x0343, 0x0344};
    if (std::find(std::begin(kWeakShaders), std::end(kWeakShaders), machine.m_DeviceID) != std::end(kWeakShaders))
        m_ShaderLevel = 1;

    m_VideoMemory = static_cast<uint32_t>(std::min<uint64_t>(machine.m_VideoMemoryBytes >> 20, UINT32_MAX));
}

// The first device names the sound device when it can be created; a device that cannot be
// created ends the enumeration uncounted.
void cHWDetect::EnumerateSound(const sMachine& machine)
{
    m_DsoundDevIndex = 0;
    m_SoundDeviceName[0] = 0;
    for (const std::string& device : machine.m_SoundDevices)
    {
        if (m_DsoundDevIndex == 0)
        {
            if (device.empty())
                break;
            CopyCut(m_SoundDeviceName, sizeof m_SoundDeviceName, device);
        }
        ++m_DsoundDevIndex;
    }
}

// --- answers ---------------------------------------------------------------------------------

int32_t cHWDetect::GetD3DDeviceID() const
{
    return KnownGPUs[m_GPUIndex < 0 ? 0 : m_GPUIndex].m_DeviceID;
}

const char* cHWDetect::GetD3DDeviceName() const
{
    return KnownGPUs[m_GPUIndex < 0 ? 0 : m_GPUIndex].m_Name;
}

const char* cHWDetect::GetD3DDeviceNameFromDeviceID(int id)
{
    if (id == 0)
        return KnownGPUs[0].m_Name;
    for (int row = 1; KnownGPUs[row].m_Name != nullptr; ++row)
        if (KnownGPUs[row].m_DeviceID == id)
            return KnownGPUs[row].m_Name;
    return KnownGPUs[0].m_Name;
}

int cHWDetect::GetHWClass() const
{
    if (m_MemorySize < 500 || m_CPUSpeed < 1600)
        return 0;
    int adapter;
    if (m_GPUIndex >= 0)
        adapter = KnownGPUs[m_GPUIndex].m_Class;
    else
        adapter = m_VideoMemory <= 256 ? 0 : KnownGPUs[0].m_Class;
    if (adapter == 0)
        return 0;
    const int memory = m_MemorySize <= 512 ? 1 : (m_MemorySize <= 999 ? 2 : 3);
    const int cpu = m_CPUSpeed <= 2499 ? 1 : (m_CPUSpeed <= 3199 ? 2 : 3);
    const float score =
        (float(cpu) * 1.6f + float(memory) * 0.5f + float(adapter) * 0.9f) * 0.33333334f;
    if (score < 1.5f)
        return 1;
    return score < 2.5f ? 2 : 3;
}

const char* cHWDetect::GetOptionsFile()
{
    const int c = GetHWClass();
    auto offers = [this](uint32_t w, uint32_t h) {
        for (int i = 0; i < m_Resolutions.GetCount(); ++i)
            if (m_Resolutions[i].m_Width == w && m_Resolutions[i].m_Height == h)
                return true;
        return false;
    };
    int width = 640;
    int height = 480;
    if (c == 1 && offers(800, 600))
        width = 800, height = 600;
    else if (c == 2 && offers(1024, 768))
        width = 1024, height = 768;
    else if (c == 3 && offers(1280, 1024))
        width = 1280, height = 1024;
    else if (c == 3 && offers(1024, 768))
        width = 1024, height = 768;
    const bool high = c >= 2;
    const int antialias = c == 3 && m_MultisampleLevels.GetCount() > 0
                              ? m_MultisampleLevels[m_MultisampleLevels.GetCount() - 1]
                              : 0;
    const char* language = m_Language == 1031   ? "deutsch"
                           : m_Language == 1036 ? "francais"
                           : m_Language == 1040 ? "italiano"
                           : m_Language == 1045 ? "polski"
                           : m_Language == 1049 ? "russian"
                                                : "english";
    char line[64];
    std::string text = "fullscreen 1\n";
    std::snprintf(line, sizeof line, "Resolution %i %i\n", width, height);
    text += line;
    text += "Vsync 1\n";
    std::snprintf(line, sizeof line, "ShaderModel %i\n", m_ShaderLevel);
    text += line;
    std::snprintf(line, sizeof line, "Antialias %i\n", antialias);
    text += line;
    text += "Clouds 1\n";
    text += std::string("Foliage ") + (c == 3 ? "1" : "0") + "\n";
    text += std::string("Shadow ") + (high ? "1" : "0") + "\n";
    text += std::string("Reflection ") + (high ? "1" : "0") + "\n";
    text += std::string("OceanDetail ") + (high ? "1" : "0") + "\n";
    text += std::string("TextureDetail ") + (high ? "2" : "0") + "\n";
    text += std::string("ObjectDetail ") + (high ? "2" : "0") + "\n";
    text += "EAX 0\nSoundSW 0\nLog 0\nCheatsOnAtStartup 0\nUseFpsLimit 0\nFPSLimit 30\nHiResCapture 2\nFirewall 1\n";
    text += std::string("SoundEnabled ") + (m_DsoundDevIndex > 0 ? "1" : "0") + "\n";
    text += std::string("Language ") + language + "\n";
    m_OptionsText = text;
    return m_OptionsText.c_str();
}

bool cHWDetect::WriteToOptionsFile(const char* path)
{
    const std::string target =
        path != nullptr && std::strcmp(path, "options.txt") == 0 ? OptionsFilePath() : std::string(path ? path : "");
    if (target.empty())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    GetOptionsFile();
    // Beside the target, then renamed over it: a failed write leaves the old file whole.
    const std::string temporary = target + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(m_OptionsText.data(), 1, m_OptionsText.size(), file) == m_OptionsText.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int cHWDetect::GetLanguageFromOptionsFile()
{
    std::ifstream in(OptionsFilePath());
    std::string word;
    while (in >> word)
    {
        if (word != "Language")
            continue;
        std::string value;
        in >> value;
        const char first = value.empty() ? 0 : char(std::tolower(static_cast<unsigned char>(value[0])));
        switch (first)
        {
        case 'd': return 1031;
        case 'f': return 1036;
        case 'i': return 1040;
        case 'p': return 1045;
        case 'r': return 1049;
        default: return 1033;
        }
    }
    return 1033;
}

int cHWDetect::GetLanguageEnumFromLangID(int id)
{
    switch (id)
    {
    case 1036: return 1;
    case 1031: return 2;
    case 1040: return 3;
    case 1045: return 4;
    case 1049: return 5;
    default: return 0;
    }
}

// --- registry --------------------------------------------------------------------------------

bool cHWDetect::RegistryRead(const char* name, unsigned long& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFactsKey, 0, 0x20019, &key) != ERROR_SUCCESS)
        return false;
    uint64_t data = 0;
    DWORD type = 0;
    DWORD size = sizeof data;
    const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_QWORD;
    RegCloseKey(key);
    if (ok)
        value = static_cast<unsigned long>(data & 0xFFFFFFFFu);
    return ok;
}

bool cHWDetect::RegistryRead(const char* name, char* buffer, unsigned long& size)
{
    if (buffer == nullptr || size == 0)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFactsKey, 0, 0x20019, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD room = static_cast<DWORD>(std::min<unsigned long>(size, UINT32_MAX));
    const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &room) ==
                        ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    if (ok)
    {
        buffer[std::min<unsigned long>(room, size - 1)] = 0;
        size = room;
    }
    return ok;
}

bool cHWDetect::RegistryWrite(const char* name, unsigned long value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kFactsKey, 0, nullptr, 0, 0x20006, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const uint32_t data = static_cast<uint32_t>(value);
    const bool ok =
        RegSetValueExA(key, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool cHWDetect::RegistryWrite(const char* name, const char* text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kFactsKey, 0, nullptr, 0, 0x20006, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const std::string copy(text != nullptr ? text : "");
    const bool ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy.c_str()),
                                   static_cast<DWORD>(copy.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// --- hardware change -------------------------------------------------------------------------

std::u16string cHWDetect::FormatWide(const WCHAR* format, const std::vector<std::u16string>& texts,
                                     const std::vector<long>& numbers, size_t size)
{
    std::u16string out;
    size_t text = 0;
    size_t number = 0;
    for (const WCHAR* p = format; p != nullptr && *p != 0; ++p)
    {
        if (*p != u'%' || p[1] == 0)
        {
            out += *p;
            continue;
        }
        ++p;
        if (*p == u's')
            out += text < texts.size() ? texts[text++] : std::u16string();
        else if (*p == u'd')
        {
            const std::string digits = std::to_string(number < numbers.size() ? numbers[number++] : 0);
            out.append(digits.begin(), digits.end());
        }
        else
            out += *p;
    }
    if (size == 0)
        return std::u16string();
    if (out.size() > size - 1)
        out.resize(size - 1);
    return out;
}

namespace
{

std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p != nullptr && *p != 0; ++p)
        wide += char16_t(*p);
    return wide;
}

} // namespace

void cHWDetect::CheckHardwareChange(tAsk ask)
{
    unsigned long memory = 0;
    unsigned long speed = 0;
    unsigned long device = 0;
    char sound[1024] = {};
    unsigned long soundSize = sizeof sound;
    const bool haveMemory = RegistryRead("MemSize", memory);
    const bool haveSpeed = RegistryRead("CPUSpeed", speed);
    const bool haveDevice = RegistryRead("GPUDeviceID", device);
    const bool haveSound = RegistryRead("SoundDevice", sound, soundSize);
    const bool none = !haveMemory && !haveSpeed && !haveDevice && !haveSound;
    if (!none && !(haveMemory && haveSpeed && haveDevice && haveSound))
        return;

    const int language = GetLanguageFromOptionsFile();
    cHWDetect detect(language);
    auto store = [&detect] {
        RegistryWrite("MemSize", detect.GetMemorySize());
        RegistryWrite("CPUSpeed", detect.GetCPUSpeed());
        RegistryWrite("GPUDeviceID", static_cast<unsigned long>(detect.GetD3DDeviceID()));
        RegistryWrite("SoundDevice", GetSoundDeviceName());
    };
    if (none)
    {
        CDebugLog::GetDebugLog().LogLine("hardware: first facts stored");
        store();
        return;
    }

    const size_t kLine = 4096;
    std::u16string lines[4];
    int changes = 0;
    if (static_cast<unsigned long>(detect.GetD3DDeviceID()) != device)
    {
        lines[0] = FormatWide(GetLocalizedMessage(language, 2),
                              {Widen(GetD3DDeviceNameFromDeviceID(int(device))),
                               Widen(GetD3DDeviceNameFromDeviceID(detect.GetD3DDeviceID()))},
                              {}, kLine);
        ++changes;
    }
    const char* now = GetSoundDeviceName();
    const bool soundChanged = (now[0] == 0) != (sound[0] == 0) || strcasecmp(now, sound) != 0;
    if (soundChanged)
    {
        lines[1] = FormatWide(GetLocalizedMessage(language, 3), {Widen(sound), Widen(now)}, {}, kLine);
        ++changes;
    }
    if (detect.GetCPUSpeed() != speed)
    {
        lines[2] = FormatWide(GetLocalizedMessage(language, 4), {}, {long(speed), long(detect.GetCPUSpeed())}, kLine);
        ++changes;
    }
    if (detect.GetMemorySize() != memory)
    {
        lines[3] = FormatWide(GetLocalizedMessage(language, 5), {}, {long(memory), long(detect.GetMemorySize())},
                              kLine);
        ++changes;
    }
    if (changes == 0)
        return;

    const std::u16string text = FormatWide(u"%s%s%s%s\n%s",
                                           {lines[0], lines[1], lines[2], lines[3],
                                            std::u16string(GetLocalizedMessage(language, 7))},
                                           {}, 5 * kLine);
    const WCHAR* caption = GetLocalizedMessage(language, 6);
    const int answer = ask != nullptr ? ask(text.c_str(), caption, 0x34) : MessageBoxW(nullptr, text.c_str(), caption, 0x34);
    CDebugLog::GetDebugLog().LogLine("hardware: " + std::to_string(changes) + " changes, answer " +
                                     std::to_string(answer));
    if (answer == 6)
        detect.WriteToOptionsFile("options.txt");
    store();
}
