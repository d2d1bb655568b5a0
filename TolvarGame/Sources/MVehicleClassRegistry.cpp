// The registry of unit type descriptions: static members of MVehicleClass over one manager.
#include "MVehicleClass.h"

#include "GGame.h"
#include "System/cLoadFileBlock.h"

#include <array>
#include <string>

std::vector<int> MVehicleClass::sClassOrder;
std::list<int> MVehicleClass::sClassOrderInitAll;
int MVehicleClass::m_Creatingorpreparing = 0;
bool MVehicleClass::m_ClassLogEnabled = true;

namespace
{

constexpr int kIdCount = MVehicleClass::kMaxClassId + 1;

// "Type" texts in first-match order.
enum Kind : int
{
    K_DESTROYER, K_CRUISER, K_LANDINGSHIP, K_CARGO, K_BATTLESHIP, K_SUBMARINE, K_TORPEDOBOAT,
    K_MOTHERSHIP, K_RECONPLANE, K_SMALLRECONPLANE, K_LARGERECONPLANE, K_FIGHTER, K_DIVEBOMBER,
    K_TORPEDOBOMBER, K_KAMIKAZE, K_LEVELBOMBER, K_AIRFIELD, K_SHIPYARD, K_LANDVEHICLE, K_LANDFORT,
    K_COMMANDBUILDING, K_DUMMYTARGETVEHICLE, K_COUNT,
};
const char* const kKindNames[K_COUNT] = {
    "Destroyer",   "Cruiser",         "LandingShip",     "Cargo",        "BattleShip",
    "Submarine",   "TorpedoBoat",     "MotherShip",      "ReconPlane",   "SmallReconPlane",
    "LargeReconPlane", "Fighter",     "DiveBomber",      "TorpedoBomber", "Kamikaze",
    "LevelBomber", "AirField",        "Shipyard",        "LandVehicle",  "LandFort",
    "CommandBuilding", "DummyTargetVehicle",
};

int FindKind(const char* type)
{
    if (type == nullptr)
        return -1;
    for (int i = 0; i < K_COUNT; ++i)
        if (Orn::StringCompareNoCase(type, kKindNames[i]) == 0)
            return i;
    return -1;
}

bool IsPlaneKind(int kind)
{
    return kind >= K_RECONPLANE && kind <= K_LEVELBOMBER;
}

bool IsShipKind(int kind)
{
    return kind >= K_DESTROYER && kind <= K_MOTHERSHIP;
}

// The manager: descriptions by class id and the parties each class was registered for.
// Index and id are the same number, so no translation tables are kept.
struct Registry
{
    std::vector<MVehicleClass*> classes;
    std::vector<std::array<bool, 3>> parties;
    std::array<MVehicleClass::Creator, K_COUNT> creators{};
    // Classes under construction, so a "LandingShip" chain that comes back is broken.
    std::array<bool, kIdCount> building{};
    Orn::cLua* lua = nullptr;
    int (*localParty)() = nullptr;

    ~Registry() { ReleaseAll(); }
    void ReleaseAll()
    {
        for (size_t i = classes.size(); i-- > 0;)
            if (classes[i] != nullptr)
                classes[i]->Release();
        classes.clear();
    }
};

Registry& Reg()
{
    static Registry registry;
    return registry;
}

bool ValidId(int id, const char* what)
{
    if (id >= 0 && id <= MVehicleClass::kMaxClassId)
        return true;
    Orn::cLua::Log("VehicleClass: %s of class id %d refused (ids are 0..%d)", what, id, MVehicleClass::kMaxClassId);
    return false;
}

Orn::cLua* Lua()
{
    if (Reg().lua != nullptr)
        return Reg().lua;
    return Game != nullptr ? &Game->m_Lua : nullptr;
}

Orn::cLua::cVariable Table()
{
    Orn::cLua* lua = Lua();
    if (lua == nullptr || lua->GetState() == nullptr)
        return Orn::cLua::cVariable();
    return lua->GetGlobalTable().GetVariable("VehicleClass");
}

Orn::cLua::cVariable Entry(int id)
{
    const Orn::cLua::cVariable table = Table();
    if (!table.IsTable())
        return Orn::cLua::cVariable();
    return table.GetVariable(id);
}

int RegistryIntKey(const Orn::cLua::cVariable& entry, const char* key, int def)
{
    const Orn::cLua::cVariable v = entry.GetVariable(key);
    return v.IsFloat() ? v.GetInt() : def;
}

void RegisterRaceParty(int id, const Orn::cLua::cVariable& entry)
{
    const int race = RegistryIntKey(entry, "Race", 0);
    MVehicleClass::AddParty(id, race == 1 || race == 4 ? 1 : 0);
}

void Mark(const Orn::cLua::cVariable& entry, int id)
{
    entry.PushInt("ID", id);
    entry.PushBool("Got", true);
}

} // namespace

bool MVehicleClass::RegisterKind(const char* type, Creator creator)
{
    const int kind = FindKind(type);
    if (kind < 0)
        return false;
    Reg().creators[kind] = creator;
    return true;
}

void MVehicleClass::SetScriptState(Orn::cLua* lua)
{
    Reg().lua = lua;
}

void MVehicleClass::SetLocalPartyQuery(int (*localParty)())
{
    Reg().localParty = localParty;
}

void MVehicleClass::ResetRegistry()
{
    Registry& r = Reg();
    r.ReleaseAll();
    r.parties.clear();
    r.creators.fill(nullptr);
    r.building.fill(false);
    r.lua = nullptr;
    r.localParty = nullptr;
    sClassOrder.clear();
    sClassOrderInitAll.clear();
    m_Creatingorpreparing = 0;
    m_ClassLogEnabled = true;
    SetDeviceClassFactory(nullptr);
}

MVehicleClass* MVehicleClass::Get(int index, bool registerParty)
{
    if (!ValidId(index, "Get"))
        return nullptr;
    const int id = index;
    Registry& r = Reg();
    if (id < static_cast<int>(r.classes.size()) && r.classes[id] != nullptr)
        return r.classes[id];
    if (r.building[id])
    {
        Orn::cLua::Log("VehicleClass[%d]: \"LandingShip\" chain comes back to the class; broken", id);
        return nullptr;
    }
    const Orn::cLua::cVariable entry = Entry(id);
    if (!entry.IsTable())
    {
        Orn::cLua::Log("VehicleClass[%d]: no class table", id);
        return nullptr;
    }
    const Orn::cLua::cVariable typeVar = entry.GetVariable("Type");
    const Orn::tString<char> type(typeVar.IsString() ? typeVar.GetString() : "");

    r.building[id] = true;
    const int landingShip = RegistryIntKey(entry, "LandingShip", 0);
    if (landingShip != 0)
        Get(landingShip, true);
    Mark(entry, id);

    const int kind = FindKind(type.GetText());
    if (kind < 0 || r.creators[kind] == nullptr)
    {
        r.building[id] = false;
        Orn::cLua::Log("VehicleClass[%d]: no unit kind for \"Type\" \"%s\"", id, type.GetText());
        return nullptr;
    }
    MVehicleClass* description = r.creators[kind]();
    if (description == nullptr)
    {
        r.building[id] = false;
        return nullptr;
    }
    if (registerParty)
        RegisterRaceParty(id, entry);
    description->m_ClassId = id;
    description->m_TypeStr = type;
    description->m_NumEngines = RegistryIntKey(entry, "NumEngines", 0);
    description->m_TablePath = Orn::tString<char>(("VehicleClass[" + std::to_string(id) + "]").c_str());

    const Orn::tString<char> packName = GetOpakName(id);
    Orn::cLoadFileBlock* block = nullptr;
    if (m_Creatingorpreparing == 0 && !description->IsA(ET_LANDVEHICLE) && !description->IsA(ET_LANDFORT))
        block = new Orn::cLoadFileBlock(packName, m_ClassLogEnabled);
    ++m_Creatingorpreparing;
    Orn::cLua::cVariable table = entry;
    description->ProcessParams(table);
    if (static_cast<int>(r.classes.size()) <= id)
        r.classes.resize(id + 1, nullptr);
    if (r.classes[id] != nullptr)
        r.classes[id]->Release();
    r.classes[id] = description;
    description->Prepare(false);
    if (block != nullptr)
        block->Release();
    description->Check();
    --m_Creatingorpreparing;
    r.building[id] = false;

    if (description->IsA(ET_SHIP))
    {
        const bool log = m_ClassLogEnabled;
        m_ClassLogEnabled = false;
        if (description->m_LaunchedClass != -1)
            Get(description->m_LaunchedClass, true);
        m_ClassLogEnabled = log;
    }
    return id < static_cast<int>(r.classes.size()) ? r.classes[id] : nullptr;
}

MVehicleClass* MVehicleClass::Find(const Orn::tString<char>& name)
{
    for (MVehicleClass* c : Reg().classes)
        if (c != nullptr && c->m_Name != nullptr && Orn::StringCompareNoCase(c->m_Name, name.GetText()) == 0)
            return c;
    const Orn::cLua::cVariable table = Table();
    if (!table.IsTable())
        return nullptr;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        if (!key.IsInt() || !value.IsTable())
            continue;
        const Orn::cLua::cVariable n = value.GetVariable("Name");
        if (n.IsString() && Orn::StringCompareNoCase(n.GetString(), name.GetText()) == 0)
            return Get(key.GetInt(), true);
    }
    return nullptr;
}

int MVehicleClass::GetClassIndex(const MVehicleClass* description)
{
    return description == nullptr ? 0 : description->m_ClassId;
}

void MVehicleClass::AddParty(int index, int party)
{
    if (static_cast<unsigned int>(party) > 1u || !ValidId(index, "AddParty"))
        return;
    Registry& r = Reg();
    if (static_cast<int>(r.parties.size()) <= index)
        r.parties.resize(index + 1, {false, false, false});
    r.parties[index][party] = true;
}

bool MVehicleClass::IsEnemyParty(int id)
{
    Registry& r = Reg();
    const int party = r.localParty != nullptr ? r.localParty() : -1;
    if (party < 0 || party > 2 || !ValidId(id, "IsEnemyParty"))
        return false;
    if (static_cast<int>(r.parties.size()) <= id)
        r.parties.resize(id + 1, {false, false, false});
    return !r.parties[id][party];
}

Orn::tString<char> MVehicleClass::GetOpakName(int index)
{
    std::string name = "Class_";
    if (ValidId(index, "GetOpakName"))
    {
        const Orn::cLua::cVariable entry = Entry(index);
        if (entry.IsTable())
        {
            const Orn::cLua::cVariable type = entry.GetVariable("Type");
            if (type.IsString() && IsPlaneKind(FindKind(type.GetString())))
            {
                RegisterRaceParty(index, entry);
                name += IsEnemyParty(index) ? "enemy_" : "own_";
            }
        }
    }
    name += std::to_string(index);
    return Orn::tString<char>(name.c_str());
}

void MVehicleClass::AddClassOrderID_(int id)
{
    for (int known : sClassOrder)
        if (known == id)
            return;
    sClassOrder.push_back(id);
}

void MVehicleClass::AddClassOrderID(int index)
{
    if (!ValidId(index, "AddClassOrderID"))
        return;
    // Class 684 never enters the order.
    if (index == 684)
        return;
    const Orn::cLua::cVariable entry = Entry(index);
    if (!entry.IsTable())
    {
        AddClassOrderID_(index);
        return;
    }
    const int landingShip = RegistryIntKey(entry, "LandingShip", 0);
    if (landingShip != 0)
        AddClassOrderID_(landingShip);
    AddClassOrderID_(index);
    const Orn::cLua::cVariable type = entry.GetVariable("Type");
    if (type.IsString() && IsShipKind(FindKind(type.GetString())))
    {
        const Orn::cLua::cVariable catapult = entry.GetVariable("Catapult");
        if (catapult.IsTable())
        {
            const int launched = RegistryIntKey(catapult, "LaunchedClass", -1);
            if (launched >= 0)
                AddClassOrderID_(launched);
        }
    }
}

void MVehicleClass::AddClassOrderInitAllID(int index)
{
    if (!ValidId(index, "AddClassOrderInitAllID"))
        return;
    for (int known : sClassOrderInitAll)
        if (known == index)
            return;
    sClassOrderInitAll.push_back(index);
}

void MVehicleClass::MergeClassOrderLists()
{
    for (int id : sClassOrderInitAll)
        AddClassOrderID(id);
}

void MVehicleClass::UnloadLib()
{
    Reg().ReleaseAll();
    Reg().parties.clear();
}

bool MVehicleClass::UnloadLua()
{
    const Orn::cLua::cVariable table = Table();
    if (!table.IsTable())
        return false;
    // Keys first: a table must not change while it is walked.
    std::vector<int> intKeys;
    std::vector<Orn::tString<char>> textKeys;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        if (value.IsTable() && value.GetVariable("Got").IsBool())
            continue;
        if (key.IsInt())
            intKeys.push_back(key.GetInt());
        else if (key.IsString())
            textKeys.emplace_back(key.GetString());
    }
    for (int k : intKeys)
        table.PushNil(k);
    for (const Orn::tString<char>& k : textKeys)
        table.PushNil(k);
    return true;
}

bool MVehicleClass::ReloadLua()
{
    Orn::cLua* lua = Lua();
    if (lua == nullptr || lua->GetState() == nullptr)
        return false;
    const bool ran = lua->DoFile(kDataScript, false);
    const std::vector<MVehicleClass*>& classes = Reg().classes;
    for (size_t id = 0; id < classes.size(); ++id)
    {
        if (classes[id] == nullptr)
            continue;
        const Orn::cLua::cVariable entry = Entry(static_cast<int>(id));
        if (entry.IsTable())
            Mark(entry, static_cast<int>(id));
    }
    return ran;
}
