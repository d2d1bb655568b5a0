#pragma once
// A single-shot turret: fires one aimed shot per request and tells the clients every shot it
// fired (176), with the exact spread and flak fuse, so every machine fires the same shot.

#include "MGunClass.h"
#include "MNetEntMsg.h"
#include "MTurningGun.h"

class MSingle_Turning_Gun : public M_Turning_Gun
{
public:
    class MS2CFireMsg;

    explicit MSingle_Turning_Gun(unsigned short id);
    ~MSingle_Turning_Gun() override;

    bool IsA(EntityTypes type) const override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void MoveCalcMovement(float dt) override;
    bool Fire() override;
    void SetContFiring(bool on) override;
    virtual void SingleFire();
    void CmdFire(const MNetEntMsg& msg);
    // The "_singleTurningGun" record of a restored gun.
    void LoadSingleRecord(LoadInterface& l);

    int lastFiredBarrel = 0;
    bool singleShot = false;
};

class MSingle_Turning_GunClass : public MGunClass
{
public:
    const char* GetTypeStr() const override { return "MSTGun"; }
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override { return ET_ST_GUN; }
    SEntity* Generate(unsigned short id) override;
};

// 176: one shot of a single-shot turret.
class MSingle_Turning_Gun::MS2CFireMsg : public MNetEntCmdMsg
{
public:
    MS2CFireMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    float horzAngle = 0.0f;
    float vertAngle = 0.0f;
    uint8_t barrel = 0;
    uint16_t ammo = 0;
    bool hasThrow = true;
    float throwA = 0.0f;
    float throwB = 0.0f;
    bool hasFlak = false;
    float flakDistErr = 0.0f;
};
