#include "MLeakManager.h"

#include <cmath>

MLeakManager::MLeakManager(MShip* ship)
    : m_Ship(ship)
{
}

MLeakManager::~MLeakManager() = default;

void MLeakManager::Init(MShip* ship, int waterSections)
{
    m_Ship = ship;
    m_WaterSections = waterSections > 0 ? waterSections : 0;
}

void MLeakManager::AddLeakRelPos(float size, const Orn::cVector3& local)
{
    if (!std::isfinite(size) || !(size > 0.0f))
        return;
    m_Leaks.push_back({size, local});
}

void MLeakManager::CheatRemoveWater() {}

void MLeakManager::SetLeaks(int count, const float* values)
{
    if (count < 0 || (count > 0 && values == nullptr))
        return;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return;
    m_Leaks.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_Leaks[static_cast<size_t>(i)].m_Size = values[i];
}

void MLeakManager::Save(SaveInterface&) const {}

void MLeakManager::Init(LoadInterface&) {}
