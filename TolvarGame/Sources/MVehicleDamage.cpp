// The unit's damage estimate: what its guns could do to a target by distance and bearing, for
// the ship navigator's choice of range and heading.
#include "MVehicle.h"

#include "GameHelpers.h"
#include "MBulletClass.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MTurningGun.h"
#include "ShipGlobals.h"

#include <algorithm>

namespace
{

constexpr int kEstimateFunctions = MVehicle::kGunFunctions;

bool EstimateCounted(int function, const MVehicle::DamageCalculationParams& p)
{
    switch (function)
    {
    case MGunClass::AAMACHINEGUN:
        return p.countAAGuns;
    case MGunClass::LIGHTARTILLERY:
    case MGunClass::MEDIUMARTILLERY:
    case MGunClass::HEAVYARTILLERY:
        return p.countArtillery;
    case MGunClass::LIGHTARTILLERYFLAK:
        // A dual-purpose gun also answers a question about aircraft, with its flak mode.
        return p.countArtillery || p.countAAGuns;
    case MGunClass::TORPEDO:
        return p.countTorpedoes;
    case MGunClass::DEPTHCHARGE:
    case MGunClass::DEPTHCHARGELAUNCHER:
        return p.countDepthCharges;
    default:
        return false;
    }
}

// Where one gun's expected damage is booked besides the total.
void EstimateBook(int bulletType, float damage, MVehicle::DamageCalculationParams& p)
{
    switch (bulletType)
    {
    case BCT_ARTILLERY:
    case BCT_LIGHTARTILLERY:
    case BCT_MEDIUMARTILLERY:
    case BCT_HEAVYARTILLERY:
        p.artilleryDamage += damage;
        break;
    case BCT_TORPEDO:
        p.torpedoDamage += damage;
        break;
    case BCT_DEPTHCHARGE:
        p.depthChargeDamage += damage;
        break;
    case BCT_BULLET:
    case BCT_MACHINEGUN:
    case BCT_AAMACHINEGUN:
    case BCT_FLAK:
        p.gunDamage += damage;
        break;
    default:
        break;
    }
}

} // namespace

float MVehicle::CalcDamage(DamageCalculationParams& p) const
{
    p.artilleryDamage = p.gunDamage = p.torpedoDamage = p.depthChargeDamage = 0.0f;
    if (!(p.distance < GetWeaponRange()))
        return 0.0f;
    const float bearing = AngleSub(p.bearing, 0.0f);
    const ShipGlobals& globals = ShipGlobals::Instance();
    float total = 0.0f;
    for (int g = 0; g < kEstimateFunctions; ++g)
    {
        if (!EstimateCounted(g, p) || GetGroupRange(g) < p.distance)
            continue;
        const int group[] = {g, kEstimateFunctions};
        GunGroupIterator it;
        for (GunGroupBegin(group, &it); !GunGroupEnd(&it); GunGroupNext(group, &it))
        {
            MGun* gun = it.gun;
            if (!gun->IsA(ET_T_GUN))
                continue;
            int barrels = 0;
            if (p.countLoadedBarrels)
                barrels = gun->GetNumLoadedBarrels(g == MGunClass::TORPEDO ? 0.0f : p.loadTime);
            else if (!gun->destroyed)
                barrels = gun->barrelNum;
            if (barrels <= 0)
                continue;
            // A dual-purpose gun asked only about aircraft answers with its flak mode.
            const int mode = g == MGunClass::LIGHTARTILLERYFLAK && !p.countArtillery && p.countAAGuns ? 1 : 0;
            const MGunClass::MFireModeClass* fireMode =
                mode < gun->gunClass->GetFireModeCount() ? gun->gunClass->GetFireMode(mode) : nullptr;
            MBulletClass* projectile = fireMode != nullptr ? fireMode->bulletClass.Get() : nullptr;
            if (projectile == nullptr || projectile->MaxRange < p.distance)
                continue;
            const ProjectileDamage figures = ProjectileDamage::Of(*projectile);
            const float armour = projectile->ClassType == BCT_TORPEDO ? p.underwaterArmour : p.armour;
            const float f = figures.PenetrationFactor(armour);
            if (!(f > 0.0f))
                continue;
            const float accuracy = projectile->GetHitAccuracy(p.distance, p.targetSize);
            if (!(accuracy > 0.0f))
                continue;
            if (p.checkFireDirection &&
                !static_cast<M_Turning_Gun*>(gun)->CanFireToDir(projectile, bearing, p.distance))
                continue;
            // A reload given as a range counts at its mean.
            const float reload = 0.5f * (fireMode->reloadTimeMin + fireMode->reloadTimeMax);
            const float shots = reload > 0.0f ? p.timeWindow / reload : 1.0f;
            const float hits = accuracy * shots * static_cast<float>(barrels) * f;
            const float mean = figures.MeanDamageAboveArmour(armour);
            float direct = 0.0f;
            if (mean > p.targetHP)
                direct = hits * p.targetHP;
            else if (mean >= 0.0f)
                direct = mean * hits;
            const float water = std::min(hits * projectile->WaterDamage, p.timeWindow);
            const float threshold = p.damageThreshold > 0.0f ? p.damageThreshold : 1.0f;
            const float fire =
                std::min(direct * projectile->FireChance * projectile->FireDamage / threshold, p.timeWindow);
            const float damage = direct + water * globals.WaterTickDamage + fire * globals.FireTickDamage;
            total += damage;
            EstimateBook(projectile->ClassType, damage, p);
        }
    }
    const float cap = std::max(1.0f, 0.2f * p.timeWindow) * p.targetHP;
    p.artilleryDamage = std::min(p.artilleryDamage, cap);
    p.gunDamage = std::min(p.gunDamage, cap);
    p.torpedoDamage = std::min(p.torpedoDamage, cap);
    p.depthChargeDamage = std::min(p.depthChargeDamage, cap);
    return std::min(total, cap);
}

void MVehicle::FillDamageRangeTable(DamageCalculationParams p, DamageRangeTable& table, bool penaliseNear) const
{
    p.bearing = AngleSub(p.bearing, 0.0f);
    p.distance = DamageRangeTable::RangeStep;
    for (int k = 0; k < DamageRangeTable::kCount; ++k)
    {
        float damage = CalcDamage(p);
        if (penaliseNear)
            damage -= static_cast<float>(DamageRangeTable::kCount - k);
        table.m_Entries[k] = damage;
        p.distance += DamageRangeTable::RangeStep;
    }
}
