#pragma once
// Dummy targets: a dummy dropped from a bomb bay opens, once it has fallen freely long enough
// and fast enough, into a target unit of the other party. The unit plays its opening over
// "OpenTime", is braked by "SlowingFactor" while it sinks, fades out below 5 m and is gone
// below the surface; any hit destroys it and marks "HitOnTheFly" in its script table.
//
// An open time of 0 or less opens the unit at once; opening progress and a saved open state
// stay within 0..1.

#include "MDummyObject.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "Math/cVector3.h"

class CPropTree;
class LoadInterface;

// The type of the opened target unit: "DummyTargetVehicle" rows of the unit type table.
class MDummyTargetVehicleClass : public MVehicleClass
{
public:
    static constexpr const char* kTypeStr = "MDummyTarget";
    // Makes "DummyTargetVehicle" rows build this class.
    static void RegisterKind();

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return kTypeStr; }
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override { return ET_DUMMYTARGET_VEHICLE; }
    SGameEntity* Generate(unsigned short id) override;

    int m_ExplosionEfx = 0;
    float m_OpenTime = 0.0f;
    float m_SlowingFactor = 0.0f;
};

class MDummyTargetVehicle : public MVehicle
{
public:
    static constexpr float kGravity = 9.81f;
    static constexpr float kFadeHeight = 5.0f;
    // Starts the type's explosion effect at a world point; unset, nothing is shown.
    static void (*s_Explode)(int effect, const Orn::cVector3& at);

    explicit MDummyTargetVehicle(unsigned short id);

    const char* GetGuiName() const override;
    Orn::cVector3 GetVelocity() const override { return m_Velocity; }
    bool IsA(EntityTypes type) const override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    bool IconOnMap() override { return false; }
    bool IconOnMinimap() override { return false; }
    void Move(float dt) override;
    bool OnHitSpec(cEntityHit& hit) override;
    bool SmallAndFast() override { return true; }
    void MoveCalcMovement(float dt) override;
    // Never created, synchronised or received over the network.
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}

    // The "_dummyTargetVehicle" record of a restored unit.
    void LoadDummyTargetRecord(LoadInterface& l);
    // The model's visibility at a height: whole at 5 m, none at the surface.
    static float VisibilityAt(float height);
    const MDummyTargetVehicleClass* Type() const;

    float m_OpenState = 0.0f;
    Orn::cVector3 m_Velocity;
};

// Whether a released dummy opens now: strictly longer than `openAfter` since its drop and
// falling strictly faster than `openAtSpeed`.
bool DummyTargetOpens(float now, float dropTime, float openAfter, float verticalVelocity, float openAtSpeed);
// The properties a dummy hands to the unit that replaces it; the caller owns the tree.
CPropTree* DummyTargetOpeningProps(int race, int party, int dummyId, const Orn::cVector3& velocity);

// The dropped dummy target: hidden on its bay, held upright as it falls, it opens once it has
// fallen strictly longer than "OpenAfterTime" and strictly faster than "OpenAtFallingSpeed",
// into a target unit of the other party. Only the server opens it.
class MDummyTarget : public MDummyObject
{
public:
    explicit MDummyTarget(unsigned short id);
    ~MDummyTarget() override;

    void Init() override;
    void MoveCalcMovement(float dt) override;

protected:
    void OnRelease() override {}
    void AddOpeningProps(CPropTree&) override {}
    int GeneratorKind() const override { return 2; }
    const MDummyUnit* DummyUnit() const override { return nullptr; }
    MVehicleClass* UnitType() const override;
    float OpenDelay() const override;
    const char* UnitName() const override { return GetName(); }
};
