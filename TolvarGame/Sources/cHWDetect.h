#pragma once
// Measures the machine (memory, processor, graphics adapter with its modes, multisample levels
// and shader level, sound device) and rates it in a hardware class from 0 (below minimum) to
// 3 (high); composes the recommended settings in the options file's format from the class.
// The facts of the last detected change live under HKEY_LOCAL_MACHINE "SOFTWARE\Velmo\SHT_HWD"
// and let start-up tell the player what changed.
//
// On this platform the facts come from a probe: memory from the system, the processor's name
// and clock from procfs (read as the processor key would give them), the adapter's name from
// the GL renderer, its PCI device id from DRM (0 for a software renderer), its video memory
// from the GL driver, and the display modes from the host. Tests install their own probe.

#include "System/OrnArray.h"
#include "winapi/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class cHWDetect
{
public:
    struct sKnownGPU
    {
        int32_t m_Class;
        int32_t m_DeviceID;
        const char* m_Name;
    };
    // 396 rows and a terminating row whose name is null.
    static const sKnownGPU KnownGPUs[];

    struct sResolution
    {
        uint32_t m_Width;
        uint32_t m_Height;
    };

    // What the machine reports, before the detection's own rules.
    struct sMachine
    {
        uint64_t m_MemoryBytes = 0;
        bool m_HaveProcessor = false; // the processor name and clock could be read
        uint32_t m_ProcessorMHz = 0;
        std::string m_ProcessorName;
        int32_t m_DeviceID = 0;
        std::string m_Description;
        uint64_t m_DriverVersion = 0; // four 16-bit parts, highest first
        std::vector<sResolution> m_Modes;
        std::vector<int32_t> m_MultisampleTypes; // the types the adapter supports
        uint32_t m_PixelShaderVersion = 0;       // low 16 bits: major << 8 | minor
        uint64_t m_VideoMemoryBytes = 0;
        std::vector<std::string> m_SoundDevices; // empty: none; the first can be created
    };
    using tProbe = sMachine (*)();
    // Null restores the machine's own probe.
    static void SetProbe(tProbe probe);
    static sMachine ProbeMachine();
    // "model name" and "cpu MHz" of the first processor of a /proc/cpuinfo text.
    static bool ParseCpuInfo(const std::string& text, std::string& name, uint32_t& mhz);

    explicit cHWDetect(int language);

    uint32_t GetMemorySize() const { return m_MemorySize; }
    uint32_t GetCPUSpeed() const { return m_CPUSpeed; }
    int32_t GetD3DDeviceID() const;
    const char* GetD3DDeviceName() const;
    const char* GetOSName() const { return m_OSName; }
    static const char* GetSoundDeviceName() { return m_SoundDeviceName; }
    static const char* GetD3DDeviceNameFromDeviceID(int id);
    int GetHWClass() const;
    const char* GetOptionsFile();
    // Writes the recommended settings; "options.txt" is the options file in the user's
    // configuration folder. Written whole or not at all.
    bool WriteToOptionsFile(const char* path);
    static int GetLanguageFromOptionsFile();
    static int GetLanguageEnumFromLangID(int id);

    // Start-up: compares the machine with the facts stored at the last change, tells the
    // player what changed, offers to write the recommended settings, and stores the new
    // facts. A first start (no facts at all) stores them without asking; a partial set is
    // left alone. The question goes through the hook (null: the message box).
    using tAsk = int (*)(const WCHAR* text, const WCHAR* caption, UINT style);
    static void CheckHardwareChange(tAsk ask = nullptr);
    // Windows-style wide formatting of %s (wide text), %d and %%, cut to size - 1 units.
    static std::u16string FormatWide(const WCHAR* format, const std::vector<std::u16string>& texts,
                                     const std::vector<long>& numbers, size_t size);

    static bool RegistryRead(const char* name, unsigned long& value);
    static bool RegistryRead(const char* name, char* buffer, unsigned long& size);
    static bool RegistryWrite(const char* name, unsigned long value);
    static bool RegistryWrite(const char* name, const char* text);

    Orn::tArray<sResolution> m_Resolutions;
    Orn::tArray<int32_t> m_MultisampleLevels;
    uint32_t m_VideoMemory = 0; // MB, saturated
    int32_t m_ShaderLevel = 1;
    int32_t m_GPUIndex = -1;
    uint32_t m_MemorySize = 0;
    uint32_t m_CPUSpeed = 0;
    char m_ProcessorName[512] = {};
    char m_OSName[2048] = {};
    char m_GPUDescription[256] = {};
    char m_DriverVersion[256] = {};
    bool m_NewerSystem = false;
    int32_t m_Language = 1033;
    std::string m_OptionsText;

    static int32_t m_DsoundDevIndex;
    static char m_SoundDeviceName[512];

private:
    void DetectHardware();
    void DetectOSVersion();
    bool QueryCPUInfo(const sMachine& machine);
    void DetectGPU(const sMachine& machine);
    void EnumerateSound(const sMachine& machine);
};
