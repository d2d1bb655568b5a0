// Loads arbitrary text as a save sub-slot: storage hands the layer the text's stored slices, the
// layer decodes them and the game's runner runs the text in a fresh data-only script state. The
// game then reads the options and walks every table through the load interface, as the profile
// and checkpoint loaders do. A text that fails must change nothing: the previous state stays.

#include "LoadSaveManager.h"
#include "LuaLoadInterface.h"
#include "cOptions.h"

#include "LuaAPI/cLua.h"
#include "Math/OrnMath.h"
#include "System/cLoadSave.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Storage of one sub-slot in memory: reads give the slices of the current text.
class MemoryLoadSave : public Orn::cLoadSave {
public:
    std::string m_Text;

    bool IsSlotUsedImpl(const Orn::tString<char>&, int) override { return true; }
    bool CanCreateSlotImpl(const Orn::tString<char>&) override { return true; }

protected:
    bool ReadSubSlot(const Orn::tString<char>&, int, std::vector<uint8_t>& bytes) override
    {
        EncodeSlices(m_Text.data(), m_Text.size(), bytes);
        return true;
    }
    bool WriteSubSlot(const Orn::tString<char>&, int, const std::vector<uint8_t>&) override { return false; }
    bool CreateSlotStorage(const Orn::tString<char>&) override { return true; }
    bool CheckStorage() override { return true; }
};

// Every key of the current table read into each kind of target, tables entered to a depth.
void Walk(LoadInterface& in, int depth)
{
    ScriptKeySet keys;
    const int count = in.GetKeySet(keys);
    Check(count >= 0 && count <= ScriptKeySet::kCapacity);
    for (int i = 0; i < count; ++i) {
        const ScriptKey& key = keys.m_Keys[i];
        Check(in.KeyExists(key));
        int number = 0;
        float real = 0.0f;
        bool flag = false;
        Orn::tString<char> text;
        Orn::cVector3 vector;
        Orn::cColRGBAf colour;
        Orn::cMatrix4x4 matrix;
        in.LoadValue(key, number);
        in.LoadValue(key, real);
        Check(real == real && real - real == 0.0f);  // finite: saved numbers never become NaN or infinite
        in.LoadValue(key, flag);
        in.LoadValue(key, text, ScriptValue(""));
        in.LoadValue(key, vector);
        in.LoadValue(key, colour);
        in.LoadValue(key, matrix);
        // Entering always takes a level (an empty one for a value that is no table).
        if (depth < 4) {
            if (in.EnterTable(key))
                Walk(in, depth + 1);
            in.ExitTable();
        }
    }
}

struct Setup {
    MemoryLoadSave m_Layer;
    Setup()
    {
        Orn::cLua::SetLogFunction([](const char*) {});
        LoadSaveManager::Init();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* s_Setup = new Setup();
    MemoryLoadSave& layer = s_Setup->m_Layer;
    layer.m_Text.assign(reinterpret_cast<const char*>(data), size);
    Orn::cLua* before = LoadSaveManager::GetLua();
    layer.LoadSlot("Fuzz", Orn::cLoadSave::SUBSLOT_PROFILE);
    bool ran = false;
    static bool* s_Ran = nullptr;
    s_Ran = &ran;
    LoadSaveManager::DoProtocol([] { *s_Ran = true; });
    Check(ran && !LoadSaveManager::IsCallbackPending());
    if (layer.GetProtocolState() != Orn::cLoadSave::STATE_OK) {
        Check(LoadSaveManager::GetLua() == before);
        return 0;
    }
    Check(layer.GetLoadedText() == layer.m_Text);
    Orn::cLua* lua = LoadSaveManager::GetLua();
    Check(lua != nullptr && layer.GetLua() == lua);
    LuaLoadInterface globals(lua->GetGlobalTable());
    cOptions options;
    options.Init(globals);
    Walk(globals, 0);
    return 0;
}
