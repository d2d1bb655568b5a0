#include "ShipRepair.h"

#include <cmath>

namespace
{
// Non-finite or negative amounts would poison the totals every later tick adds to.
bool Usable(float amount)
{
    return std::isfinite(amount) && amount >= 0.0f;
}
} // namespace

ShipRepair::ShipRepair(MShip* ship)
    : m_Ship(ship)
{
}

ShipRepair::~ShipRepair() = default;

void ShipRepair::SectionFailureEfx(int, int, bool) {}

void ShipRepair::AddFireDamage(float amount)
{
    if (Usable(amount))
        m_FireDamage += amount;
}

void ShipRepair::SetFireDamage(float amount)
{
    if (Usable(amount))
        m_FireDamage = amount;
}

void ShipRepair::AddLeakDamage(float amount)
{
    if (Usable(amount))
        m_LeakDamage += amount;
}

void ShipRepair::SetLeakDamage(float amount)
{
    if (Usable(amount))
        m_LeakDamage = amount;
}

void ShipRepair::GenerateFailure(const cEntityHit&, float) {}

void ShipRepair::Update(float) {}

void ShipRepair::UpdateFailures(float) {}

bool ShipRepair::IsFailureBySection(int) const
{
    return false;
}
