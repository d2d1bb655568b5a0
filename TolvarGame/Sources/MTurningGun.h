#pragma once
// A gun in a turret: it traverses about its mount's vertical axis and elevates its barrel at
// the fixed turn speeds of its type, towards a target direction set by bots, the player's gun
// control, scripts and films. Its platform's fire windows decide where it may turn and where
// it may fire; it finds its way round forbidden sectors, slows down near the target, and fires
// only while it points into a fire sector. Clients are steered by synchronised angles.
//
// Angles are radians in (-pi, pi]. The traverse h is measured in the unit's frame about its
// up axis: h = 0 points ahead (+Z), positive h turns towards -X, so a direction (x, y, z) has
// h = -atan2(x, z) (MPlatform::Traverse); positive elevation raises the barrel.

#include "MGun.h"
#include "MNetEntMsg.h"

#include "Math/cVector3.h"

class InputBuffer;
class LoadInterface;
class MBulletClass;
class MPlatform;
class OutputBuffer;

class M_Turning_Gun : public MGun
{
public:
    class MTurnSyncMsg;

    // A turret closer to its target than this turns at its full speed in one step.
    static constexpr float kSlowDownAngle = 0.1f;
    // The current angles of a received sync are taken only beyond this difference.
    static constexpr float kForceAnglesLimit = 0.8f;

    explicit M_Turning_Gun(unsigned short id);
    ~M_Turning_Gun() override;

    bool IsA(EntityTypes type) const override;
    void Init() override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    void Move(float seconds) override;
    void ServerSendSync(MPlayerData* data) override;
    void ServerSendPrioritedSync(MPlayerData* data, int range) override;
    void ReceiveSync(MNetEntSyncMsg& msg) override;
    bool CanFire(bool checkTimers) override;
    void SetDebugCameraParams(MBulletBase* projectile) override;
    void MoveExtrapolate(float t) override;
    void ActualizePrePhase() override;
    void MoveCalcMovement(float dt) override;
    float GetReportedHorzAngle() const override { return baseHorzAngle; }
    float GetReportedVertAngle() const override { return baseVertAngle; }

    bool TurnTo(float h, float v);
    bool TurnToRest();
    void ForceAngles(float targetH, float targetV, float currentH, float currentV);
    bool CanTurnTo(float h, float v);
    bool CanTurnToTarget(const SEntity* target, Orn::cVector3& direction, float& bearing, float& elevation);
    float CanTurnToHorzInterval(float bearing, float maxDeviation);
    bool CanFireToDir(MBulletClass* projectile, float bearing, float distance);
    bool IsGunDamaged() const;
    void SetCameraDebugInfo(const Orn::cVector3& position, float bearing, float elevation);
    void SetAngles();
    void SendFastSync(MTurnSyncMsg* message, OutputBuffer& buffer);
    // The platform of the gun's place on its unit type; null when there is none.
    MPlatform* GetPlatform() const;
    // Turns the current angles one step of dt seconds towards the target.
    void TurnStep(float dt, float& h, float& v) const;
    // The "_turningGun" record of a restored gun.
    void LoadTurningRecord(LoadInterface& l);
    // The message's angles from this gun, against its sync record.
    void FillSync(MTurnSyncMsg& msg);

    float horzAngle = 0.0f;
    float vertAngle = 0.0f;
    float baseHorzAngle = 0.0f;
    float baseVertAngle = 0.0f;
    bool fireBlocked = false;
    float tHorzAngle = 0.0f;
    float tVertAngle = 0.0f;
    int horzRotDir = 0;
    float debugCameraTime = -1.0f;
    Orn::cVector3 debugCameraPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 debugCameraDir{0.0f, 0.0f, 0.0f};
    float syncRecord[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int lastSyncTick = -1;

    // The platform of a gun; unset, the vehicle type's platform at the gun's index.
    static inline MPlatform* (*s_PlatformOf)(const M_Turning_Gun& gun) = nullptr;
    // The network tick of the message being applied.
    static inline int (*s_MessageTick)(const MNetEntSyncMsg& msg) = nullptr;
};

// 174: a turret's angles, each sent only when it moved by 0.01 rad since it was last sent.
class M_Turning_Gun::MTurnSyncMsg : public MNetEntSyncMsg
{
public:
    static constexpr float kResendAngle = 0.01f;
    static constexpr float kDrift = 0.001f;

    MTurnSyncMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    // The angle block: written against `reference`, which it updates.
    virtual void FastSend(OutputBuffer& out) const;
    virtual void FastReceive(InputBuffer& in);

    bool lowPrecision = true;
    bool hasAngles = true;
    float currentHorz = 0.0f;
    float currentVert = 0.0f;
    float targetHorz = 0.0f;
    float targetVert = 0.0f;
    int horzRotDir = 0;
    bool currentHorzSent = false;
    bool currentVertSent = false;
    bool targetHorzSent = false;
    bool targetVertSent = false;
    float* reference = nullptr;
};
