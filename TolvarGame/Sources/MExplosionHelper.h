#pragma once
// The one-tick process of an explosion failure: on the ship's next tick it plays its effect at
// the damage section's point, takes its damage off the ship, reports the failure "Explosion"
// and ends. Owned by the ship's process list.

#include "TvEfx.h"
#include "TvExtrapolatedProcess.h"
#include "TvFragile.h"

#include "Math/cVector3.h"

class MVehicle;

class MExplosionHelper : public TvExtrapolatedProcess
{
public:
    MExplosionHelper(MVehicle* unit, const Orn::cVector3& localPoint, float spare, float damage,
                     TvFragile::SectionDamageDsc* section, const Orn::tRefPtr<TvEfxDef>& effect);

    void Move(float dt) override;

    MVehicle* m_Unit;
    Orn::cVector3 m_LocalPoint;
    float m_Spare;
    float m_Damage;
    TvFragile::SectionDamageDsc* m_Section;
    Orn::tRefPtr<TvEfxDef> m_Effect;
    bool m_Done = false;
};
