#pragma once
// The base of every unit: ships, submarines, planes, land units, forts, air fields and
// shipyards. It adds to the damageable networked object its type description, the bot skill
// level, the units it launched, the damage-effect steps that fire as hit points fall, the
// fade of its visibility, the kill report, the "InferiorFailure" of units that belong to a
// command building, placement and the unit's save record.
//
// The type is counted: SetClass takes a reference, the destructor gives it back. Launched
// units are watched through ten self-clearing slots. Every tick runs MoveCalcMovement (with the
// subclasses' exit step), every frame Move.
//
// Kill reports and the model's node are reached through VehicleLink, which the game wires;
// unset, reports go nowhere. Failures, party, race and placement travel as the unit's messages
// (MVehicleMsgs.h, MRelocateMsg.h); DoCmdSwitch applies them where they run.

#include "DamageRangeTable.h"
#include "MBotLevels.h"
#include "MEntityPtr.h"
#include "MVehicleClass.h"
#include "TvFragile.h"

#include <cstdint>
#include <vector>

class CPropTree;
class LoadInterface;
class MGun;
class MGunClass;
class MWeaponDirector;
class TvEfx;

class MVehicle : public TvFragile, public MBotLevelHandler
{
public:
    class MAddLaunchedUnitCmdMsg;
    class MCarriedUnitLaunchCmdMsg;
    class MClearInferiorFailureMsg;
    class MGunControlMsg;
    class MSetInferiorFailureMsg;
    class MSetPartyMsg;
    class MSetRaceMsg;
    class MShipYardLaunchCmdMsg;

    static constexpr int kLaunchedSlots = 10;
    static constexpr const char* kInferiorFailure = "InferiorFailure";

    // The roles a player may take on a unit's guns; slots 2/3 anti-aircraft, 4 artillery,
    // 5 torpedoes, 7 depth charges.
    enum VehicleRoleState : int
    {
        VRS_LOOK = 0,
        VRS_AAROLE = 1,
        VRS_AAFLAKROLE = 2,
        VRS_ARTILLERYROLE = 3,
        VRS_TORPEDOROLE = 4,
        VRS_DEPTHCHARGEROLE = 5,
        VRS_INVALID = 6,
        VRS_COUNT = 7,
    };
    static const char* const VehicleRoleStateNames[VRS_COUNT];
    // Whether a gun of the function (0 plane gun ... 11 catapult) serves the role.
    static bool IsFunctionInState(int function, VehicleRoleState state);

    // What a command building's type tells the units it commands.
    struct SuperiorInfo
    {
        float m_InferiorFailureTime = 0.0f;
        float m_ShipYardRepairTime = 0.0f;
        float m_CapturePostDamage = 0.0f;
    };

    // How devices are mounted: built from their class on a platform (with a variant item's
    // ammunition and reload time when given) and made children of the unit; and the platform
    // a mounted device sits on. Filled by the device classes.
    struct EquipmentLink
    {
        SEntity* (*mount)(MVehicle& unit, int platform, int deviceClass, const EqPlace* item) = nullptr;
        int (*platformOf)(const SEntity* device) = nullptr;
    };
    static EquipmentLink s_EquipmentLink;

    struct VehicleLink
    {
        // The kill of a unit whose scene has started: warnings, then scoring.
        void (*reportKill)(MVehicle& unit) = nullptr;
        // Failure messages 125 (set) and 126 (clear); unset, they go through the unit's command
        // routing to every machine, or are applied at once where no game runs.
        void (*sendInferiorFailure)(MVehicle& unit, bool set) = nullptr;
        // Whether the current scene has started.
        bool (*sceneStarted)() = nullptr;
        // The node's visibility (0..1); without it the unit has no node to show.
        void (*setNodeVisibility)(MVehicle& unit, float visibility) = nullptr;
        // The game's multiplayer state (9: visibility is switched, not faded); the movie screen.
        int (*multiState)() = nullptr;
        bool (*movieScreenShown)() = nullptr;
        // The player-damage factor of a difficulty: 1 / its "PlayerCheatMultipliers" entry.
        float (*playerDamageFactor)(int difficulty) = nullptr;
        // The artillery fire input (logical input 153) is held; the view shows a current target.
        bool (*artilleryFireHeld)() = nullptr;
        bool (*viewHasTarget)() = nullptr;
        // Warning of a failure of an air field or shipyard: the unit, its name, the timer.
        void (*reportFailure)(MVehicle& unit, const char* name, float timer) = nullptr;
    };
    static VehicleLink s_VehicleLink;

    // "PlayerArtilleryThrow" of the ship globals: how the local player's artillery dispersion
    // tightens while he fires and loosens after he stops.
    struct ArtilleryThrow
    {
        float m_AfterShotFireTime = 0.0f;     // "AfterShot_FireTime"
        float m_AfterShotWaitTime = 0.0f;     // "AfterShot_WaitTime"
        float m_IncrementHasTarget = 0.0f;    // "ThrowIncrementTime_HasTarget", per second
        float m_IncrementNoTarget = 0.0f;     // "ThrowIncrementTime_NoTarget"
        float m_Decrement = 0.0f;             // "ThrowDecrementTime"
    };
    static ArtilleryThrow s_ArtilleryThrow;
    static void ResetVehicleLink()
    {
        s_VehicleLink = VehicleLink();
        s_EquipmentLink = EquipmentLink();
        s_ArtilleryThrow = ArtilleryThrow();
    }

    MVehicle(unsigned short id, MVehicleClass* type);
    ~MVehicle() override;

    // Introduced here.
    virtual void InitFromDummyObject(int id);
    virtual void SetBotSkillLevel(MSkillLevel level) override;
    void MoveCalcMovement(float dt) override;
    virtual void MoveExit(float dt);
    virtual bool IsReloadEnabled() const;
    virtual void ManageDamage(float dt);
    void ActualizePrePhase() override;
    // The dispersion multiplier of the local player's artillery, every tick.
    virtual void ManagePlayerArtilleryThrowMul(float dt);
    // Ammunition the unit itself holds for a gun type, asked by a gun reloading a barrel, and
    // one round taken; the base unit has plenty.
    virtual bool HasAmmo(MGunClass* type);
    virtual void GetAmmo(MGunClass* type);
    // A gun fired (either may be null): the simulation time becomes the last fire time and,
    // for an artillery gun, the last heavy-gun fire time.
    virtual void IsFireNow(MGun* gun, TvEfx* efx);
    // The superior's figures, answered by command buildings; zeros here.
    virtual SuperiorInfo GetSuperiorInfo() const;
    // A gun control message (121) whose sender holds the role: the role's guns turn and fire
    // where it runs; a client leaves the firing to the server. The torpedo tubes and depth
    // charges answer it; anti-aircraft and artillery guns wait for the aiming solutions.
    virtual void GunControl(const MNetEntMsg& msg);

    // Overrides.
    bool IsA(EntityTypes type) const override;
    const char* GetDesc() override;
    void Init() override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    void Move(float dt) override;
    void OnSetDeadMeat() override;
    bool IconOnMap() override { return true; }
    bool IconOnMinimap() override { return true; }
    int GetUnitIconType() const override { return static_cast<int>(mType); }
    Orn::cVector2 GetVisualPos() override { return Orn::cVector2(0.0f, 0.0f); }
    float GetVisualSize() override { return 0.0f; }
    bool IsSelectable() const override;
    int GetSkillLevel() const override { return static_cast<int>(m_SkillLevel); }
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    bool SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    bool GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value) override;
    bool ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    void ManageFailures() override;
    // Dropped while an inferior failure runs; the player's own unit in single player takes the
    // difficulty's player-damage factor before the hit-point multiplier of every unit.
    void AddDamage(float amount) override;
    // Role commands, gun control, failures, party and race; the rest goes to TvFragile.
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void Relocate(const Orn::cVector3& position) override;
    void Rerotate(float heading) override;
    void Rematrix(const Orn::cMatrix4x4& local) override;
    // Straight ahead, or along the arc the sideways acceleration bends the path into.
    Orn::cVector3 ProjectedPos(float t) const override;

    void SetClass(MVehicleClass* type);
    MVehicleClass* GetClass() const { return m_Class; }
    void SetSkillLevel(MSkillLevel level) { SetBotSkillLevel(level); }

    // Mounts the items of the variant up to the first that names a missing platform or a device
    // the platform does not allow (items of device 0 are empty places), then, with addDefaults,
    // the default device of every platform the mask allows (bit n for the n-th platform, all
    // without a mask) that carries no device yet. Always true.
    bool AddEquipment(const CLIST<EqPlace>* variant, bool addDefaults, const std::vector<bool>* mask);

    // Launched units.
    void AddLaunchedUnit(MNetEntity* unit);
    MNetEntity* GetLastLaunched() const;
    int GetNumLaunchedUnits() const;
    void SetAvailableLaunches(int count);

    // What the failure messages do where they run.
    void ApplySetInferiorFailure();
    void ApplyClearInferiorFailure();
    // The role slot whose holder commands the guns of a role state: 2 anti-aircraft (3 as
    // well), 4 artillery, 5 torpedoes, 7 depth charges; -1 for states that command no guns.
    static int RoleSlotOf(unsigned int roleState);
    // Whether the sender of a gun control message may command that role's guns: always for a
    // message built here or taken from the server, else only a holder of the role's slot.
    bool SenderHoldsRole(const MNetEntMsg& msg) const;

    using DamageRangeTable = ::DamageRangeTable;

    // The question an estimate answers: the target, the bearing towards it and the engagement;
    // the four per-kind outputs are written by CalcDamage.
    struct DamageCalculationParams
    {
        float distance = 0.0f;
        float targetSize = 100.0f;
        float targetHP = 10000.0f;
        float armour = 0.0f;
        float underwaterArmour = 0.0f;
        float bearing = 0.0f;
        float timeWindow = 20.0f;
        float loadTime = 30.0f;
        float damageThreshold = 10000.0f;
        float artilleryDamage = 0.0f;
        float gunDamage = 0.0f;
        float torpedoDamage = 0.0f;
        float depthChargeDamage = 0.0f;
        bool countAAGuns = true;
        bool countArtillery = true;
        bool countTorpedoes = true;
        bool countDepthCharges = true;
        bool checkFireDirection = false;
        bool countLoadedBarrels = false;
        // Carried for the ship navigator's torpedo choice; the estimate does not read them.
        float torpedoTerm = 0.0f;
        float torpedoDistance = 0.0f;
    };

    // Damage the unit's working guns could deal to the target within the time window, capped
    // at max(1, window / 5) times the target's hit points; fills the four outputs.
    float CalcDamage(DamageCalculationParams& params) const;
    // The estimate at 50, 100, ... 3000 m; penaliseNear takes 60 - k off entry k.
    void FillDamageRangeTable(DamageCalculationParams params, DamageRangeTable& table, bool penaliseNear) const;
    // Longest default range of the working guns of a function (0..11), and of all of them;
    // 10 m when there is none. As of the last CollectGuns.
    float GetGroupRange(int function) const;
    float GetWeaponRange() const;
    float GetArtilleryRange() const { return m_ArtilleryRange; }
    // Sum over the working guns of a function of their projectile's mean damage.
    float GetGroupFirepower(int function) const;

    // Gun groups: the operable guns of each function in child order, rebuilt whenever a gun
    // fails, recovers or dies, so that callers never walk the children themselves. A function
    // set is a list of functions ended by any value above 11.
    static constexpr int kGunFunctions = 12;
    struct GunGroupIterator
    {
        int index = 0;      // position in the function set
        int position = 0;   // position in that function's group
        MGun* gun = nullptr;  // the current gun; null at the end
    };
    void CollectGuns();
    // Hidden, the unit is drawn with factor 0 and taken out of the hit tests, so it can be
    // neither seen nor hit; shown, both come back. A vehicle without a scene-graph node is left
    // alone.
    void SetVisibility(bool visible);
    // Drops a gun from the gun list and its group; a null gun is ignored.
    void RemoveGun(MGun* gun);
    void GunGroupBegin(const int* functions, GunGroupIterator* it) const;
    void GunGroupNext(const int* functions, GunGroupIterator* it) const;
    bool GunGroupEnd(const GunGroupIterator* it) const { return it->gun == nullptr; }
    // Visits the guns of every group a function set names, in set order.
    template <class Visit>
    void ForEachGroupGun(const int* functions, Visit visit) const
    {
        GunGroupIterator it;
        for (GunGroupBegin(functions, &it); !GunGroupEnd(&it); GunGroupNext(functions, &it))
            visit(*it.gun);
    }
    int GetGunGroupCount(int function) const;
    // All operable guns, in child order.
    int GetGunCount() const;
    MGun* GetGun(int index) const;
    // Any child gun of function 7, working or not.
    bool HasTorpedoTubes() const { return m_HasTorpedoTubes != 0; }
    // Anti-aircraft figures of every child gun that can shoot at aircraft, working or not:
    // the first one's projectile speed (-1 without any), the longest reach squared, and
    // whether any of their types adds the unit's velocity to its rounds.
    void CalcAA();
    float GetAABulletSpeed() const { return m_AABulletSpeed; }
    float GetAARange2() const { return m_AARange2; }
    bool AAAddsSpeed() const { return m_AAAddsSpeed != 0; }
    // Whether a gun serves a role state: an operable gun of one of the state's functions.
    static bool IsGunInState(int roleState, const MGun* gun);

    // Role commands (75) taking (value 1) or releasing the guns of one role for its player:
    // a taken gun answers to him in its own slot 0, a released one goes back to the computer.
    void CmdAAInitTerm(const MNetEntMsg& msg);
    void CmdArtilleryInitTerm(const MNetEntMsg& msg);
    void CmdTorpedoInitTerm(const MNetEntMsg& msg);
    void CmdDepthChargeInitTerm(const MNetEntMsg& msg);
    // Whether the local player may take the role: its slot open to him and a gun of the role
    // aboard, working or not; a submarine deeper than 3 m mans no deck gun.
    bool IsRoleOwnerable(VehicleRoleState state);
    // Whether the unit can launch torpedoes now; submarines answer for their depth.
    virtual bool CanTorpedoFire() const { return true; }

    // Hits of a projectile needed to destroy the unit after the damage already expected; the
    // largest float when the projectile cannot harm it, 0 when nothing is left to destroy.
    // underwater: torpedoes and depth charges meet the underwater armour.
    float GetNumHitsToDie(const ProjectileDamage* projectile, bool underwater, float expected,
                          float waterTickDamage) const;

    // Render correction: the unit is shown at an offset from its simulated pose that shrinks
    // to zero over the remaining time, hiding jumps such as network corrections.
    virtual void GfxCalcMovement(float dt);
    virtual void GfxExtrapolate();
    void ActualizeGfx();

    // The next torpedo's sideways offset: 0, -35, 35, -70, 70, -105, then 0 again.
    void CalcNextTorpedoDeviation();

    // The "_vehicle" record of a restored unit.
    void LoadVehicleRecord(LoadInterface& l);

    // The unit's place changes; the server tells its clients (see Relocate).
    void SetPlacement(const Orn::cMatrix4x4& local);

    float m_ThrowMul;
    float m_HoldStamp;
    uint8_t m_Holding;
    uint8_t m_BotExit;
    float m_Age;
    float m_StaticShadowFactor;
    int m_LaunchClassId;
    int m_LaunchEquipment;
    MVehicleClass* m_Class;
    MEntityPtr<MNetEntity> m_Launched[kLaunchedSlots];
    uint8_t m_LaunchPending;
    int m_LastLaunchedSlot;
    int m_AvailableLaunches;
    Orn::cVector3 m_PosOffset;
    Orn::cVector3 m_AngleOffset;  // pitch, yaw, roll
    Orn::cVector3 m_PosRate;
    Orn::cVector3 m_AngleRate;
    uint8_t m_DisplayPose;
    float m_CorrectionTime;
    Orn::cMatrix4x4 m_SimMatrix;
    Orn::cVector3 m_Acceleration;
    Orn::cMatrix4x4 m_PrevTickMatrix;
    uint8_t m_Actual;
    int m_DummyObjectId;
    uint8_t m_EnablePlayerSteer;
    float m_TorpedoDeviation;
    float m_DamageEfxTimer;
    MWeaponDirector* m_WeaponDirector;
    int m_FireState;
    uint8_t m_GunCommand;
    int m_ExitState;
    float m_ExitTimer;
    float m_Countdown[2];
    float m_LastFireTime;
    float m_LastSmokeTime;
    float m_LastHeavyGunFireTime;
    uint8_t m_LoopingAnim;
    float m_AnimStartTime;
    Orn::tString<char> m_AnimName;
    MVehicle* m_Superior;
    uint8_t m_InferiorFailure;
    CPropTree* m_MinLevelTree;
    float m_FailureTimer;

private:
    std::vector<MEntityPtr<MGun>> m_GunGroups[kGunFunctions];
    std::vector<MEntityPtr<MGun>> m_GunList;
    float m_GroupRange[kGunFunctions];
    float m_GroupFirepower[kGunFunctions];
    float m_ArtilleryRange;
    float m_WeaponRange;
    float m_AABulletSpeed;
    float m_AARange2;
    uint8_t m_AAAddsSpeed;
    uint8_t m_HasTorpedoTubes;

protected:
    void DamageEffectCheck();
    void SendInferiorFailure(bool set);
    // The server of a network game that is not a skirmish tells the clients of a unit that is
    // neither ship nor plane (those send their own).
    void SendPlacement(bool hasAngle, float heading, bool hasPos, const Orn::cVector3& position) const;
    // The worst damaged-graphics level of the model; 0 without one.
    int WorstDamagedGFXLevel() const;
};
