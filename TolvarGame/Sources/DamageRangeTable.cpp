#include "DamageRangeTable.h"

#include "MBulletClass.h"

#include <algorithm>

void DamageRangeTable::Clear()
{
    std::fill(m_Entries, m_Entries + kCount, 0.0f);
}

float DamageRangeTable::GetDamage(float distance) const
{
    const float x = distance - RangeStep;
    if (!(x > 0.0f))
        return m_Entries[0];
    const float scaled = x * (1.0f / RangeStep);
    if (!(scaled < static_cast<float>(kCount - 1)))
        return m_Entries[kCount - 1];
    const int i = static_cast<int>(scaled);
    const float a = m_Entries[i];
    const float b = m_Entries[i + 1];
    const float v = a + (b - a) * (scaled - static_cast<float>(i));
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

float DamageRangeTable::GetMaxDamage() const
{
    return *std::max_element(m_Entries, m_Entries + kCount);
}

float DamageRangeTable::GetMinNonDamageDist() const
{
    for (int k = kCount - 1; k >= 0; --k)
        if (m_Entries[k] > 0.0f)
            return RangeStep * static_cast<float>(k + 1);
    return 0.0f;
}

float ProjectileDamage::PenetrationFactor(float armour) const
{
    const float lo = std::max(m_DamageMin, m_BlastDamageMin);
    const float hi = std::max(m_DamageMax, m_BlastDamageMax);
    if (lo == hi)
        return 1.0f;
    return std::min(1.0f, 1.0f - (armour - lo) / (hi - lo));
}

float ProjectileDamage::MeanDamageAboveArmour(float armour) const
{
    const float lo = std::max(m_DamageMin, m_BlastDamageMin);
    const float hi = std::max(m_DamageMax, m_BlastDamageMax);
    return armour >= lo ? (hi - armour) * 0.5f : (lo + hi) * 0.5f - armour;
}

ProjectileDamage ProjectileDamage::Of(const MBulletClass& b)
{
    ProjectileDamage d;
    d.m_DamageMin = b.DamageMin;
    d.m_DamageMax = b.DamageMax;
    d.m_BlastDamageMin = b.BlastDamageMin;
    d.m_BlastDamageMax = b.BlastDamageMax;
    d.m_WaterDamage = b.WaterDamage;
    return d;
}
