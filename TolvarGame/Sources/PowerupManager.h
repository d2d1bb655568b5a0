#pragma once
// Power-ups in play and what they multiply. Until power-ups exist none is ever active, so every
// multiplier is 1.

class MNetEntity;

enum PowerupEffectType : int
{
    PET_NONE = 0,
    PET_DAMAGE = 1,
    PET_ARMOUR = 2,
};

class PowerupManager
{
public:
    // The product of the active power-ups of the type that apply to the entity; 1 with none.
    float GetMultiplier(PowerupEffectType type, const MNetEntity* entity) const;
    bool HasActive(PowerupEffectType type) const;

    static inline bool powerupsEnabled = false;
};

// The game's power-up manager; null before the battle creates it.
extern PowerupManager* powerupManager;
