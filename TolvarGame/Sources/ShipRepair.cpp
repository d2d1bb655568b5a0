#include "ShipRepair.h"

#include "mship.h"

#include <cmath>
#include <cstring>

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

void ShipRepair::Update(float dt)
{
    UpdateFailures(dt);
}

void ShipRepair::GenerateFakeEngineFailure(const Orn::cLua::cVariable* param)
{
    float time = 1e10f;
    if (param != nullptr)
    {
        const Orn::cLua::cVariable arg = (*param)[2];
        if (std::strcmp(arg.GetTypeString(), "number") == 0 && std::isfinite(arg.GetFloat()))
            time = arg.GetFloat();
    }
    m_TimedFailures.push_back(TimedFailure{"EngineJam", time});
}

void ShipRepair::UpdateFailures(float dt)
{
    if (!(dt > 0.0f))
        return;
    for (size_t i = 0; i < m_TimedFailures.size();)
    {
        TimedFailure& f = m_TimedFailures[i];
        f.m_TimeLeft -= dt;
        if (f.m_TimeLeft > 0.0f)
        {
            ++i;
            continue;
        }
        const Orn::tString<char> name(f.m_Name);
        m_TimedFailures.erase(m_TimedFailures.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_Ship != nullptr)
            m_Ship->ClearFailure(name, nullptr);
    }
}

bool ShipRepair::IsFailureBySection(int) const
{
    return false;
}
