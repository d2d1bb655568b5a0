#pragma once
// Damage a unit's guns could deal by distance, for the ship navigator's attack choice: entry k
// holds the damage at 50 * (k + 1) metres, 50 m to 3000 m. Below 50 m the first entry holds,
// beyond 3000 m the last.

class DamageRangeTable
{
public:
    static constexpr int kCount = 60;
    static constexpr float RangeStep = 50.0f;

    DamageRangeTable() { Clear(); }
    void Clear();

    float GetDamage(float distance) const;
    float GetMaxDamage() const;
    // The farthest distance with damage above 0; 0 when there is none.
    float GetMinNonDamageDist() const;

    float m_Entries[kCount];
};

class MBulletClass;

// A projectile's damage figures as the estimate reads them.
struct ProjectileDamage
{
    static ProjectileDamage Of(const MBulletClass& projectile);

    float m_DamageMin = 0.0f;
    float m_DamageMax = 0.0f;
    float m_BlastDamageMin = 0.0f;
    float m_BlastDamageMax = 0.0f;
    float m_WaterDamage = 0.0f;

    // How much of the damage gets through the armour: 1 when the figures are one value,
    // otherwise 1 - (armour - lo) / (hi - lo) capped at 1; 0 or less means no harm.
    float PenetrationFactor(float armour) const;
    // The mean damage above the armour.
    float MeanDamageAboveArmour(float armour) const;
};
