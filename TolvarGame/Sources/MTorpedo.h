#pragma once
// A torpedo: a bomb that, once in the water, runs at its swim depth below the waves, speeds up
// to its type's water travel speed, turns onto its commanded heading and, for homing types,
// steers at the nearest submarine its owner's party knows. Above the water it falls as a bomb
// and does a quarter of the hit damage; a water entry too fast or too steep breaks it up.
//
// Headings, pitch and positions read during a step come from the world matrix as it stood at
// the step's start; the step's rotations act on the local orientation. A torpedo found outside
// the world box at Init is removed.

#include "MBomb.h"

class MTorpedoClass;

class MTorpedo : public MBomb
{
public:
    class MTCreateMsg;

    static constexpr float sDefaultSwimDepth = -2.5f;
    static constexpr float TORPEDO_NO_HEADING = 10000.0f;
    static constexpr float sTorpedoTurnMax = 0.7853982f;
    static constexpr float kDefaultDragFront = 0.5999994f;
    static constexpr float kDefaultDragSide = 3.0000007f;
    static constexpr float kDefaultDepthRate = 15.0f;
    static constexpr float kMaxDepthSpeed = 5.0f;
    static constexpr float kAboveWaterDamage = 0.25f;
    // Power-up effect types of the running speed and the turn rate.
    static constexpr int kSpeedPowerup = 14;
    static constexpr int kTurnPowerup = 15;

    explicit MTorpedo(unsigned short id);
    ~MTorpedo() override;

    const char* GetDesc() override { return "Torpedo"; }
    void ActivateSpec(bool child) override;
    void DeactivateSpec(bool child) override;
    void Init() override;
    void Save(SaveInterface& s) override;
    bool IconOnMap() override { return m_Flying; }
    void Move(float seconds) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void UnderWaterExtrapolate(float t) override { OverWaterExtrapolate(t); }
    void UnderWaterCalcMovement(float dt) override;
    void SetUnderWater(bool splash) override;
    eUnderWater UnderWaterMode() const override;
    // The recon kind of surface units.
    int ReconingType() const { return 1; }

    void Turn(float dt);
    const MTorpedoClass* TorpedoClass() const;
    // Reads the "_torpedo" record of a restored torpedo.
    void LoadTorpedoRecord(LoadInterface& l);

    float m_Heading = TORPEDO_NO_HEADING;
    float m_Accel = 0.0f;
    float m_DragFront = kDefaultDragFront;
    float m_DragSide = kDefaultDragSide;
    float m_SwimDepth = sDefaultSwimDepth;
    float m_DepthSmoothRate = kDefaultDepthRate;
    float m_WaveRate = kDefaultDepthRate;
    float m_TimeUnderWater = 0.0f;
    MEntityPtr<MNetEntity> m_LaunchLink;
    float m_RetargetPeriod = 1.0f;
    float m_RetargetCountdown = 0.0f;

private:
    void SearchTarget();
    // Turns the local orientation about its own axis (0 right, 1 up) by an angle.
    void RotateOwn(int axis, float angle);
};
