#include "LoadSaveManager.h"

#include "UniqueIdCont.h"

#include "LuaAPI/cLua.h"
#include "System/cLoadSave.h"

#include <cctype>
#include <map>
#include <memory>
#include <string>

namespace {

struct sState {
    std::unique_ptr<Orn::cLua> m_Lua;
    void (*m_Pending)() = nullptr;
    LoadSaveManager::MessageShower m_Shower = nullptr;
    UniqueIdCont m_StaticIds{LoadSaveManager::kStaticIdFirst - 1,
                             LoadSaveManager::kStaticIdLast - LoadSaveManager::kStaticIdFirst + 2};
    std::map<std::string, unsigned short> m_StaticNames;  // folded to lower case
};

sState& State()
{
    static sState s_State;
    return s_State;
}

void Publish()
{
    if (Orn::cLoadSave* layer = Orn::cLoadSave::s_InstanceDirect)
        layer->SetLua(State().m_Lua.get());
}

std::unique_ptr<Orn::cLua> NewDataState()
{
    auto lua = std::make_unique<Orn::cLua>();
    if (!lua->InitDataState())
        return nullptr;
    return lua;
}

// The layer's text runner: a fresh state per load, kept only when the whole text ran.
bool RunSaveText(const char* text, size_t length)
{
    std::unique_ptr<Orn::cLua> fresh = NewDataState();
    if (!fresh || !fresh->DoBuffer(text, length, "=save"))
        return false;
    State().m_Lua = std::move(fresh);
    Publish();
    return true;
}

} // namespace

LoadSaveManager::LoadSaveManager() = default;
LoadSaveManager::~LoadSaveManager() = default;

void LoadSaveManager::Init()
{
    Orn::cLoadSave::SetTextRunner(RunSaveText);
    State().m_Lua = NewDataState();
    Publish();
}

void LoadSaveManager::Shutdown()
{
    Orn::cLoadSave::SetTextRunner(nullptr);
    if (Orn::cLoadSave* layer = Orn::cLoadSave::s_InstanceDirect)
        layer->SetLua(nullptr);
    State().m_Lua.reset();
    State().m_Pending = nullptr;
}

void LoadSaveManager::CleanUpLua()
{
    State().m_Lua = NewDataState();
    Publish();
}

Orn::cLua* LoadSaveManager::GetLua()
{
    return State().m_Lua.get();
}

void LoadSaveManager::SetMessageShower(MessageShower shower)
{
    State().m_Shower = shower;
}

bool LoadSaveManager::IsCallbackPending()
{
    return State().m_Pending != nullptr;
}

void LoadSaveManager::DoProtocol(void (*step)())
{
    sState& state = State();
    if (state.m_Pending)
        return;
    Orn::cLoadSave* layer = Orn::cLoadSave::s_InstanceDirect;
    if (layer)
        layer->DoProtocol();
    state.m_Pending = step ? step : DummyLoadSaveCallback;
    if (layer && !layer->GetMessage().IsEmpty()) {
        if (state.m_Shower)
            state.m_Shower(layer->GetMessage().GetText(), layer->MessageHasButtons());
        else
            Orn::cLua::Log("save: %s", layer->GetMessage().GetText());
        layer->ClearMessage();
    }
    // Every state (done, failed, waiting for text) hands control back to the caller's step.
    void (*callback)() = state.m_Pending;
    state.m_Pending = nullptr;
    callback();
}

unsigned short LoadSaveManager::GetStaticStuffID(const Orn::tString<char>& name)
{
    std::string key = name.GetText();
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    sState& state = State();
    const auto found = state.m_StaticNames.find(key);
    if (found != state.m_StaticNames.end())
        return found->second;
    // The owner marks the id as taken for good (a null owner could be recycled).
    const unsigned short id = state.m_StaticIds.AllocId(0, &state);
    if (id != 0)
        state.m_StaticNames.emplace(key, id);
    return id;
}

void LoadSaveManager::ResetStaticStuffIDs()
{
    State().m_StaticIds.Reset();
    State().m_StaticNames.clear();
}

void DummyLoadSaveCallback() {}
