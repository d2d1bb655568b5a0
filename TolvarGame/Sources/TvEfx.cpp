#include "TvEfx.h"

#include "3D/c3dNode.h"
#include "LuaAPI/cLua.h"

#include <strings.h>

#include <map>
#include <mutex>

namespace
{

std::mutex& EfxLock()
{
    static std::mutex lock;
    return lock;
}

std::map<int, Orn::tRefPtr<TvEfxDef>>& DefCache()
{
    static std::map<int, Orn::tRefPtr<TvEfxDef>> cache;
    return cache;
}

struct EfxNameLess
{
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, int, EfxNameLess>& EfxNames()
{
    static std::map<std::string, int, EfxNameLess> names;
    return names;
}

// Fills the name map from the "Effects" table; false while there is no table to read.
bool GatherEfxNames(std::map<std::string, int, EfxNameLess>& names)
{
    Orn::cLua* lua = TvEfxDef::s_EffectsState != nullptr ? TvEfxDef::s_EffectsState() : nullptr;
    if (lua == nullptr)
        return false;
    const Orn::cLua::cVariable table = lua->GetGlobalTable().GetVariable("Effects");
    if (!table.IsTable())
        return false;
    // Keys in id order, so that a shared name goes to the lower id whatever the walk order.
    std::map<int, std::string> byId;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        if (!(key.IsInt() || key.IsFloat()) || !value.IsTable())
            continue;
        const Orn::cLua::cVariable name = value.GetVariable("Name");
        if (name.IsString())
            byId.emplace(static_cast<int>(key.GetFloat()), name.GetString());
    }
    for (const auto& [id, name] : byId)
        names.emplace(name, id);
    return true;
}

struct LogState
{
    bool enabled = false;
    std::vector<TvEfxLog::Entry> entries;
};

LogState& Log()
{
    static LogState state;
    return state;
}

void Record(TvEfxLog::Op op, const TvEfx& efx, const char* name = "", float value = 0.0f)
{
    const int id = efx.m_Definition ? efx.m_Definition->m_Id : 0;
    TvEfxLog::Add({op, id, efx.m_LocalMatrix.GetTranslation(), efx.m_ParentNode != nullptr, name, value});
}

} // namespace

Orn::tRefPtr<TvEfxDef> TvEfxDef::GetEffectDef(int id, bool requireTable)
{
    if (id < 1)
        return {};
    const bool isTable = s_EntryIsTable == nullptr || s_EntryIsTable(id);
    if (requireTable && !isTable)
        return {};
    std::lock_guard<std::mutex> guard(EfxLock());
    Orn::tRefPtr<TvEfxDef>& slot = DefCache()[id];
    if (!slot)
        slot.Attach(new TvEfxDef(id));
    return slot;
}

Orn::tRefPtr<TvEfxDef> TvEfxDef::GetEffectDef(const Orn::tString<char>& name, bool requireTable)
{
    if (name.GetLength() == 0)
        return {};
    return GetEffectDef(GetEfxId(name), requireTable);
}

int TvEfxDef::GetEfxId(const Orn::tString<char>& name)
{
    std::lock_guard<std::mutex> guard(EfxLock());
    std::map<std::string, int, EfxNameLess>& names = EfxNames();
    if (names.empty() && !GatherEfxNames(names))
        return 0;
    const auto it = names.find(name.GetText());
    return it != names.end() ? it->second : 0;
}

void TvEfxDef::Reset()
{
    std::lock_guard<std::mutex> guard(EfxLock());
    DefCache().clear();
    EfxNames().clear();
    s_EntryIsTable = nullptr;
    s_EffectsState = nullptr;
}

void TvEfxElement::SetAlpha(float alpha)
{
    m_Alpha = alpha;
    if (m_Owner != nullptr)
        Record(TvEfxLog::Element, *m_Owner, "alpha", alpha);
}

void TvEfxElement::SetVolume(float volume)
{
    m_Volume = volume;
    if (m_Owner != nullptr)
        Record(TvEfxLog::Element, *m_Owner, "volume", volume);
}

void TvEfxElement::SetPitch(float pitch)
{
    m_Pitch = pitch;
    if (m_Owner != nullptr)
        Record(TvEfxLog::Element, *m_Owner, "pitch", pitch);
}

void TvEfxElement::SetParam(const Orn::tString<char>& name, float value)
{
    if (m_Owner != nullptr)
        Record(TvEfxLog::Element, *m_Owner, name.c_str(), value);
}

TvEfx::TvEfx(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node, const Orn::cMatrix4x4& matrix,
             bool startStopped, void* user)
    : m_Definition(def)
    , m_ParentNode(node)
    , m_LocalMatrix(matrix)
    , m_UserData(user)
    , m_Stopped(startStopped)
{
}

TvEfx::~TvEfx()
{
    for (Orn::tRefPtr<TvEfxElement>& element : m_Elements)
        element->m_Owner = nullptr;
}

Orn::tRefPtr<TvEfx> TvEfx::Make(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node,
                                const Orn::cMatrix4x4& matrix, bool startStopped, void* user)
{
    if (!def)
        return {};
    Orn::tRefPtr<TvEfx> efx;
    efx.Attach(new TvEfx(def, node, matrix, startStopped, user));
    Record(TvEfxLog::Create, *efx);
    return efx;
}

Orn::tRefPtr<TvEfx> TvEfx::Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::cScene*, const Orn::cMatrix4x4& world,
                               bool startStopped, void* user)
{
    return Make(def, nullptr, world, startStopped, user);
}

Orn::tRefPtr<TvEfx> TvEfx::Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::cScene*, const Orn::cVector3& position,
                               bool startStopped, void* user)
{
    return Make(def, nullptr, Orn::Translate(position), startStopped, user);
}

Orn::tRefPtr<TvEfx> TvEfx::Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node, const Orn::cMatrix4x4& matrix,
                               bool local, bool startStopped, void* user)
{
    // The stored placement is relative to the node, as the real instance keeps it.
    if (!local && node != nullptr)
        return Make(def, node, matrix * node->GetInvWorldMatrix(), startStopped, user);
    return Make(def, node, matrix, startStopped, user);
}

Orn::tRefPtr<TvEfx> TvEfx::Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node, const Orn::cVector3& position,
                               bool local, bool startStopped, void* user)
{
    return Get(def, node, Orn::Translate(position), local, startStopped, user);
}

void TvEfx::Stop()
{
    m_RestartPending = false;
    if (m_Stopped)
        return;
    m_Stopped = true;
    Record(TvEfxLog::Stop, *this);
}

void TvEfx::Restart()
{
    m_Killed = false;
    if (m_Stopped)
    {
        m_RestartPending = true;
        Record(TvEfxLog::Restart, *this);
    }
}

void TvEfx::InstantKill()
{
    for (Orn::tRefPtr<TvEfxElement>& element : m_Elements)
        element->m_Owner = nullptr;
    m_Elements.clear();
    m_Killed = true;
    Record(TvEfxLog::Kill, *this);
}

bool TvEfx::IsOver() const
{
    return (m_Stopped || m_Killed) && !m_RestartPending;
}

Orn::tRefPtr<TvEfxElement> TvEfx::GetActiveElement(const Orn::tString<char>& name)
{
    for (Orn::tRefPtr<TvEfxElement>& element : m_Elements)
        if (element->m_Name == name)
            return element;
    Orn::tRefPtr<TvEfxElement> element;
    element.Attach(new TvEfxElement(this, name));
    m_Elements.push_back(element);
    return element;
}

void TvEfx::SetEmitterAlpha(float alpha)
{
    for (Orn::tRefPtr<TvEfxElement>& element : m_Elements)
        element->SetAlpha(alpha);
}

void TvEfx::UpdateMe(float dt, Orn::cCamera*)
{
    if (m_RestartPending)
    {
        m_Stopped = false;
        m_RestartPending = false;
    }
    m_Age += dt;
}

void TvEfxLog::Enable(bool on)
{
    std::lock_guard<std::mutex> guard(EfxLock());
    Log().enabled = on;
}

bool TvEfxLog::IsEnabled()
{
    std::lock_guard<std::mutex> guard(EfxLock());
    return Log().enabled;
}

void TvEfxLog::Clear()
{
    std::lock_guard<std::mutex> guard(EfxLock());
    Log().entries.clear();
}

std::vector<TvEfxLog::Entry> TvEfxLog::Entries()
{
    std::lock_guard<std::mutex> guard(EfxLock());
    return Log().entries;
}

size_t TvEfxLog::Count(Op op, int defId)
{
    std::lock_guard<std::mutex> guard(EfxLock());
    size_t n = 0;
    for (const Entry& e : Log().entries)
        n += e.m_Op == op && e.m_DefId == defId ? 1 : 0;
    return n;
}

void TvEfxLog::Add(const Entry& entry)
{
    std::lock_guard<std::mutex> guard(EfxLock());
    if (Log().enabled)
        Log().entries.push_back(entry);
}
