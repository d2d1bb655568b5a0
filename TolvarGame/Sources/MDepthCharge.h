#pragma once
// A depth charge: a bomb that enters the water, sinks under gravity against a linear drag and,
// below 5 m, detonates within 10 m of a submarine's hull box or at its own dive depth. The
// blast spares only its collision owner. A hard water entry breaks it up without a blast.
// Only the server (or a single-player game) decides the entry, the fuse and the detonation;
// clients sink their copies at the server's drag and dive depth.

#include "MBomb.h"

class MDepthChargeClass;

class MDepthCharge : public MBomb
{
public:
    class MDCCreateMsg;

    // The fuse sleeps above this height, metres.
    static constexpr float kFuseFloor = -5.0f;
    // Submarines farther than this (centre to centre) are not tested; the hull box grows by
    // kProximity.
    static constexpr float kSubmarineReach = 25.0f;
    static constexpr float kProximity = 10.0f;

    explicit MDepthCharge(unsigned short id);
    ~MDepthCharge() override;

    void OnSetDeadMeat() override;
    void Init() override;
    void Save(SaveInterface& s) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void UnderWaterExtrapolate(float t) override { OverWaterExtrapolate(t); }
    void UnderWaterCalcMovement(float dt) override;
    void SetUnderWater(bool splash) override;

    const MDepthChargeClass* ChargeClass() const;
    void LoadDepthChargeRecord(LoadInterface& l);
    // The detonation: blast, moved to the water point of its last path, killed.
    void Detonate();

    float m_DragVert = 0.0f;
    float m_DragSide = 0.0f;
    float m_DiveDepth = 0.0f;
};

// Whether a point in a hull's frame lies within `margin` of its box of the width, height and
// length: every axis strictly.
bool NearHullBox(const Orn::cVector3& p, float width, float height, float length, float margin);
// The horizontal drift under a linear damping k for one step; the vertical is left as it is.
Orn::cVector3 DampedDrift(const Orn::cVector3& v, float k, float dt);
