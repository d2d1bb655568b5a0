#include "MGunClass.h"

#include "GenerateParam.h"
#include "MBulletClass.h"
#include "MGameObject.h"
#include "MGun.h"
#include "MRapidFixedSlaveGun.h"
#include "MRapidTurningGun.h"
#include "MSingleTurningGun.h"
#include "TvDataRead.h"

#include "System/LoadInterface.h"
#include "System/OrnString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const char* const MGunClass::GunFunctionNames[GUNFUNCTION_COUNT] = {
    "PLANEGUN", "AAMACHINEGUN", "LIGHTARTILLERY", "MEDIUMARTILLERY", "HEAVYARTILLERY", "FLAK",
    "LIGHTARTILLERYFLAK", "TORPEDO", "DEPTHCHARGE", "DEPTHCHARGELAUNCHER", "BOMBPLATFORM", "CATAPULT",
};

namespace
{

bool IsGunNumber(const Orn::cLua::cVariable& v)
{
    return v.IsFloat() || v.IsInt();
}

float GunNumber(const Orn::cLua::cVariable& table, const char* key, float def)
{
    return TvDataRead::Finite(table, key, def, "DeviceClass");
}

bool GunFlag(const Orn::cLua::cVariable& table, const char* key, bool def)
{
    return TvDataRead::Bool(table, key, def, "DeviceClass");
}

// An effect id; none for a value that is no integer.
Orn::tRefPtr<TvEfxDef> GunEffect(const Orn::cLua::cVariable& table, const char* key)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    if (!v.IsInt())
        return Orn::tRefPtr<TvEfxDef>();
    return TvEfxDef::GetEffectDef(v.GetInt(0), true);
}

// 1 / seconds; a time of 0 makes the rate infinite: the gun heats or cools at once.
float GunRate(const Orn::cLua::cVariable& table, const char* key)
{
    const float seconds = GunNumber(table, key, 0.0f);
    return seconds > 0.0f ? 1.0f / seconds : INFINITY;
}

} // namespace

// ---- fire modes ---------------------------------------------------------------------------

MGunClass::MFireModeClass::MFireModeClass() = default;

MGunClass::MFireModeClass::~MFireModeClass()
{
    if (contFireRumbleEfx.Get() != nullptr)
    {
        contFireRumbleEfx->Stop();
        contFireRumbleEfx->m_ReleaseWhenEnded = 1;
    }
    contFiringGuns.clear();
}

bool MGunClass::MFireModeClass::ProcessParams(Orn::cLua::cVariable& table)
{
    windSpread = GunNumber(table, "Wind", 0.1f);
    throwSpread = GunNumber(table, "Throw", 0.0f);
    ammo = static_cast<int>(GunNumber(table, "Ammo", 0.0f));
    tracerRatio = static_cast<int>(GunNumber(table, "TracerRatio", 0.0f));
    const Orn::cLua::cVariable reload = table.GetVariable("ReloadTime");
    if (reload.IsTable())
    {
        const Orn::cLua::cVariable lo = reload.GetVariable(1);
        const Orn::cLua::cVariable hi = reload.GetVariable(2);
        reloadTimeMin = IsGunNumber(lo) ? lo.GetFloat(0.0f) : 0.0f;
        reloadTimeMax = IsGunNumber(hi) ? hi.GetFloat(0.0f) : 0.0f;
    }
    else
        reloadTimeMin = reloadTimeMax = IsGunNumber(reload) ? reload.GetFloat(0.0f) : 0.0f;
    barrelDelayTime = GunNumber(table, "BarrelDelayTime", 0.0f);
    fireEfx.Reset();
    fireEfx = GunEffect(table, "FireEfx");
    contFireEfx.Reset();
    contFireEfx = GunEffect(table, "ContFireEfx");
    fireRumble.Reset();
    fireRumble = GunEffect(table, "FireRumble");
    contFireRumble.Reset();
    contFireRumble = GunEffect(table, "ContFireRumble");
    playerCameraShake = GunNumber(table, "PlayerCameraShake", 0.0f);
    const Orn::cLua::cVariable bullet = table.GetVariable("Bullet");
    bulletClass = MBulletClass::Create(bullet.IsInt() ? bullet.GetInt(0) : 0);
    return true;
}

void MGunClass::MFireModeClass::AddContFiring(MGun* gun)
{
    if (gun == nullptr || std::find(contFiringGuns.begin(), contFiringGuns.end(), gun) != contFiringGuns.end())
        return;
    if (contFiringGuns.empty() && contFireRumble.Get() != nullptr)
        contFireRumbleEfx = TvEfx::Get(contFireRumble, gun->fireNode, Orn::cMatrix4x4::Identity(), true, false,
                                       nullptr);
    contFiringGuns.push_back(gun);
}

void MGunClass::MFireModeClass::RemoveContFiring(MGun* gun)
{
    const auto it = std::find(contFiringGuns.begin(), contFiringGuns.end(), gun);
    if (it == contFiringGuns.end())
        return;
    contFiringGuns.erase(it);
    if (contFiringGuns.empty() && contFireRumbleEfx.Get() != nullptr)
    {
        contFireRumbleEfx->Stop();
        contFireRumbleEfx->m_ReleaseWhenEnded = 1;
        contFireRumbleEfx.Reset();
    }
}

// ---- gun types ----------------------------------------------------------------------------

MGunClass::MGunClass() = default;

MGunClass::~MGunClass()
{
    if (loadedBulletMesh != nullptr && s_ReleaseRoundTemplate != nullptr)
        s_ReleaseRoundTemplate(loadedBulletMesh);
    loadedBulletMesh = nullptr;
    firePositions.clear();
    for (int i = 0; i < fireModes.Count(); ++i)
        delete fireModes[i];
    fireModes.Clear();
}

bool MGunClass::ProcessParams(Orn::cLua::cVariable& table)
{
    const bool read = MDeviceClass::ProcessParams(table);
    const Orn::cLua::cVariable function = table.GetVariable("Function");
    if (function.IsString())
        for (int i = 0; i < GUNFUNCTION_COUNT; ++i)
            if (Orn::StringCompareNoCase(function.GetString(), GunFunctionNames[i]) == 0)
            {
                gunFunction = static_cast<GunFunctions>(i);
                break;
            }
    reflectionEnable = GunFlag(table, "ReflectionEnable", false);
    shadowCastEnable = GunFlag(table, "ShadowCastEnable", true);
    horzRotSpeed = GunNumber(table, "HorzRotSpeed", 0.0f);
    vertRotSpeed = GunNumber(table, "VertRotSpeed", 0.0f);
    slowRotLimit = GunNumber(table, "SlowRotLimit", 0.0f);
    oneTimeBulletAmount = static_cast<int>(GunNumber(table, "OneTimeBulletAmount", 1.0f));
    multiBulletConeAngle = GunNumber(table, "MultiBulletConeAngle", 0.0f);
    const Orn::cLua::cVariable round = table.GetVariable("LoadedBulletMesh");
    if (round.IsString() && s_LoadRoundTemplate != nullptr)
        loadedBulletMesh = s_LoadRoundTemplate(Orn::tString<char>(round.GetString()));
    aimFeedback = GunFlag(table, "AimFeedback", false);
    addsSpeed = GunFlag(table, "AddsSpeed", false);

    const Orn::cLua::cVariable modes = table.GetVariable("Bullet");
    if (modes.IsTable())
    {
        // Fire mode i is entry i + 1 of the list.
        for (int i = 1;; ++i)
        {
            Orn::cLua::cVariable entry = modes.GetVariable(i);
            if (!entry.IsTable())
                break;
            auto* mode = new MFireModeClass();
            mode->ProcessParams(entry);
            fireModes.PushBack(mode);
        }
    }
    const Orn::cLua::cVariable recoil = table.GetVariable("BarrelRecoil");
    if (recoil.IsTable())
    {
        recoilBackSpeedStart = GunNumber(recoil, "BackSpeedStart", 0.0f);
        recoilBackSpeedFact = GunNumber(recoil, "BackSpeedFact", 0.0f);
        recoilDistMax = GunNumber(recoil, "DistMax", 0.0f);
        recoilFrontSpeedStart = GunNumber(recoil, "FrontSpeedStart", 0.0f);
    }
    else
        recoilDistMax = 0.0f;
    const Orn::cLua::cVariable heat = table.GetVariable("OverHeat");
    if (heat.IsTable())
    {
        heatUpRate = GunRate(heat, "HeatUpTime");
        coolDownRate = GunRate(heat, "CoolDownTime");
    }
    else
        heatUpRate = coolDownRate = 0.0f;
    return read;
}

void MGunClass::Prepare(bool enemy)
{
    if (m_Prepared)
        return;
    MDeviceClass::Prepare(enemy);
    for (int i = 0; i < fireModes.Count(); ++i)
        if (fireModes[i]->bulletClass.Get() != nullptr)
            MBulletClass::Get(fireModes[i]->bulletClass->Id);
}

bool MGunClass::Check()
{
    if (m_Mesh.GetLength() != 0)
        LoadGameObjectTemplate(false);
    return true;
}

bool MGunClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE || type == ET_DEVICE || type == ET_GUN;
}

void MGunClass::PrepareGameObjectTemplate()
{
    TvFragileClass::PrepareGameObjectTemplate();
    if (m_Template == nullptr)
        return;
    if (const MAux* all = m_Template->FindAux("fire", 0))
    {
        firePositions.insert(firePositions.end(), all->m_Points.begin(), all->m_Points.end());
        return;
    }
    for (int index = 1;; ++index)
    {
        const MAux* aux = m_Template->FindAux("fire", index);
        if (aux == nullptr || aux->m_Points.empty())
            break;
        firePositions.push_back(aux->m_Points.front());
    }
}

MGunClass::MFireModeClass* MGunClass::GetDefaultFireModeClass() const
{
    return fireModes.Count() > 0 ? fireModes[0] : nullptr;
}

float MGunClass::GetDefaultRange() const
{
    const MBulletClass* type = GetDefaultBulletClass();
    if (fireModes.Count() == 0)
        return 1.0f;
    return type != nullptr ? type->MaxRange : 0.0f;
}

MBulletClass* MGunClass::GetDefaultBulletClass() const
{
    return fireModes.Count() > 0 ? fireModes[0]->bulletClass.Get() : nullptr;
}

MGunClass::MFireModeClass* MGunClass::GetFireMode(int i) const
{
    return i >= 0 && i < fireModes.Count() ? fireModes[i] : nullptr;
}

void MGunClass::SetupGun(MGun* gun, EntityTypes type)
{
    gun->mType = type;
    gun->gunClass = this;
    gun->m_FragileClass = this;
    AddRef();
    gun->mName = m_Name != nullptr ? Orn::tString<char>(m_Name) : Orn::tString<char>("");
}

void MGunClass::RegisterKinds()
{
    MDeviceClass::RegisterKind("Single_Turning_Gun", []() -> MDeviceClass* { return new MSingle_Turning_GunClass; });
    MDeviceClass::RegisterKind("Rapid_Turning_Gun", []() -> MDeviceClass* { return new MRapid_Turning_GunClass; });
    MDeviceClass::RegisterKind("Rapid_Fixed_Slave_Gun",
                               []() -> MDeviceClass* { return new MRapid_Fixed_Slave_GunClass; });
}

// ---- saved generation parameters ----------------------------------------------------------

GenerateParam* GenerateParam::RestoreGenerateParam(LoadInterface& l)
{
    Orn::tString<char> type;
    if (!l.LoadValue("type", type))
        return nullptr;
    GenerateParam* made = nullptr;
    if (Orn::StringCompareNoCase(type.c_str(), "flak") == 0)
        made = new FlakGenerateParam();
    else if (Orn::StringCompareNoCase(type.c_str(), "torpedo") == 0)
        made = new TorpedoGenerateParam(0.0f, kDefaultTorpedoSwimDepth, nullptr);
    if (made != nullptr)
        made->Init(l);
    return made;
}
