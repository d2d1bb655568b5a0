#pragma once
// A flak shell: a bullet that, once armed, picks the nearest enemy plane, torpedo boat or
// landing ship near its path, predicts the intercept and bursts that far along its path,
// damaging everything in its blast range at full strength. Without a target it bursts at the
// end of its flight time. A chosen target is never changed.

#include "MBullet.h"

class MFlakBullet : public MBullet
{
public:
    // Largest squared distance at which a target can be chosen (300 m).
    static constexpr float MINDISTMAX2 = 90000.0f;

    MFlakBullet();
    ~MFlakBullet() override;

    bool IsA(EntityTypes type) const override;
    void Init() override;
    void Save(SaveInterface& s) override;
    void MoveCalcMovement(float dt) override;
    // Bursts where the shell is and kills it; nearTarget changes nothing.
    void Blast(bool nearTarget);
    // The "_flakBullet" record of a restored shell.
    void LoadFlakRecord(LoadInterface& l);
    // A plane, torpedo boat or landing ship.
    static bool IsFlakTarget(SEntity* unit);

    // Enemy units known to a party, in the recon list's order; unset, none.
    static inline void (*s_EnemyUnits)(int party, std::vector<SEntity*>& out) = nullptr;
    // Where a target will be when a shot from `from` at `speed` reaches it; unset, where it is.
    static inline Orn::cVector3 (*s_CalcTargetPos)(const Orn::cVector3& from, float speed, SEntity* target,
                                                   const Orn::cVector3& extraVelocity) = nullptr;

    float minDist2 = 3.4028235e38f;
    bool shouldBlast = false;
    float blastDist = 0.0f;
    float distErr = 0.0f;
};
