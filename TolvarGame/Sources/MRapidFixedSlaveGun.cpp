#include "MRapidFixedSlaveGun.h"

#include "MPlatform.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "Tv3DMath.h"

#include "3D/c3dNode.h"

#include <cmath>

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
    const MPlatform* platform =
        vehicle != nullptr && vehicle->m_Class != nullptr ? vehicle->m_Class->GetPlatform(m_PlatformIndex) : nullptr;
    if (platform == nullptr)
        return;
    SetLocal(ConvergingMatrix(platform->transform, platform->forwardAim));
    if (gunNode != nullptr)
        gunNode->SetLocalMatrix(mLocal);
}

Orn::cMatrix4x4 MRapid_Fixed_Slave_Gun::ConvergingMatrix(const Orn::cMatrix4x4& place, float forwardAim)
{
    Orn::cMatrix4x4 m = place;
    const Orn::cVector3 p = m.GetTranslation();
    // Every fixed gun of the unit points at one spot straight ahead.
    Orn::cVector3 forward{-p.x, -p.y, forwardAim - p.z};
    const float sq = forward.LengthSq();
    // A gun standing on the convergence point itself keeps its place's own direction.
    if (!(sq > 1e-10f))
        return m;
    m.SetRow(2, forward * (1.0f / std::sqrt(sq)));
    NormalMatrix_zy(m);
    m.SetRow(3, p);
    return m;
}

bool MRapid_Fixed_Slave_GunClass::IsA(EntityTypes type) const
{
    return type == ET_RFS_GUN || MGunClass::IsA(type);
}

SEntity* MRapid_Fixed_Slave_GunClass::Generate(unsigned short id)
{
    auto* gun = new MRapid_Fixed_Slave_Gun(id);
    SetupGun(gun, ET_RFS_GUN);
    return gun;
}
