#include "EntityHit.h"

float cEntityHit::GetHitDamage(float armour, const sProjectileFactors& factors) const
{
    return factors.m * (factors.p * hitDamage - armour);
}

float cEntityHit::GetBlastDamage(float armour, int contact, const sProjectileFactors& factors) const
{
    // A blast without range reaches nothing (and must not divide by zero).
    if (!(blastRange > 0.0f))
        return 0.0f;
    const float damage = factors.p * blastDamage;
    float falloff = 1.0f - (1.0f / blastRange) * contacts[contact].distance;
    if (fullBlast && falloff > 0.0f)
        falloff = 1.0f;
    const float value = falloff * damage - armour;
    return value > 0.0f ? factors.m * value : 0.0f;
}

float cEntityHit::GetMaxBlastDamage(int& contact, float armour, const sProjectileFactors& factors) const
{
    float best = 0.0f;
    contact = -1;
    for (int i = 0; i < contacts.Count(); ++i)
    {
        const float damage = GetBlastDamage(armour, i, factors);
        if (damage > best)
        {
            best = damage;
            contact = i;
        }
    }
    return best;
}
