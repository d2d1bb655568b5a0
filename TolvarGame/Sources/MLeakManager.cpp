#include "MLeakManager.h"

#include "MShipClass.h"
#include "MShipMsgs.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "mship.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// A leak rate under this is a closed leak.
constexpr float kClosedLeak = 0.001f;
// The rest of the hull counts as dry below this much water.
constexpr float kDryWater = 0.01f;
// A network client takes the server's sinking leaks.
constexpr int kNetworkClient = 2;

bool LeakUsable(float v)
{
    return std::isfinite(v) && v > 0.0f;
}
} // namespace

MLeakManager::MLeakManager(MShip* ship)
    : m_Ship(ship)
{
}

MLeakManager::~MLeakManager() = default;

void MLeakManager::Init(MShip* ship, int)
{
    const ShipGlobals& g = ShipGlobals::Instance();
    // Only a positive exponent keeps the damage-to-rate law monotonic; 1 otherwise.
    const float root = std::sqrt(g.DologSzorzo);
    const float kitevo = std::log(root) / std::log(2.0f);
    s_Kitevo = LeakUsable(kitevo) ? kitevo : 1.0f;

    m_Ship = ship;
    m_SectionCount = kSections;
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    const float length = type != nullptr ? type->m_Length : 0.0f;
    const float width = type != nullptr ? type->m_Width : 0.0f;
    m_SectionLength = length * 0.33333334f;
    const ShipPhysics* hull = ship != nullptr ? ship->GetPhysics() : nullptr;
    m_Capacity = hull != nullptr ? 0.1f * hull->GetLebegtetoEro() : 0.0f;
    if (!std::isfinite(m_Capacity))
        m_Capacity = 0.0f;
    m_MaxLeak = m_Capacity * g.MaxLeakPercent;
    if (ship != nullptr && type != nullptr
        && (ship->IsA(ET_TORPEDOBOAT) || (ship->IsA(ET_LANDINGSHIP) && type->m_Mass < 500.0f)))
        m_MaxLeak *= 3.0f;
    for (int i = 0; i < kSections; ++i)
    {
        m_Water[i] = 0.0f;
        m_LeakRate[i] = 0.0f;
    }
    int i = 0;
    for (const float side : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k)
            m_SectionPositions[i++] = Orn::cVector3(side * width, 0.0f, -length * 0.5f + static_cast<float>(k) * length * 0.5f);
    if (type != nullptr && type->DamageToDeath >= 0.0f && type->TimeToDeath >= 0.0f)
    {
        m_DamageToDeath = type->DamageToDeath;
        m_TimeToDeath = type->TimeToDeath;
    }
    m_DeathLeakRate = m_TimeToDeath > 0.0f ? 2.0f * g.EnnyiVizEsKeszPercent * m_Capacity / m_TimeToDeath : 0.0f;
    if (!std::isfinite(m_DeathLeakRate) || m_DeathLeakRate < 0.0f)
        m_DeathLeakRate = 0.0f;
    m_MaxLeak = std::max(m_MaxLeak, m_DeathLeakRate);
}

int MLeakManager::SectionOf(const Orn::cVector3& world) const
{
    const Orn::cMatrix4x4& m = m_Ship->ValidateWorld();
    const Orn::cVector3 p = world - m.GetTranslation();
    const Orn::cVector3 ez = m.GetRow(2);
    const MShipClass* type = m_Ship->GetShipClass();
    const float length = type != nullptr ? type->m_Length : 0.0f;
    const float along = m_SectionLength > 0.0f ? (p.x * ez.x + p.y * ez.y + p.z * ez.z + length * 0.5f) / m_SectionLength : 0.0f;
    int a = std::isfinite(along) && along > 0.0f ? static_cast<int>(std::min(along, 3.0f)) : 0;
    a = std::min(a, 2);
    return p.x * ez.z - p.z * ez.x > 0.0f ? a + 3 : a;
}

void MLeakManager::AddLeak(float damage, const Orn::cVector3& world)
{
    if (m_Ship == nullptr || !std::isfinite(damage) || !std::isfinite(world.x) || !std::isfinite(world.y)
        || !std::isfinite(world.z))
        return;
    // A living ship of a class that takes no repairs takes no leaks either.
    const bool alive = m_Ship->mActive && !m_Ship->mKilled && !m_Ship->mDeadMeat;
    const MShipClass* type = m_Ship->GetShipClass();
    if (alive && (type == nullptr || !type->m_Repairable))
        return;
    const int section = SectionOf(world);
    if (m_DeathLeakRate > 0.0f && m_DamageToDeath > 0.0f && s_Kitevo > 0.0f)
    {
        const float taken = m_DamageToDeath * std::pow(m_SumLeaks / m_DeathLeakRate, 1.0f / s_Kitevo);
        const float total = m_DeathLeakRate * std::pow(std::max(0.0f, taken + damage) / m_DamageToDeath, s_Kitevo);
        if (std::isfinite(total))
        {
            m_LeakRate[section] += total - m_SumLeaks;
            m_SumLeaks = total;
        }
    }
    const Orn::cMatrix4x4& m = m_Ship->ValidateWorld();
    const Orn::cVector3 p = world - m.GetTranslation();
    const Orn::cVector3 ex = m.GetRow(0);
    const Orn::cVector3 ey = m.GetRow(1);
    const Orn::cVector3 ez = m.GetRow(2);
    if (m_Leaks.size() >= kKeptHits)
        m_Leaks.erase(m_Leaks.begin());
    m_Leaks.push_back({damage, Orn::cVector3(p.x * ex.x + p.y * ex.y + p.z * ex.z, p.x * ey.x + p.y * ey.y + p.z * ey.z,
                                             p.x * ez.x + p.y * ez.y + p.z * ez.z)});
}

void MLeakManager::AddLeakRelPos(float damage, const Orn::cVector3& local)
{
    if (m_Ship == nullptr)
        return;
    const Orn::cMatrix4x4& m = m_Ship->ValidateWorld();
    AddLeak(damage, m.GetTranslation() + m.GetRow(0) * local.x + m.GetRow(1) * local.y + m.GetRow(2) * local.z);
}

void MLeakManager::Update(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
        return;
    m_SumForces = 0.0f;
    m_SumLeaks = 0.0f;
    for (int i = 0; i < m_SectionCount; ++i)
    {
        if (m_LeakRate[i] < kClosedLeak)
            m_LeakRate[i] = 0.0f;
        m_SumLeaks += m_LeakRate[i];
        m_Water[i] += std::min(m_MaxLeak, m_LeakRate[i]) * dt;
    }
    for (int i = 0; i < m_SectionCount; ++i)
        m_SumForces += m_Water[i];
    if (m_SumForces > 0.0f && m_Ship != nullptr && !m_Ship->mKilled)
    {
        // The water a living ship may hold is what its lost hit points allow.
        const float hp = m_Ship->GetHPPercentage();
        const float b = (1.0f - hp) * ShipGlobals::Instance().EnnyiVizEsKeszPercent * m_Capacity / m_SumForces;
        if (b < 1.0f)
        {
            const float scale = std::max(0.0f, b);
            for (int i = 0; i < m_SectionCount; ++i)
            {
                m_Water[i] *= scale;
                m_LeakRate[i] = 0.0f;
            }
            m_SumForces *= scale;
        }
    }
    m_IsWater = m_SumForces > kDryWater;
}

void MLeakManager::SumTorque(Orn::cVector3& out) const
{
    out = Orn::cVector3(0.0f, 0.0f, 0.0f);
    if (m_Ship == nullptr)
        return;
    const Orn::cMatrix4x4& m = m_Ship->ValidateWorld();
    const Orn::cVector3 ex = m.GetRow(0);
    const Orn::cVector3 ey = m.GetRow(1);
    const Orn::cVector3 ez = m.GetRow(2);
    for (int i = 0; i < m_SectionCount; ++i)
    {
        const Orn::cVector3& s = m_SectionPositions[i];
        const Orn::cVector3 r = ex * s.x + ey * s.y + ez * s.z;
        out.x += 10.0f * m_Water[i] * r.z;
        out.z -= 10.0f * m_Water[i] * r.x;
    }
}

float MLeakManager::GetWaterRatio() const
{
    const float full = m_Capacity * ShipGlobals::Instance().EnnyiVizEsKeszPercent;
    return full > 0.0f ? m_SumForces / full : 0.0f;
}

void MLeakManager::SetShipDead()
{
    if (m_Ship == nullptr || m_Ship->GetNetworkMode() == kNetworkClient)
        return;
    float u[kSections] = {};
    float sumU = 0.0f;
    for (int i = 0; i < m_SectionCount; ++i)
    {
        u[i] = Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
        sumU += u[i];
    }
    const float denominator = sumU + m_SumForces;
    float values[kSections] = {};
    for (int i = 0; i < m_SectionCount; ++i)
    {
        const float share = u[i] + m_Water[i];
        values[i] = m_LeakRate[i] + (denominator > 0.0f ? 2.0f * m_MaxLeak * share / denominator : 0.0f);
    }
    m_Ship->DoCmd(MShip::MShipSinkMsg(m_SectionCount, values), 7);
}

void MLeakManager::SetLeaks(int count, const float* values)
{
    if (count < 0 || (count > 0 && values == nullptr))
        return;
    const int n = std::min(count, m_SectionCount);
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return;
    for (int i = 0; i < n; ++i)
        m_LeakRate[i] = values[i];
}

void MLeakManager::CheatRemoveWater()
{
    for (int i = 0; i < m_SectionCount; ++i)
    {
        m_Water[i] = 0.0f;
        m_LeakRate[i] = 0.0f;
    }
}

void MLeakManager::SixZones(const float* values, int n, float& a, float& b, float& c, float& d, float& e, float& f)
{
    float z[6] = {};
    float at = 0.0f;
    const float step = n > 0 ? 6.0f / static_cast<float>(n) : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const int zone = std::min(5, static_cast<int>(at));
        z[zone] += values[i];
        at += step;
    }
    a = z[2];
    b = z[5];
    c = z[0];
    d = z[3];
    e = z[1];
    f = z[4];
}

void MLeakManager::GetSixForces(float& a, float& b, float& c, float& d, float& e, float& f) const
{
    SixZones(m_Water, m_SectionCount, a, b, c, d, e, f);
}

void MLeakManager::GetSixLeaks(float& a, float& b, float& c, float& d, float& e, float& f) const
{
    SixZones(m_LeakRate, m_SectionCount, a, b, c, d, e, f);
}

void MLeakManager::Save(SaveInterface& s) const
{
    s.PushTable("leak");
    for (int i = 0; i < m_SectionCount; ++i)
        s.SaveValue(i, m_LeakRate[i]);
    s.ExitTable();
    s.PushTable("water");
    for (int i = 0; i < m_SectionCount; ++i)
        s.SaveValue(i, m_Water[i]);
    s.ExitTable();
    s.SaveValue("isWater", m_IsWater);
    s.SaveValue("sumForces", m_SumForces);
    s.SaveValue("sumLeaks", m_SumLeaks);
}

void MLeakManager::Init(LoadInterface& l)
{
    // A value that is missing or not a finite rate leaves that entry as it was.
    auto read = [&l](const ScriptKey& key, float& target) {
        float v = target;
        if (l.LoadValue(key, v) && std::isfinite(v) && v >= 0.0f)
            target = v;
    };
    // A missing table reads as empty until it is left again.
    l.EnterTable("leak");
    for (int i = 0; i < m_SectionCount; ++i)
        read(i, m_LeakRate[i]);
    l.ExitTable();
    l.EnterTable("water");
    for (int i = 0; i < m_SectionCount; ++i)
        read(i, m_Water[i]);
    l.ExitTable();
    l.LoadValue("isWater", m_IsWater);
    read("sumForces", m_SumForces);
    read("sumLeaks", m_SumLeaks);
}
