#include "MGunClass.h"

#include "MBulletClass.h"

const char* const MGunClass::GunFunctionNames[GUNFUNCTION_COUNT] = {
    "PLANEGUN", "AAMACHINEGUN", "LIGHTARTILLERY", "MEDIUMARTILLERY", "HEAVYARTILLERY", "FLAK",
    "LIGHTARTILLERYFLAK", "TORPEDO", "DEPTHCHARGE", "DEPTHCHARGELAUNCHER", "BOMBPLATFORM", "CATAPULT",
};

MGunClass::MFireModeClass::MFireModeClass() = default;

MGunClass::MFireModeClass::~MFireModeClass() = default;

bool MGunClass::MFireModeClass::ProcessParams(Orn::cLua::cVariable& table)
{
    (void)table;
    return true;
}

void MGunClass::MFireModeClass::AddContFiring(MGun* gun)
{
    (void)gun;
}

void MGunClass::MFireModeClass::RemoveContFiring(MGun* gun)
{
    (void)gun;
}

MGunClass::MGunClass() = default;

MGunClass::~MGunClass()
{
    for (int i = 0; i < fireModes.Count(); ++i)
        delete fireModes[i];
}

bool MGunClass::ProcessParams(Orn::cLua::cVariable& table)
{
    return MDeviceClass::ProcessParams(table);
}

void MGunClass::Prepare(bool enemy)
{
    MDeviceClass::Prepare(enemy);
}

bool MGunClass::Check()
{
    return true;
}

bool MGunClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE || type == ET_DEVICE || type == ET_GUN;
}

void MGunClass::PrepareGameObjectTemplate()
{
    TvFragileClass::PrepareGameObjectTemplate();
}

MGunClass::MFireModeClass* MGunClass::GetDefaultFireModeClass() const
{
    return fireModes.Count() > 0 ? fireModes[0] : nullptr;
}

float MGunClass::GetDefaultRange() const
{
    return 1.0f;
}

MBulletClass* MGunClass::GetDefaultBulletClass() const
{
    return nullptr;
}

MGunClass::MFireModeClass* MGunClass::GetFireMode(int i) const
{
    return i >= 0 && i < fireModes.Count() ? fireModes[i] : nullptr;
}

void MGunClass::RegisterKinds()
{
}

void MGunClass::SetupGun(MGun* gun, EntityTypes type)
{
    (void)gun, (void)type;
}
