#include "PowerupManager.h"

PowerupManager* powerupManager = nullptr;

float PowerupManager::GetMultiplier(PowerupEffectType, const MNetEntity*) const
{
    return 1.0f;
}

bool PowerupManager::HasActive(PowerupEffectType) const
{
    return false;
}
