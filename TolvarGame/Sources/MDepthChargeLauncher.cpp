#include "MDepthChargeLauncher.h"

#include "Math/cMatrix4x4.h"

#include <algorithm>
#include <cmath>

MDepthChargeLauncher::MDepthChargeLauncher(unsigned short id)
    : MSingle_Turning_Gun(id)
{
    mType = ET_DEPTHCHARGELAUNCHER;
}

MDepthChargeLauncher::~MDepthChargeLauncher() = default;

bool MDepthChargeLauncher::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == ET_FRAGILE ||
           type == ET_DEVICE || type == ET_GUN || type == ET_T_GUN || type == ET_ST_GUN ||
           type == ET_DEPTHCHARGELAUNCHER || type == mType;
}

int MDepthChargeLauncher::BarrelCount() const
{
    const int n = gunClass != nullptr ? static_cast<int>(gunClass->firePositions.size()) : 0;
    return std::max(n, 1);
}

void MDepthChargeLauncher::SingleFire()
{
    SetContFiring(true);
}

void MDepthChargeLauncher::SetContFiring(bool on)
{
    // Stop requests from outside wait for the salvo to end.
    if (!on && m_SalvoGuard)
        return;
    MGun::SetContFiring(on);
    if (!on)
        contFiring = false;
    if (!contFiring)
        singleShot = false;
}

void MDepthChargeLauncher::MoveCalcMovement(float dt)
{
    MSingle_Turning_Gun::MoveCalcMovement(dt);
    if (!contFiring)
        return;
    if (nextFireBarrel == BarrelCount() - 1)
    {
        m_SalvoGuard = false;
        SetContFiring(false);
    }
    else if (nextFireBarrel != 0)
        m_SalvoGuard = true;
}

Orn::cVector3 MDepthChargeLauncher::ModifyBulletDir(const Orn::cVector3& dir)
{
    const Orn::cMatrix4x4 look = Orn::LookAt(Orn::cVector3{0.0f, 0.0f, 0.0f}, dir, Orn::cVector3{0.0f, 1.0f, 0.0f});
    const Orn::cVector3 right{look.m[0][0], look.m[1][0], look.m[2][0]};
    const Orn::cVector3 up{look.m[0][1], look.m[1][1], look.m[2][1]};
    const float theta = 2.0f * 3.14159265f * static_cast<float>(nextFireBarrel) / static_cast<float>(BarrelCount());
    const float r = gunClass != nullptr ? gunClass->multiBulletConeAngle : 0.0f;
    return dir + (right * std::cos(theta) + up * std::sin(theta)) * r;
}
