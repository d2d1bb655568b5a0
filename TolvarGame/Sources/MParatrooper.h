#pragma once
// A paratrooper: ordnance that never strikes anything. It falls, opens its parachute at a
// height drawn between the soldier globals' limits, glides towards its landing point, lands,
// closes the parachute and is replaced by a background soldier that attacks the nearest enemy
// command building in reach until its capture time is up. One that comes down in the sea, on
// too steep a slope or out of every building's reach is removed once its parachute closed.
// Only the server (or a single-player game) removes paratroopers.
//
// Its step replaces the bomb's: gravity and the nose of the bomb's step, no line test, no
// lifetime; a creation-message time debt is paid back first, as the bomb pays it.

#include "MBomb.h"

class MParatrooperClass;
class MParatrooper;

// What the paratrooper asks of the ground, the AI map, command buildings and background
// soldiers; unset parts answer as open sea with nothing to capture.
struct MParatrooperLink
{
    // Ground height under a point; unset, -1000 (sea).
    float (*groundHeight)(float x, float z) = nullptr;
    // The ground normal under a point; false when there is none.
    bool (*groundNormal)(float x, float z, Orn::cVector3& normal) = nullptr;
    // The land outline's nearest point inside, within `reach`, `margin` beyond the edge; false
    // when no outline is near enough.
    bool (*nearestInsidePos)(float& x, float& z, float reach, float margin) = nullptr;
    // The nearest capturable command building of another party reaching the point.
    SEntity* (*capturableBuilding)(const Orn::cVector3& pos, int party) = nullptr;
    // 1 when the two parties are enemies; unset, parties 0 and 1 are.
    int (*relation)(int a, int b) = nullptr;
    float (*buildingArmour)(SEntity* building) = nullptr;
    void (*addDamage)(SEntity* building, float amount) = nullptr;
    void (*addParatrooper)(SEntity* building, MParatrooper& paratrooper) = nullptr;
    void (*removeParatrooper)(SEntity* building, MParatrooper& paratrooper) = nullptr;
    // The background soldier standing in for the landed paratrooper; its fire.
    SEntity* (*createSoldier)(MParatrooper& paratrooper) = nullptr;
    void (*soldierFire)(SEntity* soldier) = nullptr;
    // The length of the model's "fall" (0), "open" (1) or "close" (2) animation; false when the
    // model has none.
    bool (*animLength)(MParatrooper& paratrooper, int anim, float& seconds) = nullptr;
    // A skirmish game sends no landing points.
    bool (*isSkirmish)() = nullptr;
};

class MParatrooper : public MBomb
{
public:
    class MPTCreateMsg;
    class MPTLandingPosMsg;

    enum Anim : int
    {
        ANIM_FALL = 0,
        ANIM_OPEN = 1,
        ANIM_CLOSE = 2,
    };

    static constexpr float kNoGround = -1000.0f;
    static constexpr float kLandingReach = 800.0f;
    static constexpr float kSteerDelay = 2.0f;

    static inline MParatrooperLink s_PLink;
    static void ResetPLink() { s_PLink = MParatrooperLink(); }

    explicit MParatrooper(unsigned short id);
    ~MParatrooper() override;

    const char* GetDesc() override { return "Paratrooper"; }
    void OnSetDeadMeat() override;
    void Init() override;
    void Move(float seconds) override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void MoveCalcMovement(float dt) override;
    void OverWaterExtrapolate(float t) override;
    void OverWaterCalcMovement(float dt) override;
    void GetRealHitKill(bool& hit, bool& kill) override;
    void ExclusiveProces(float dt) override;

    void SetIdealLandPosition(const Orn::cVector3& point);
    const MParatrooperClass* TrooperClass() const;
    // The margin of the landing point inside the land's outline, metres: 80 to 146 by id.
    static float LandingMargin(uint16_t id) { return static_cast<float>(id % 23) * 3.0f + 80.0f; }
    static float GroundHeight(float x, float z);

    float m_OpenHeight = 0.0f;
    float m_OpenFraction = 0.0f;
    bool m_Landed = false;
    bool m_TooSteep = false;
    bool m_InWater = false;
    float m_CaptureTime = 0.0f;
    SEntity* m_Soldier = nullptr;
    Orn::cVector3 m_LandingPos{0.0f, 0.0f, 0.0f};
    bool m_LandingAdjusted = false;
    MEntityPtr<SEntity> m_TargetBuilding;
    bool m_SoldierRequested = false;
    float m_FlightTime = 0.0f;
    Anim m_Anim = ANIM_FALL;
    float m_AnimTime = 0.0f;
    int m_OwnerPlayer = 8;

private:
    void AdjustLanding();
    void RemoveSoftly();
    float AnimLength(Anim anim);
};
