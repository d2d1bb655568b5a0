#pragma once
// The type of a released weapon: a "Bullets" row of "Type" "Bomb", and the base of every
// ordnance type (torpedo, depth charge, sea mine, rocket, paratrooper, the dummies). It adds the
// effect played where a weapon's lifetime runs out and makes the bomb entities.
//
// The kinds register their "Type" names with the projectile registry in RegisterKinds; a kind
// whose row fails its own checks answers false from ProcessParams and the registry refuses it.

#include "MBulletClass.h"

class MBomb;

class MBombClass : public MBulletClass
{
public:
    MBombClass();
    ~MBombClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MBomb"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;

    // Makes the "Bullets" rows of every ordnance kind build their classes.
    static void RegisterKinds();

    // The effect of a lifetime's end; empty when the row names none.
    Orn::tRefPtr<TvEfxDef> m_TimeOutEfx;

protected:
    // What every kind's Generate does with its new entity: type and party, placed at the
    // scene's root with an identity matrix, speed "V0" along dir (not normalised), forward axis
    // along dir, both path points at pos.
    MBulletBase* PlaceGenerated(MBomb* bomb, int party, const Orn::cVector3& pos, const Orn::cVector3& dir);
    // An effect id of the row turned into its definition; 0 and unknown ids give none.
    static Orn::tRefPtr<TvEfxDef> ReadEffect(const Orn::cLua::cVariable& entry, const char* key);
};
