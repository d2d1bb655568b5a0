#include "ShipRepair.h"

#include "DamageCategories.h"
#include "EntityHit.h"
#include "MShipMsgs.h"
#include "ShipGlobals.h"
#include "TvEfx.h"
#include "TvFragileClass.h"
#include "mship.h"
#include "System/OrnRandom.h"

#include <cmath>

namespace
{
constexpr int kEngineRoom = DamageCategories::DC_ENGINEROOM;
// Power-ups of this effect type speed the crews up.
constexpr int kRepairPowerup = 3;
constexpr int kNetworkClient = 2;

bool RepairFinite(float v)
{
    return std::isfinite(v);
}

void StopSectionEfx(Orn::tRefPtr<TvEfx>& slot)
{
    if (!slot)
        return;
    slot->Stop();
    // The effect system frees it once its elements have faded.
    slot->m_ReleaseWhenEnded = 1;
    slot = nullptr;
}
} // namespace

ShipRepair::ReportLink ShipRepair::s_Reports;

ShipRepair::ShipRepair(MShip* ship)
    : m_Ship(ship)
{
    const ShipGlobals& g = ShipGlobals::Instance();
    m_LeakDps = g.WaterTickDamage;
    m_FireDps = g.FireTickDamage;
}

ShipRepair::~ShipRepair()
{
    for (Orn::tRefPtr<TvEfx>& slot : m_SectionEfx)
        StopSectionEfx(slot);
}

void ShipRepair::SectionFailureEfx(int category, int index, bool on)
{
    if (category < 0 || category >= kEffectSlots)
        return;
    Orn::tRefPtr<TvEfx>& slot = m_SectionEfx[category];
    if (!on)
    {
        StopSectionEfx(slot);
        return;
    }
    if (slot || m_Ship == nullptr)
        return;
    TvFragile::SectionDamageDsc* section = m_Ship->GetDamageSection(category, index);
    Orn::c3dNode* node = m_Ship->Get3dNode();
    if (section == nullptr || section->m_Section == nullptr || node == nullptr)
        return;
    const Orn::tRefPtr<TvEfxDef> def = TvEfxDef::GetEffectDef(section->m_Section->m_FireEfxId);
    if (!def)
        return;
    slot = TvEfx::Get(def, node, section->m_Section->m_FirePoint, true, false, nullptr);
}

bool ShipRepair::HasSectionEffect(int category) const
{
    return category >= 0 && category < kEffectSlots && static_cast<bool>(m_SectionEfx[category]);
}

bool ShipRepair::IsFailureBySection(int category) const
{
    for (const OneFailure& f : m_Failures)
        if (f.m_Category == category)
            return true;
    return false;
}

float ShipRepair::GetEngineFailureTimeLeft() const
{
    float left = 0.0f;
    for (const OneFailure& f : m_Failures)
        if (f.m_Name == "EngineJam")
            left = f.m_TimeLeft;
    return left;
}

void ShipRepair::GenerateFailure(const cEntityHit& hit, float damage)
{
    if (m_Ship == nullptr || m_Ship->GetNetworkMode() == kNetworkClient || hit.zoneIndex < 0 || !RepairFinite(damage))
        return;
    TvFragile::SectionDamageDsc* section = m_Ship->GetDamageSection(hit.zoneCategory, hit.zoneIndex);
    if (section == nullptr || section->m_Section == nullptr)
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    const float chance = section->m_Section->m_FailureChance;
    const float threshold = section->m_Section->m_FailureDamageThreshold;
    float p = 0.0f;
    if (chance >= 0.0f && threshold >= 0.0f)
        // A threshold of 0 fails every hit that does harm (none when the chance is 0 too).
        p = threshold > 0.0f ? chance * damage / threshold : (chance > 0.0f && damage > 0.0f ? 1.0f : 0.0f);
    else if (g.FailureDamageThreshold > 0.0f)
        p = damage * g.FailureChance / g.FailureDamageThreshold;
    const float r = Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    if (p < r)
        return;
    const ShipGlobals::FailureTable* entry = nullptr;
    for (const ShipGlobals::FailureTable& f : g.Failures)
        if (f.section == hit.zoneCategory)
        {
            entry = &f;
            break;
        }
    if (entry == nullptr)
        return;
    for (const OneFailure& f : m_Failures)
        if (f.m_Name == entry->FailureName)
            return;
    OneFailure failure;
    failure.m_Category = hit.zoneCategory;
    failure.m_Name = entry->FailureName;
    failure.m_TimeLeft = entry->FailureDuration;
    m_Ship->DoCmd(MShip::MSectionFailureEfxMsg(hit.zoneCategory, hit.zoneIndex, true), 7);
    m_Failures.push_back(failure);
    if (s_Reports.failure != nullptr)
        s_Reports.failure(*m_Ship, failure.m_Name, failure.m_TimeLeft);
    if (s_Reports.criticalHit != nullptr)
        s_Reports.criticalHit(*m_Ship, hit, hit.zoneCategory);
    m_Ship->SetFailure(failure.m_Name, &hit);
    m_SurvivalReported = false;
}

void ShipRepair::GenerateFakeEngineFailure(const Orn::cLua::cVariable* param)
{
    float time = 1e10f;
    if (param != nullptr && param->Size() > 2)
    {
        const Orn::cLua::cVariable arg = (*param)[2];
        if (arg.GetType() == 3 && RepairFinite(arg.GetFloat()))
            time = arg.GetFloat();
    }
    OneFailure failure;
    failure.m_Category = kEngineRoom;
    failure.m_Name = "EngineJam";
    failure.m_TimeLeft = time;
    m_Failures.push_back(failure);
}

void ShipRepair::Update(float dt)
{
    if (m_Ship == nullptr || !(dt > 0.0f) || !RepairFinite(dt))
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    const float powerup = m_Ship->RepairPowerupMultiplier();

    // Hull.
    const float bodyRate = !m_BodyRepair ? 0.0f : (m_RepairPriority == RP_BODY ? g.BodyRepairMultiplier : 1.0f) * powerup;
    const float effectivity = RepairFinite(m_RepairEffectivity) ? m_RepairEffectivity : 1.0f;
    const float body = dt * effectivity * g.BodyRepairTickPercentage * m_Ship->GetMaxHP() * bodyRate;
    if (body != 0.0f)
        m_Ship->RepairDamage(body);
    if (m_Ship->GetHP() > m_Ship->GetMaxHP())
        m_Ship->SetHP(m_Ship->GetMaxHP());

    // Guns and the other damageable children, whatever the other switches say.
    const float gunFactor = (m_RepairPriority == RP_GUNS ? g.GunRepairMultiplier : 1.0f) * powerup;
    for (SEntity* child = m_Ship->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
    {
        if (!child->IsA(ET_FRAGILE) || child->IsA(ET_PLANE) || !child->mInitialised)
            continue;
        auto* part = static_cast<TvFragile*>(child);
        part->RepairDamage(dt * g.GunRepairTickPercentage * part->GetMaxHP() * gunFactor);
        if (part->GetHP() >= part->GetMaxHP())
        {
            part->SetHP(part->GetMaxHP());
            if (part->mDeadMeat)
                part->ClearFailure(Orn::tString<char>("destroyed"), nullptr);
        }
    }

    // Failures; a finished one makes room for the last, which is stepped next.
    const float failureRate =
        !m_FailureRepair ? 0.0f : (m_RepairPriority == RP_FAILURES ? g.FailureRepairMultiplier : 1.0f) * powerup;
    const float step = failureRate * dt;
    for (size_t i = 0; i < m_Failures.size();)
    {
        OneFailure& f = m_Failures[i];
        f.m_TimeLeft -= step;
        if (f.m_TimeLeft > 0.0f)
        {
            ++i;
            continue;
        }
        const OneFailure ended = f;
        f = m_Failures.back();
        m_Failures.pop_back();
        m_Ship->ClearFailure(ended.m_Name, nullptr);
        m_Ship->DoCmd(MShip::MSectionFailureEfxMsg(ended.m_Category, 0, false), 7);
    }

    Burn(m_LeakTime, m_LeakDps, (m_RepairPriority == RP_PUMPS ? g.PumpRepairMultiplier : 1.0f) * powerup, dt);
    Burn(m_FireTime, m_FireDps, (m_RepairPriority == RP_FIRE ? g.FireRepairMultiplier : 1.0f) * powerup, dt);

    if ((m_RepairPriority == RP_FIRE || m_RepairPriority == RP_PUMPS) && m_LeakTime == 0.0f && m_FireTime == 0.0f
        && !m_SurvivalReported)
    {
        m_SurvivalReported = true;
        if (s_Reports.surviveFailures != nullptr)
            s_Reports.surviveFailures(*m_Ship);
    }
}

void ShipRepair::Burn(float& timer, float dps, float divisor, float dt)
{
    const float before = timer;
    timer -= dt;
    if (!(timer > 0.0f))
        timer = 0.0f;
    const float burnt = before - timer;
    // The priority halves the harm, not the time the fire or leak lasts.
    if (burnt > 0.0f && divisor > 0.0f && dps != 0.0f)
        m_Ship->AddDamage(burnt * dps / divisor);
}

void ShipRepair::AddTime(float& timer, float seconds)
{
    timer += seconds;
    m_SurvivalReported = false;
    if (m_Ship == nullptr)
        return;
    if (m_LeakTime * m_LeakDps + m_FireTime * m_FireDps > m_Ship->GetHP() && s_Reports.potentialSurviveFailures != nullptr)
        s_Reports.potentialSurviveFailures(*m_Ship);
}

void ShipRepair::AddFireDamage(float seconds)
{
    if (!RepairFinite(seconds))
        return;
    if (m_Ship != nullptr && s_Reports.fire != nullptr)
        s_Reports.fire(*m_Ship, seconds);
    AddTime(m_FireTime, seconds);
}

void ShipRepair::AddLeakDamage(float seconds)
{
    if (!RepairFinite(seconds))
        return;
    if (m_Ship != nullptr && seconds > 0.0f && s_Reports.leak != nullptr)
        s_Reports.leak(*m_Ship, seconds);
    AddTime(m_LeakTime, seconds);
}

void ShipRepair::SetFireDamage(float seconds)
{
    if (RepairFinite(seconds))
        m_FireTime = seconds;
}

void ShipRepair::SetLeakDamage(float seconds)
{
    if (RepairFinite(seconds))
        m_LeakTime = seconds;
}

void ShipRepair::ClearAllDamage()
{
    m_FireTime = 0.0f;
    m_LeakTime = 0.0f;
    for (OneFailure& f : m_Failures)
        f.m_TimeLeft = 0.0f;
}
