#include "MRapidFixedSlaveGun.h"

MRapid_Fixed_Slave_Gun::MRapid_Fixed_Slave_Gun(unsigned short id)
    : MGun(id)
{
    mType = ET_RFS_GUN;
}

MRapid_Fixed_Slave_Gun::~MRapid_Fixed_Slave_Gun() = default;

bool MRapid_Fixed_Slave_Gun::IsA(EntityTypes type) const
{
    return type == ET_RFS_GUN || MGun::IsA(type);
}

void MRapid_Fixed_Slave_Gun::Init()
{
    MGun::Init();
}

bool MRapid_Fixed_Slave_GunClass::IsA(EntityTypes type) const
{
    return type == ET_RFS_GUN || MGunClass::IsA(type);
}

SEntity* MRapid_Fixed_Slave_GunClass::Generate(unsigned short id)
{
    (void)id;
    return nullptr;
}
