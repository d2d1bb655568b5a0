// Hardware detection on a described machine: the class rule, the adapter table, the
// recommended settings, the language of the options file, and the start-up comparison with
// the facts stored at the last change.
#include "WinMain.h"
#include "cHWDetect.h"

#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

cHWDetect::sMachine g_Machine;

cHWDetect::sMachine DescribedMachine()
{
    return g_Machine;
}

cHWDetect::sMachine Machine(uint32_t memoryMB, uint32_t mhz, int32_t device, uint64_t vramMB = 512)
{
    cHWDetect::sMachine m;
    m.m_MemoryBytes = uint64_t(memoryMB) << 20;
    m.m_HaveProcessor = true;
    m.m_ProcessorMHz = mhz;
    m.m_ProcessorName = "Test CPU";
    m.m_DeviceID = device;
    m.m_Description = "Test adapter";
    m.m_VideoMemoryBytes = vramMB << 20;
    m.m_PixelShaderVersion = 0x200;
    m.m_SoundDevices = {"Speakers"};
    return m;
}

class HWDetect : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Machine = Machine(2048, 3200, 0x0091);
        cHWDetect::SetProbe(&DescribedMachine);
    }
    void TearDown() override { cHWDetect::SetProbe(nullptr); }
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteOptions(const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(OptionsFilePath()).parent_path());
    std::ofstream(OptionsFilePath(), std::ios::binary | std::ios::trunc) << text;
}

} // namespace

TEST_F(HWDetect, ClassFromMemoryProcessorAndAdapter)
{
    struct Case { uint32_t memory; uint32_t mhz; int32_t device; uint64_t vram; int hwClass; };
    const Case kCases[] = {
        {499, 3200, 0x0091, 512, 0},    {2048, 1599, 0x0091, 512, 0},
        {500, 1600, 0x0170, 512, 1},    // (1.6 + 0.5 + 0.9) / 3 = 1.0
        {2048, 3200, 0x0091, 512, 3},   // (4.8 + 1.5 + 2.7) / 3 = 3.0
        {1024, 2500, 0x0040, 512, 2},   // (3.2 + 1.5 + 1.8) / 3 = 2.1666667
        {2048, 3200, 0x0020, 512, 0},   // a class 0 adapter
        {2048, 3200, 0x7FFF, 256, 0},   // not in the table, little video memory
        {2048, 3200, 0x7FFF, 4096, 2},  // not in the table: row 0's class; 4 GiB is not 0
        {2048, 3200, 0x0000, 128, 2},   // id 0 is row 0 itself
        {512, 2499, 0x0040, 512, 1},    // (1.6 + 0.5 + 1.8) / 3 = 1.3
        {999, 3199, 0x0040, 512, 2},    // (3.2 + 1.0 + 1.8) / 3 = 2.0
    };
    for (const Case& c : kCases)
    {
        g_Machine = Machine(c.memory, c.mhz, c.device, c.vram);
        cHWDetect detect(1033);
        EXPECT_EQ(detect.GetHWClass(), c.hwClass) << c.memory << " MB, " << c.mhz << " MHz, device " << c.device;
        EXPECT_EQ(detect.m_VideoMemory, uint32_t(c.vram));
    }
}

TEST_F(HWDetect, AdapterTableRowsAndLookups)
{
    int rows = 0;
    while (cHWDetect::KnownGPUs[rows].m_Name != nullptr)
        ++rows;
    EXPECT_EQ(rows, 396);
    EXPECT_STREQ(cHWDetect::KnownGPUs[0].m_Name, "Unknown");
    EXPECT_STREQ(cHWDetect::KnownGPUs[129].m_Name, "GeForce 7800 GTX");
    EXPECT_STREQ(cHWDetect::KnownGPUs[395].m_Name, "RADEON X850 Series - Secondary");
    EXPECT_STREQ(cHWDetect::KnownGPUs[220].m_Name, "RADEON X550 "); // some names end in a space

    // Detection keeps the last matching row, the lookup by id the first.
    cHWDetect detect(1033);
    EXPECT_EQ(detect.m_GPUIndex, 192);
    EXPECT_STREQ(detect.GetD3DDeviceName(), "NVIDIA GeForce 7800 GTX");
    EXPECT_EQ(detect.GetD3DDeviceID(), 0x0091);
    struct Case { int id; const char* name; };
    const Case kCases[] = {{0x0091, "GeForce 7800 GTX"}, {0, "Unknown"}, {0x7FFF, "Unknown"},
                           {0x00F8, "Quadro FX 4400"}, {0x4B6C, "RADEON X850 Series - Secondary"}};
    for (const Case& c : kCases)
        EXPECT_STREQ(cHWDetect::GetD3DDeviceNameFromDeviceID(c.id), c.name) << c.id;

    g_Machine.m_DeviceID = 0x7FFF;
    cHWDetect unknown(1033);
    EXPECT_EQ(unknown.m_GPUIndex, -1);
    EXPECT_EQ(unknown.GetD3DDeviceID(), 0);
    EXPECT_STREQ(unknown.GetD3DDeviceName(), "Unknown");
}

TEST_F(HWDetect, ShaderLevelModesAndMultisampleLevels)
{
    struct Case { int32_t device; uint32_t ps; int level; };
    const Case kCases[] = {{0x0040, 0x200, 2}, {0x0040, 0x1FF, 1}, {0x0320, 0x200, 1},
                           {0x0344, 0x300, 1}, {0x0345, 0x200, 2}, {0x0040, 0xFFFF0100, 1}};
    for (const Case& c : kCases)
    {
        g_Machine.m_DeviceID = c.device;
        g_Machine.m_PixelShaderVersion = c.ps;
        EXPECT_EQ(cHWDetect(1033).m_ShaderLevel, c.level) << c.device;
    }

    g_Machine.m_Modes = {{640, 480}, {639, 480}, {800, 479}, {1024, 768}, {640, 480}, {1280, 1024}};
    g_Machine.m_MultisampleTypes = {16, 8, 1, 2, 4};
    cHWDetect detect(1033);
    ASSERT_EQ(detect.m_Resolutions.GetCount(), 3);
    EXPECT_EQ(detect.m_Resolutions[0].m_Width, 640u);
    EXPECT_EQ(detect.m_Resolutions[1].m_Width, 1024u);
    EXPECT_EQ(detect.m_Resolutions[2].m_Height, 1024u);
    ASSERT_EQ(detect.m_MultisampleLevels.GetCount(), 3);
    EXPECT_EQ(detect.m_MultisampleLevels[0], 2);
    EXPECT_EQ(detect.m_MultisampleLevels[2], 8);
}

TEST_F(HWDetect, ProcessorFromCpuInfoText)
{
    struct Case { const char* text; bool ok; const char* name; uint32_t mhz; };
    const Case kCases[] = {
        {"processor\t: 0\nmodel name\t: AMD EPYC\ncpu MHz\t\t: 2096.012\n\nprocessor\t: 1\nmodel name\t: Other\n"
         "cpu MHz\t\t: 1.0\n", true, "AMD EPYC", 2096},
        {"processor\t: 0\nmodel name\t: ARM core\n\nprocessor\t: 1\ncpu MHz\t: 1000\n", false, "ARM core", 0},
        {"", false, "", 0},
        {"model name : X\ncpu MHz : -5\n", false, "X", 0},
    };
    for (const Case& c : kCases)
    {
        std::string name;
        uint32_t mhz = 0;
        EXPECT_EQ(cHWDetect::ParseCpuInfo(c.text, name, mhz), c.ok) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(mhz, c.mhz) << c.text;
    }

    g_Machine.m_ProcessorName = "AMD Athlon(tm) 64 Processor 3000+";
    g_Machine.m_ProcessorMHz = 1801;
    EXPECT_EQ(cHWDetect(1033).GetCPUSpeed(), 2701u);
    g_Machine.m_HaveProcessor = false;
    cHWDetect unread(1033);
    EXPECT_EQ(unread.GetCPUSpeed(), 0u);
    EXPECT_EQ(unread.GetHWClass(), 0);
}

TEST_F(HWDetect, RecommendedSettingsByClass)
{
    g_Machine = Machine(256, 1000, 0x0040);
    cHWDetect low(1033);
    EXPECT_STREQ(low.GetOptionsFile(),
                 "fullscreen 1\nResolution 640 480\nVsync 1\nShaderModel 2\nAntialias 0\nClouds 1\nFoliage 0\n"
                 "Shadow 0\nReflection 0\nOceanDetail 0\nTextureDetail 0\nObjectDetail 0\nEAX 0\nSoundSW 0\nLog 0\n"
                 "CheatsOnAtStartup 0\nUseFpsLimit 0\nFPSLimit 30\nHiResCapture 2\nFirewall 1\nSoundEnabled 1\n"
                 "Language english\n");

    struct Case
    {
        uint32_t memory; uint32_t mhz; int32_t device;
        std::vector<cHWDetect::sResolution> modes; std::vector<int32_t> samples;
        bool sound; int language; std::vector<const char*> lines;
    };
    const Case kCases[] = {
        {2048, 3200, 0x0091, {{1280, 1024}, {1024, 768}}, {2, 4, 8}, true, 1031,
         {"Resolution 1280 1024\n", "Antialias 8\n", "Foliage 1\n", "Shadow 1\n", "TextureDetail 2\n",
          "Language deutsch\n"}},
        {2048, 3200, 0x0091, {{1024, 768}}, {}, true, 1049, {"Resolution 1024 768\n", "Antialias 0\n",
                                                              "Language russian\n"}},
        {2048, 3200, 0x0091, {{800, 600}}, {4}, false, 1045, {"Resolution 640 480\n", "Antialias 4\n",
                                                               "SoundEnabled 0\n", "Language polski\n"}},
        {1024, 2500, 0x0040, {{1024, 768}}, {2, 4}, true, 1036, {"Resolution 1024 768\n", "Antialias 0\n",
                                                                  "Foliage 0\n", "Shadow 1\n", "Language francais\n"}},
        {500, 1600, 0x0170, {{800, 600}}, {}, true, 1040, {"Resolution 800 600\n", "Shadow 0\n",
                                                            "ObjectDetail 0\n", "Language italiano\n"}},
        {500, 1600, 0x0170, {{1024, 768}}, {}, true, 9999, {"Resolution 640 480\n", "Language english\n"}},
    };
    for (const Case& c : kCases)
    {
        g_Machine = Machine(c.memory, c.mhz, c.device);
        g_Machine.m_Modes = c.modes;
        g_Machine.m_MultisampleTypes = c.samples;
        if (!c.sound)
            g_Machine.m_SoundDevices.clear();
        cHWDetect detect(c.language);
        const std::string text = detect.GetOptionsFile();
        for (const char* line : c.lines)
            EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line << " missing in:\n" << text;
    }
}

TEST_F(HWDetect, LanguageOfTheOptionsFile)
{
    struct Case { const char* text; int id; };
    const Case kCases[] = {
        {nullptr, 1033},
        {"Language Deutsch\n", 1031},
        {"language deutsch\n", 1033},
        {"fullscreen 1\nLanguage francais\nLanguage deutsch\n", 1036},
        {"Language italiano", 1040},
        {"Language polski", 1045},
        {"Language russian", 1049},
        {"Language spanish", 1033},
        {"Language", 1033},
        {"Vsync 1\n", 1033},
    };
    for (const Case& c : kCases)
    {
        std::remove(OptionsFilePath().c_str());
        if (c.text != nullptr)
            WriteOptions(c.text);
        EXPECT_EQ(cHWDetect::GetLanguageFromOptionsFile(), c.id) << (c.text ? c.text : "(no file)");
    }
    const std::pair<int, int> kEnums[] = {{1036, 1}, {1031, 2}, {1040, 3}, {1045, 4}, {1049, 5}, {1033, 0}, {7, 0}};
    for (const auto& [id, column] : kEnums)
        EXPECT_EQ(cHWDetect::GetLanguageEnumFromLangID(id), column) << id;
}

TEST_F(HWDetect, WideFormattingIsBoundedAndKeepsItsArguments)
{
    EXPECT_EQ(cHWDetect::FormatWide(u"CPU Speed changed from %d MHz to %d MHz\n", {}, {1800, 2400}, 4096),
              u"CPU Speed changed from 1800 MHz to 2400 MHz\n");
    EXPECT_EQ(cHWDetect::FormatWide(u"'%s' to '%s' 100%%", {u"a", u"b"}, {}, 4096), u"'a' to 'b' 100%");
    const std::u16string longName(5000, u'x');
    EXPECT_EQ(cHWDetect::FormatWide(u"[%s]", {longName}, {}, 4096).size(), 4095u);
    EXPECT_EQ(cHWDetect::FormatWide(u"%s%s", {}, {}, 16), u"");
}

namespace {

int g_Asked = 0;
int g_Answer = 7;
std::u16string g_AskedText;
std::u16string g_AskedCaption;
UINT g_AskedStyle = 0;

int RecordingAsk(const WCHAR* text, const WCHAR* caption, UINT style)
{
    ++g_Asked;
    g_AskedText = text;
    g_AskedCaption = caption;
    g_AskedStyle = style;
    return g_Answer;
}

unsigned long StoredNumber(const char* name)
{
    unsigned long value = 0;
    EXPECT_TRUE(cHWDetect::RegistryRead(name, value)) << name;
    return value;
}

} // namespace

TEST_F(HWDetect, StartUpComparesWithTheStoredFacts)
{
    std::remove(OptionsFilePath().c_str());
    g_Machine = Machine(2048, 3200, 0x0091);

    // First start: the facts are stored without a question.
    cHWDetect::CheckHardwareChange(&RecordingAsk);
    EXPECT_EQ(g_Asked, 0);
    EXPECT_EQ(StoredNumber("MemSize"), 2048u);
    EXPECT_EQ(StoredNumber("CPUSpeed"), 3200u);
    EXPECT_EQ(StoredNumber("GPUDeviceID"), 0x0091u);
    char sound[1024];
    unsigned long size = sizeof sound;
    ASSERT_TRUE(cHWDetect::RegistryRead("SoundDevice", sound, size));
    EXPECT_STREQ(sound, "Speakers");

    // The same machine, and a sound name in other letter case: nothing to say.
    g_Machine.m_SoundDevices = {"SPEAKERS"};
    cHWDetect::CheckHardwareChange(&RecordingAsk);
    EXPECT_EQ(g_Asked, 0);

    // More memory and another adapter, declined: nothing written, the new facts stored.
    g_Machine.m_MemoryBytes = uint64_t(4096) << 20;
    g_Machine.m_DeviceID = 0x0040;
    g_Answer = 7;
    cHWDetect::CheckHardwareChange(&RecordingAsk);
    EXPECT_EQ(g_Asked, 1);
    EXPECT_EQ(g_AskedStyle, 0x34u);
    EXPECT_EQ(g_AskedCaption, std::u16string(GetLocalizedMessage(1033, 6)));
    // Both names come from the lookup by id, which takes the first row of 0x0091.
    EXPECT_EQ(g_AskedText, std::u16string(u"D3D Device changed from 'GeForce 7800 GTX' to 'GeForce 6800 Ultra'\n"
                                          u"Memory Size changed from 2048 Mb to 4096 Mb\n\n") +
                               GetLocalizedMessage(1033, 7));
    EXPECT_EQ(ReadAll(OptionsFilePath()), "(missing)");
    EXPECT_EQ(StoredNumber("MemSize"), 4096u);
    EXPECT_EQ(StoredNumber("GPUDeviceID"), 0x0040u);

    // A slower processor and no sound, accepted: the recommended settings are written.
    g_Machine.m_ProcessorMHz = 2000;
    g_Machine.m_SoundDevices.clear();
    g_Answer = 6;
    cHWDetect::CheckHardwareChange(&RecordingAsk);
    EXPECT_EQ(g_Asked, 2);
    EXPECT_EQ(g_AskedText.substr(0, 46), u"Sound Device changed from 'SPEAKERS' to ''\nCPU");
    g_Machine.m_SoundDevices.clear();
    cHWDetect expected(1033);
    EXPECT_EQ(ReadAll(OptionsFilePath()), expected.GetOptionsFile());
    EXPECT_EQ(StoredNumber("CPUSpeed"), 2000u);

    // A partial set of facts is left alone.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmo\\SHT_HWD", 0, 0x20006, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "CPUSpeed");
    RegCloseKey(key);
    g_Machine.m_MemoryBytes = uint64_t(8192) << 20;
    cHWDetect::CheckHardwareChange(&RecordingAsk);
    EXPECT_EQ(g_Asked, 2);
    EXPECT_EQ(StoredNumber("MemSize"), 4096u);
}
