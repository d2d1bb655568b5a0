#pragma once
// A depth-charge thrower: one order throws a salvo, every barrel once in turn, each charge to
// its own point of a ring of the type's cone radius about the aim, so a salvo lays an even
// pattern. A running salvo cannot be stopped from outside once its second barrel is next.

#include "MSingleTurningGun.h"

class MDepthChargeLauncher : public MSingle_Turning_Gun
{
public:
    explicit MDepthChargeLauncher(unsigned short id);
    ~MDepthChargeLauncher() override;

    bool IsA(EntityTypes type) const override;
    void MoveCalcMovement(float dt) override;
    Orn::cVector3 ModifyBulletDir(const Orn::cVector3& dir) override;
    void SetContFiring(bool on) override;
    void SingleFire() override;

    // The number of barrels: the type's fire positions, at least one.
    int BarrelCount() const;
    bool SalvoGuard() const { return m_SalvoGuard; }

private:
    bool m_SalvoGuard = false;
};
