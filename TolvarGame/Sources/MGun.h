#pragma once
// One gun on a unit: a turret, an anti-aircraft mount, a plane's machine gun, a torpedo tube,
// a depth-charge gear. A device entity, child of its vehicle at one of the vehicle type's
// equipment places, described by a gun type (MGunClass). It keeps its barrels with their
// reload countdowns (a time <= 0 is loaded; the largest float means no ammunition, never
// reloading), its fire modes, its delay group (guns of a plane that share one projectile per
// slot), its bot gunners, the "destroyed" failure, continuous fire and the barrel recoil.
//
// Turning guns, bomb bays and catapults derive from it. Bots, the vehicle's ammunition and
// gun grouping, the camera and the input are reached through GunLink; unset parts answer as
// a gun without bots on a unit with unlimited ammunition.

#include "MBotLevels.h"
#include "MDevice.h"
#include "MEntityPtr.h"
#include "MGunClass.h"
#include "TvEfx.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

class GenerateParam;
class LoadInterface;
class MBulletBase;
class MBulletClass;
class MFirePathHelper;
class MGameObject;
class MPlayerInfo;
class MVehicle;
class TvExtrapolatedProcess;
namespace Orn
{
class c3dNode;
}

class MGun;

// A gun's friendly-fire answers per target, each kept for a randomised lifetime. Only the
// anti-aircraft functions (1, 5, 6) test; every other gun is always safe.
class MSafeToFireCache
{
public:
    struct Entry
    {
        SEntity* target = nullptr;
        bool safe = true;
        float lifeTime = 0.0f;
    };

    MSafeToFireCache() = default;
    ~MSafeToFireCache();
    MSafeToFireCache(const MSafeToFireCache&) = delete;
    MSafeToFireCache& operator=(const MSafeToFireCache&) = delete;

    void Init(MGun* gun);
    bool IsSafeToFire(SEntity* target);
    // Ages the entries; an expired one is replaced by the last.
    void Age(float dt);
    void Forget(const SEntity* target);
    void Clear();

    MGun* gun = nullptr;
    MFirePathHelper* firePath = nullptr;
    std::vector<Entry> entries;
};

class MGun : public MDevice
{
public:
    class MCreateMsg;
    class MSetFireModeCmdMsg;
    class MFireCmdMsg;
    class MSetContFiringCmdMsg;
    class MSetDestroyedFailureCmdMsg;
    class MClearDestroyedFailureCmdMsg;

    using FireModeEnum = int;

    // Power-up effect types a gun asks about: scatter and reload.
    static constexpr int kThrowPowerup = 7;
    static constexpr int kReloadPowerup = 8;
    // The largest float: a barrel without ammunition.
    static constexpr float kNoAmmo = 3.4028235e38f;
    // MinReloadTime never answers more.
    static constexpr float kMaxReportedReload = 3600.0f;
    // One step of the barrel recoil animation, seconds.
    static constexpr float kRecoilStep = 1.0f / 120.0f;
    // Deck guns of a boat below this world height do not fire.
    static constexpr float kMinFireHeight = 1.0f;
    // Most barrels a message can name.
    static constexpr int kMaxBarrels = 32;

    // The six bot slots, by what they serve.
    enum BotSlot : int
    {
        BOT_AAGUNNER = 0,
        BOT_FLAK = 1,
        BOT_ARTILLERY = 2,
        BOT_TORPEDO = 3,
        BOT_DEPTHCHARGE = 4,
        BOT_LAUNCHER = 5,
        BOT_SLOTS = 6,
    };
    // The bot classes a gun asks for.
    enum BotKind : int
    {
        BK_AAGUNNER = 0,
        BK_TAILGUNNER = 1,
        BK_AAFLAK = 2,
        BK_ARTILLERY = 3,
        BK_TORPEDO = 4,
        BK_DEPTHCHARGE = 5,
    };

    struct MFireMode
    {
        MFireMode() = default;
        ~MFireMode() = default;
        uint16_t ammo = 0;
        int tracerCount = 1;
        std::vector<int> barrelTracerPhase;
        std::vector<int> delayPattern;
    };

    struct MBarrelRecoil
    {
        Orn::c3dNode* node = nullptr;
        float dist = 0.0f;
        float speed = 0.0f;
        float DT = 0.0f;
        bool active = false;
    };

    // What a gun needs of its bots, its vehicle and the game.
    struct GunLink
    {
        // Bots: made for a gun (attached as its processes), and what the gun asks of them.
        TvExtrapolatedProcess* (*createBot)(BotKind kind, MGun& gun) = nullptr;
        void (*deleteBot)(TvExtrapolatedProcess* bot) = nullptr;
        void (*botSetTarget)(TvExtrapolatedProcess* bot, SEntity* target) = nullptr;
        void (*botClearTarget)(TvExtrapolatedProcess* bot) = nullptr;
        void (*botSetTargetIsFireTarget)(TvExtrapolatedProcess* bot, bool flag) = nullptr;
        bool (*botCanFireToTarget)(TvExtrapolatedProcess* bot, SEntity* target) = nullptr;
        void (*botSetLevel)(TvExtrapolatedProcess* bot, MSkillLevel level) = nullptr;
        float (*botThrowSkillMul)(TvExtrapolatedProcess* bot) = nullptr;
        float (*botTargetAccuracy)(TvExtrapolatedProcess* bot) = nullptr;
        SEntity* (*botTarget)(TvExtrapolatedProcess* bot) = nullptr;
        // The pilot bot's throw factor of a plane's gun; unset, 1.
        float (*planeThrowSkillMul)(MVehicle& plane) = nullptr;
        // Vehicle: ammunition for a gun type (a ship's torpedo stock), one round taken; the
        // regrouping of its guns; dropping a gun; a shot's record; its fire moments. Unset,
        // ammunition and fire moments go to the vehicle itself.
        bool (*vehicleHasAmmo)(MVehicle& vehicle, MGunClass* type) = nullptr;
        void (*vehicleGetAmmo)(MVehicle& vehicle, MGunClass* type) = nullptr;
        void (*vehicleCollectGuns)(MVehicle& vehicle) = nullptr;
        void (*vehicleRemoveGun)(MVehicle& vehicle, MGun* gun) = nullptr;
        void (*vehicleProcessShot)(MVehicle& vehicle, MBulletBase* projectile) = nullptr;
        void (*vehicleIsFireNow)(MVehicle& vehicle, MGun* gun, TvEfx* efx) = nullptr;
        // The ship tuning table's torpedo fire timeout for a vehicle; unset, 0.
        float (*torpedoFireTimeoutValue)(MVehicle& vehicle) = nullptr;
        // The power-up multiplier of an effect type for a unit; unset, 1.
        float (*powerupMultiplier)(SEntity* unit, int effectType) = nullptr;
        // "TurnOffAAGunThrow" of the ship tuning table.
        bool (*turnOffAAGunThrow)() = nullptr;
        // The local player's slot (8 none).
        int (*localPlayer)() = nullptr;
        // The unit the player controls (a squadron answers its current plane); null for none.
        SEntity* (*controlledUnit)() = nullptr;
        // Logical input 28 held with a positive value: no gun fires.
        bool (*fireBlocked)() = nullptr;
        // The camera mover: whether there is one, its world position, its shake.
        bool (*cameraExists)() = nullptr;
        Orn::cVector3 (*cameraPosition)() = nullptr;
        void (*cameraShake)(float strength) = nullptr;
        // Game time, seconds (unset, the simulation clock); "SafeToFireCacheTimeOut" of the
        // global settings.
        float (*gameTime)() = nullptr;
        float (*safeToFireTimeOut)() = nullptr;
        // The local matrix of a vehicle's equipment place; unset, identity.
        Orn::cMatrix4x4 (*placeMatrix)(MVehicle& vehicle, int platform) = nullptr;
        // The running depth of a torpedo at a target submarine after t seconds; unset, none.
        bool (*submarineTorpedoDepth)(SEntity* target, float seconds, float& depth) = nullptr;
        // A ship's game-unit fire target; unset, none.
        SEntity* (*shipFireTarget)(MVehicle& ship) = nullptr;
        // Terrain height under a world point.
        float (*terrainHeight)(float x, float z) = nullptr;
        // The "InferiorFailure" state of a vehicle; unset, read from the vehicle.
        bool (*vehicleInferior)(MVehicle& vehicle) = nullptr;
        // Commands a gun gives itself or its peers (DoCmd), and messages to the replicating
        // clients; unset, through the networked entity.
        void (*issueCmd)(MGun& gun, const MNetEntMsg& msg, int mode) = nullptr;
        void (*sendToClients)(MGun& gun, const MNetEntMsg& msg) = nullptr;
        // The saved record of a gun restored from a saved game; unset, none.
        LoadInterface* (*saveReader)(SEntity& entity) = nullptr;
        // The number of damaged looks of the gun's model; unset, none.
        int (*damagedGFXLevels)(const MGun& gun) = nullptr;
        // "WaterTravelSpeed" of a torpedo type; unset, 0.
        float (*torpedoWaterSpeed)(const MBulletClass* type) = nullptr;
        // The shooter's unit category for a projectile's owner type; unset, 0.
        int (*unitCategory)(SEntity* unit) = nullptr;
        // Whether a player slot is a computer player.
        bool (*isPlayerAI)(int player) = nullptr;
        // The entity whose credit a plane's shots carry (its squadron leader while the
        // leader-credit timer runs); unset, the plane itself.
        SGameEntity* (*leaderCredit)(SGameEntity* plane) = nullptr;
    };
    static GunLink s_GunLink;
    static void ResetGunLink() { s_GunLink = GunLink(); }

    explicit MGun(unsigned short id);
    ~MGun() override;

    // Introduced here, in slot order.
    virtual void SetBotSkillLevel(MSkillLevel level);
    void MoveCalcMovement(float dt) override;
    virtual void SetFailureCmd(const MNetEntMsg& msg);
    virtual void ClearFailureCmd(const MNetEntMsg& msg);
    virtual bool CanFire(bool checkTimers);
    virtual bool IsSafeToFire(SEntity* target);
    virtual void ForceFire(bool useGivenThrow, float givenThrowA, float givenThrowB);
    virtual bool Fire();
    virtual Orn::cVector3 ModifyBulletDir(const Orn::cVector3& dir) { return dir; }
    virtual void SetDebugCameraParams(MBulletBase* projectile) { (void)projectile; }
    virtual void SetContFiring(bool on);
    virtual void CalcDelayGroup();

    // Overrides.
    Orn::c3dNode* Get3dNode() override { return gunNode; }
    bool IsA(EntityTypes type) const override;
    void OnSetDeadMeat() override;
    void InitParentChildren() override;
    void Init() override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    void Move(float seconds) override;
    bool SeparateZones() override { return true; }
    void SetSkillLevel(MSkillLevel level) { SetBotSkillLevel(level); }
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData* data) override { (void)data; }
    void ReceiveSync(MNetEntSyncMsg& msg) override { (void)msg; }
    bool SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    bool GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value) override;
    bool ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    void AddDamage(float amount) override;

    // Barrels.
    float MinReloadTime() const;
    int MinReloadIndex() const;
    bool IsAnyBarrelLoaded(float lookAhead) const;
    int GetNumLoadedBarrels(float lookAhead) const;
    bool HasAmmo() const;
    void SetBarrelReloadTime(int barrel, float time, bool setFull);
    void SetBarrelReload(int barrel, bool start);
    // The time as it is, without the reload power-up (the countdown's own step).
    void StoreBarrelTime(int barrel, float time, bool setFull);

    // Fire modes and delay groups.
    void SetFireMode(FireModeEnum mode, bool keepBarrels);
    float MinFlakRange() const;
    void SetDelayGroup(int size, int index);

    // Control.
    bool Operate() const;
    void SetAIControl();
    void SetActualUnit(bool isActual);
    void SetupRenderFlags();
    void ShowUnderwaterNode();
    void HideUnderwaterNode();
    void RemoveFireEffects();
    // The unit regroups its guns after this one failed, recovered or died.
    void RegroupVehicleGuns();

    // Firing.
    void Fire_Inside(const Orn::cVector3& position, const Orn::cVector3& barrelOffset,
                     const Orn::cVector3& direction, bool tracer);
    MBulletBase* GenerateBullet(const Orn::cVector3& position, const Orn::cVector3& direction, bool tracers);
    // A scripted aimed shot from one point to another on a vehicle, without a gun. False when
    // nothing was fired (no projectile type, input not finite).
    static bool Fire_Fake(SGameEntity* shooter, int deviceTypeId, SEntity* vehicle, const Orn::cVector3& fromLocal,
                          const Orn::cVector3& toLocal, float speed, bool tracers);

    // Fire checks and targets.
    bool CanGunFireToTarget(SEntity* target);
    float GetTorpedoSwimDepth();
    Orn::cMatrix4x4 GetInitMatrix();
    void AddBots();
    void SetWeaponTarget(SEntity* target, bool isFireTarget);
    void ClearWeaponTarget();
    float GetBotTargetAccuracy(int function);

    // The weapon priority tables: types by preference, and [function][type] numbers.
    static constexpr int kPriorityRows = 12;
    static constexpr int kPriorityColumns = 97;
    static const int32_t WeaponPriority[kPriorityRows][kPriorityColumns];
    static int32_t WeaponPriorityPoint[kPriorityRows][kPriorityColumns];
    static void CalcWeaponPriorityPoint();

    // The turret angles a turning gun reports; 0 for other guns.
    virtual float GetReportedHorzAngle() const { return 0.0f; }
    virtual float GetReportedVertAngle() const { return 0.0f; }

    // The "_gun" record of a restored gun, read back in PostInit.
    void LoadGunRecord(LoadInterface& l);

    MGunClass* GetGunClass() const { return gunClass; }
    MVehicle* GetVehicle() const { return vehicle; }
    int GetFireModeCount() const { return static_cast<int>(fireModes.size()); }

    TvExtrapolatedProcess* bots[BOT_SLOTS] = {};
    std::vector<MFireMode> fireModes;
    MFireMode* curFireMode = nullptr;
    bool destroyed = false;
    Orn::c3dNode* gunNode = nullptr;
    Orn::c3dNode* underwaterNode = nullptr;
    Orn::c3dNode* baseNode = nullptr;
    Orn::c3dNode* barrelNode = nullptr;
    Orn::c3dNode* fireNode = nullptr;
    std::vector<MBarrelRecoil> barrelRecoilVec;
    std::vector<MGameObject*> loadedBulletMeshes;
    MVehicle* vehicle = nullptr;
    MGunClass* gunClass = nullptr;
    MGunClass::MFireModeClass* curFireModeClass = nullptr;
    int fireMode = -1;
    float throwA = 0.0f;
    float throwB = 0.0f;
    Orn::cVector3 artilleryAimPoint{0.0f, 0.0f, 0.0f};
    std::vector<float> loadTime;
    std::vector<float> fullReloadTime;
    GenerateParam* genParam = nullptr;
    MSafeToFireCache safeToFireCache;
    int delayGroupSize = 1;
    int delayGroupIndex = -1;
    int delayGroupCnt = 0;
    int barrelNum = 0;
    int nextFireBarrel = 0;
    float barrelDelayTime = 0.0f;
    bool contFiring = false;
    MEntityPtr<SEntity> fireTarget;
    bool inContFireRumble = false;
    float lastShotTime = 0.0f;
    float contFireDelay = 0.0f;
    Orn::tRefPtr<TvEfx> contFireEfx;
    // The gun's model instance (a counted reference), or the bare node made without a model.
    MGameObject* m_GameObject = nullptr;
    Orn::c3dNode* m_OwnNode = nullptr;
    // The barrel the single turning gun was told by the server, for a client's shot.
    int reportedBarrel = 0;

protected:
    void IssueCmd(const MNetEntMsg& msg, int mode);
    void SendToClients(const MNetEntMsg& msg);
    void SetupModel();
    static void DropRound(MGameObject*& round);
    float PowerupMultiplier(int effectType) const;
    void SetUnderwaterLook(bool underwater);
    static bool IsDestroyedName(const Orn::tString<char>& name);
    int DamagedGFXLevels() const;
    void StepRecoil(float seconds);
    // The shot's owner slot: role 0, or for a fixed slave gun without one its unit's role 1.
    int ShotOwner() const;
    bool IsLocalShot() const;
    // The bot's skill factor on the scatter, by the projectile kind.
    float ThrowSkillMul() const;
    // 176 to the replicating clients after a single turning gun's shot.
    void SendShot();

    bool IsNetworkClient() const;
    bool VehicleInferior() const;
};
