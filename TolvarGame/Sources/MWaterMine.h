#pragma once
// A sea mine: released at rest where it is made, it falls into the water and floats at its
// floating depth below the waves on a damped spring that follows a quarter of the wave height.
// Near that depth and nearly at rest it arms (server only, through its arm message 181); armed
// it explodes when a ship's hull box or a depth charge comes within its trigger radius, or
// when anything but another mine hits it. Its armed state is not saved: it re-arms.

#include "MBomb.h"

class MWaterMineClass;

class MWaterMine : public MBomb
{
public:
    class DoArmMsg;

    // Ships farther than this (centre to centre) are not tested, metres.
    static constexpr float kShipReach = 150.0f;
    static constexpr float kSpring = 0.25f;
    static constexpr float kWaveShare = 0.25f;
    // Arming: within this of the floating depth (or below), slower than kArmSpeed.
    static constexpr float kArmHeight = 1.0f;
    static constexpr float kArmSpeed = 0.25f;

    explicit MWaterMine(unsigned short id);
    ~MWaterMine() override;

    const char* GetDesc() override { return "WaterMine"; }
    void OnSetDeadMeat() override;
    void OnRealKill() override;
    void Init() override;
    MHitObject* GetHitObject() override { return m_Armed ? m_HitObject : nullptr; }
    bool IconOnMap() override { return m_Armed; }
    bool OnHitSpec(cEntityHit& hit) override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void UnderWaterExtrapolate(float t) override { OverWaterExtrapolate(t); }
    void UnderWaterCalcMovement(float dt) override;
    void SetUnderWater(bool splash) override;
    int ReconingType() const { return 4; }

    void Arm();
    bool IsArmed() const { return m_Armed; }
    const MWaterMineClass* MineClass() const;

private:
    // The trigger tests of an armed mine; true when it was set off.
    bool Triggered(const Orn::cVector3& here);

    MHitObject* m_HitObject = nullptr;
    bool m_Armed = false;
};
