#include "MExplosionHelper.h"

#include "MVehicle.h"

MExplosionHelper::MExplosionHelper(MVehicle* unit, const Orn::cVector3& localPoint, float spare, float damage,
                                   TvFragile::SectionDamageDsc* section, const Orn::tRefPtr<TvEfxDef>& effect)
    : m_Unit(unit)
    , m_LocalPoint(localPoint)
    , m_Spare(spare)
    , m_Damage(damage)
    , m_Section(section)
    , m_Effect(effect)
{
}

void MExplosionHelper::Move(float)
{
    if (m_Done || m_Unit == nullptr)
        return;
    m_Done = true;
    if (m_Effect)
    {
        Orn::cMatrix4x4 at = m_Unit->ValidateWorld();
        at.SetRow(3, at.TransformPoint(m_LocalPoint));
        // The blast plays out on its own; the effect manager drops it once it has ended.
        if (Orn::tRefPtr<TvEfx> efx = TvEfx::Get(m_Effect, static_cast<Orn::cScene*>(nullptr), at, false, nullptr))
            efx->m_ReleaseWhenEnded = 1;
    }
    m_Unit->AddDamage(m_Damage);
    if (MVehicle::s_VehicleLink.reportFailure != nullptr)
        MVehicle::s_VehicleLink.reportFailure(*m_Unit, "Explosion", 0.0f);
    Kill();
}
