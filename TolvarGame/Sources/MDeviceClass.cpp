#include "MDeviceClass.h"

#include "GGame.h"
#include "MDevice.h"
#include "MVehicle.h"
#include "SScene.h"

#include "System/OrnString.h"

#include <array>
#include <string>

const char* const MDeviceClass::kKindNames[kKindCount] = {
    "Rapid_Fixed_Slave_Gun", "Rapid_Turning_Gun", "Single_Turning_Gun", "BombPlatform",
    "MultiBombPlatform",     "Depth_Charge_Launcher", "Catapult",
};

namespace
{

std::array<MDeviceClass::Creator, MDeviceClass::kKindCount>& DeviceKinds()
{
    static std::array<MDeviceClass::Creator, MDeviceClass::kKindCount> kinds{};
    return kinds;
}

int FindDeviceKind(const char* type)
{
    if (type == nullptr)
        return -1;
    for (int i = 0; i < MDeviceClass::kKindCount; ++i)
        if (Orn::StringCompareNoCase(type, MDeviceClass::kKindNames[i]) == 0)
            return i;
    return -1;
}

Orn::cLua::cVariable DeviceTable()
{
    if (Game == nullptr || Game->m_Lua.GetState() == nullptr)
        return Orn::cLua::cVariable();
    return Game->m_Lua.GetGlobalTable().GetVariable("DeviceClass");
}

std::vector<MDeviceClass*>& ClassIndex()
{
    return MDeviceClassManager::Instance().m_Classes;
}

} // namespace

MDeviceClass::MDeviceClass() = default;

MDeviceClass::~MDeviceClass()
{
    if (m_ClassIndex >= 0)
    {
        std::vector<MDeviceClass*>& index = ClassIndex();
        if (static_cast<size_t>(m_ClassIndex) >= index.size())
            index.resize(static_cast<size_t>(m_ClassIndex) + 1, nullptr);
        index[static_cast<size_t>(m_ClassIndex)] = nullptr;
    }
    m_ExplosionEfx.Reset();
}

bool MDeviceClass::ProcessParams(Orn::cLua::cVariable& table)
{
    const bool read = TvFragileClass::ProcessParams(table);
    const Orn::cLua::cVariable efx = table.GetVariable("ExplosionEfx");
    if (efx.IsNil())
        m_ExplosionEfx.Reset();
    else
        m_ExplosionEfx = TvEfxDef::GetEffectDef(efx.GetInt(0));
    return read;
}

void MDeviceClass::Prepare(bool enemy)
{
    if (!m_Prepared)
        TvFragileClass::Prepare(enemy);
}

SEntity* MDeviceClass::Generate(unsigned short id)
{
    (void)id;
    return nullptr;
}

bool MDeviceClass::RegisterKind(const char* type, Creator creator)
{
    const int kind = FindDeviceKind(type);
    if (kind < 0)
        return false;
    DeviceKinds()[static_cast<size_t>(kind)] = creator;
    return true;
}

void MDeviceClass::ResetKinds()
{
    DeviceKinds().fill(nullptr);
}

SEntity* MDeviceClass::Mount(MVehicle& unit, int platform, int deviceClass, const EqPlace* item)
{
    MDeviceClass* type = Get(deviceClass, false);
    SEntity* made = type != nullptr ? type->Generate(0) : nullptr;
    if (made == nullptr)
        return nullptr;
    auto* device = dynamic_cast<MDevice*>(made);
    if (device == nullptr)
    {
        delete made;
        return nullptr;
    }
    device->SetPartyRace(unit.mParty, unit.mRace, SEntity::PartyChangeProps());
    device->m_PlatformIndex = platform;
    if (item != nullptr)
    {
        device->SetAmmo(item->m_Ammo);
        device->SetReloadTime(item->m_ReloadTime);
    }
    // The place on the platform is the gun's own: it reads the platform's mount matrix.
    device->SetHierarchy(&unit, unit.mScene, Orn::cMatrix4x4::Identity());
    return device;
}

int MDeviceClass::PlatformOf(const SEntity* device)
{
    const auto* d = dynamic_cast<const MDevice*>(device);
    return d != nullptr ? d->m_PlatformIndex : -1;
}

void MDeviceClass::InstallEquipmentLink()
{
    MVehicle::s_EquipmentLink.mount = &Mount;
    MVehicle::s_EquipmentLink.platformOf = &PlatformOf;
}

MDeviceClass* MDeviceClass::Create(int index, bool addRef)
{
    if (index < 0)
        return nullptr;
    std::vector<MDeviceClass*>& classes = ClassIndex();
    if (static_cast<size_t>(index) >= classes.size())
        classes.resize(static_cast<size_t>(index) + 1, nullptr);
    MDeviceClass* existing = classes[static_cast<size_t>(index)];
    if (existing != nullptr)
    {
        if (addRef)
            existing->AddRef();
        return existing;
    }
    Orn::cLua::cVariable entry = DeviceTable().GetVariable(index);
    if (!entry.IsTable())
        return nullptr;
    const int kind = FindDeviceKind(entry.GetVariable("Type").GetString());
    entry.PushBool("Got", true);
    const Creator create = kind >= 0 ? DeviceKinds()[static_cast<size_t>(kind)] : nullptr;
    MDeviceClass* made = create != nullptr ? create() : nullptr;
    if (made == nullptr)
        return nullptr;
    made->m_TablePath = Orn::tString<char>(("DeviceClass[" + std::to_string(index) + "]").c_str());
    made->ProcessParams(entry);
    made->m_ClassIndex = index;
    ClassIndex()[static_cast<size_t>(index)] = made;
    return made;
}

MDeviceClass* MDeviceClass::Get(int index, bool addRef)
{
    MDeviceClass* found = Create(index, addRef);
    if (found != nullptr && !found->m_Prepared)
    {
        found->Prepare(false);
        found->Check();
    }
    return found;
}

void MDeviceClass::UnloadLua()
{
    const Orn::cLua::cVariable table = DeviceTable();
    if (!table.IsTable())
        return;
    // Keys first: a table must not change while it is walked. Cleared through the API.
    std::vector<int> unused;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
        if (key.IsInt() && !(value.IsTable() && value.GetVariable("Got").IsBool()))
            unused.push_back(key.GetInt());
    for (const int k : unused)
        table.PushNil(k);
}

void MDeviceClass::UnloadLib()
{
    ClassIndex().clear();
}
