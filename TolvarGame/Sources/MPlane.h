#pragma once
// The plane unit: one fighter, bomber, torpedo plane, reconnaissance plane or kamikaze, flown
// by the player or by a computer pilot. Built by its kind's Generate from its type, placed by
// the scene, then InitParentChildren, Init and PostInit; every 0.05 s tick MoveCalcMovement,
// every frame Move and MoveExtrapolate.
//
// Rules of the plane:
//  - The flight state (PlaneStates) changes only through ChangeState, which routes the
//    change-state command to every machine; SetState is the local change with its side effects.
//  - Controls are handed in as an sControl record (SetPlayerControls) and applied, quantised
//    to 1/127 steps, on the next tick (SetControls).
//  - Failures, take-off, touch-down and hits are decided where the plane is simulated (single
//    player or the server) and travel as command messages (MPlaneMsgs.h); DoCmdSwitch carries
//    them out on every machine.
//  - The shooting-plane list and the planes' in-list flags change only under the critical
//    section of TvPlaneShootingListLockHolder.
//
// What the plane needs of subsystems that are not its own (squadron, pilot bot, runways and
// air bases, bomb platforms, guns, terrain heights, effects) is reached through PlaneLink;
// unset, none of it happens.

#include "MBulletBase.h"
#include "MPlaneDynamics.h"
#include "MVehicle.h"
#include "MUnitCategory.h"
#include "TvEfx.h"

#include "System/tSingleton.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cstdint>
#include <map>
#include <vector>

class MBombPlatform;
class MEngineManager;
class MNearbyVehicleHelper;
class MNetEntMsg;
class MPilotBot;
class MPlaneClass;
class MPlaneControlSurface;
class MPlaneDamageSmokeManager;
class MPlanePartAnimator;
class MPlaneSquadron;
class MRunway;
class MAirBase;
class MRepairZone;
class FPSCamera;
class InputBuffer;
class LoadInterface;
class MGameUnit;
class OutputBuffer;

namespace Dyn
{
class Body;
class Scene;
}

// The control record a pilot hands to a plane: five axes in -1..1 and three flag bytes.
struct sControl
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float power = 1.0f;
    float airBrake = 0.0f;
    uint8_t turbo = 0;
    uint8_t wingManTurbo = 0;
    uint8_t fire = 0;
};

// What was last exchanged with one player about one plane.
struct PlaneSyncRecord
{
    float LastYaw = 0.0f;
    float LastPitch = 0.0f;
    float LastRoll = 0.0f;
    float LastPower = 1.0f;
    float LastAirBrake = 0.0f;
    int32_t PowerCountdown = -1;
    int32_t CompactCountdown = 10;
    int32_t OwnerCountdown = 3;
    int32_t LastBand = 1;
    int32_t LastGuaranteedTick = 0;
    int32_t AngleCountdown[3] = {-1, -1, -1};
    float LastAngles[3] = {0.0f, 0.0f, 0.0f};
    int32_t LocalVelCountdown[3] = {-1, -1, -1};
    float LastLocalVel[3] = {0.0f, 0.0f, 0.0f};
    int32_t AngVelCountdown[2] = {-1, -1};
    float LastAngVel[3] = {0.0f, 0.0f, 0.0f};
};

class MPlane : public MVehicle, public UnitCategory, public MPlaneDynamicsHost, public MBulletBase
{
public:
    // The plane's messages (MPlaneMsgs.h).
    class MCreateMsg;
    class MSyncMsg;
    class MPlaneSyncAckMsg;
    class MChangeStateCmdMsg;
    class MBombTriggerCmdMsg;
    class MTouchDownCmdMsg;
    class MTakeOffCmdMsg;
    class MDisappearCmdMsg;
    class MDeadMeatRotationCmdMsg;
    class MControlFactorCmdMsg;
    class MPlaneHitCmdMsg;
    class MPlanePlayerLastCommandTimeMsg;

    enum PlaneStates : int32_t
    {
        PLANE_NONE = 0,
        PLANE_INSIDE = 1,
        PLANE_LOCKED = 2,
        PLANE_LAUNCH = 3,
        PLANE_RUNWAY = 4,
        PLANE_RUNWAY_ON_PATH = 5,
        PLANE_WATER = 6,
        PLANE_FLYING = 7,
    };

    // The results of the collision test.
    enum HitKind : int32_t
    {
        HIT_NONE = 0,
        HIT_OBJECT = 1,
        HIT_WATER = 2,
        HIT_LANDSCAPE = 3,
        HIT_PLANE = 4,
    };

    static constexpr int kMaxBombPlatforms = 8;
    static constexpr int kMaxColliders = 20;
    static constexpr int kMaxSurfaces = 4;
    static constexpr int kSurfaceGroups = 4;
    static constexpr int kMaxContrails = 4;
    static constexpr int kMaxEngines = 4;
    static constexpr int kOnMapSyncIds = 12;
    static constexpr int kMaxCollisionSegments = 8;

    struct EfxItem
    {
        Orn::tRefPtr<TvEfx> Efx;
        Orn::cVector3 Pos{0.0f, 0.0f, 0.0f};
    };

    // Per-tick record read by frame code through the extrapolation's read index.
    struct FrameData
    {
        bool HasBombs = false;
        bool BayDoorOpen = false;
        bool FormationLocked = false;
        bool OrdnanceBehindBayDoor = true;
        float WingmanLag = 0.0f;
    };

    // Control inputs derived from an in-engine movie's scripted track.
    class MovieModeHandler
    {
    public:
        struct MovieValue
        {
            float Value = 0.0f;
            float Min = -1.0f;
            float Max = 1.0f;
            float Rate = 0.0f;
            float RateLimit = 1.0f;
            float Accel = 1.0f;
            // Moves the value toward the target at bounded rate and acceleration.
            void Update(float target, float dt);
        };

        explicit MovieModeHandler(MPlane* plane);
        // One track sample at movie time `time`.
        void SetPosAndDir(const Orn::cVector3& position, const Orn::cVector3& forward, const Orn::cVector3& up,
                          float time);

        Orn::cMatrix4x4 Track = Orn::cMatrix4x4::Identity();
        bool FirstSample = true;
        float TrackSpeed = 0.0f;
        MovieValue Yaw;
        MovieValue Pitch;
        MovieValue Roll;
        MovieValue Power{0.0f, 0.1f, 1.0f, 0.0f, 1.0f, 1.0f};
        float LastTime = -1.0f;
        MPlane* Plane;
    };

    // The idle drift and wing rocking that keeps formation planes out of lockstep.
    class Wanderer
    {
    public:
        explicit Wanderer(MPlane* plane);
        // Reloads the tuning from the plane globals' "Wanderer" table.
        static void LoadTuning();
        void move(float dt);
        // The size of a roll change for the draw u and the chance: 0 or less for none.
        static float RollStep(float u, float chance);

        Orn::cVector3 mOffsetVector{0.0f, 0.0f, 0.0f};
        Orn::cVector3 mSpeedVector{0.0f, 0.0f, 0.0f};
        Orn::cVector3 mAccelVector{0.0f, 0.0f, 0.0f};
        float mChangeTimer = 0.0f;
        float mRoll = 0.0f;
        float mRollTarget = 0.0f;
        float mStepMul = 1.0f;
        bool mEnabled = true;
        MPlane* mPlane;

        static float mSpeedLimitMin;
        static float mSpeedLimitMax;
        static float mMinAlt;
        static float mMaxAlt;
        static float mRollChangeMax;
        static float mRollChangeDecay;
        static float mRollChangeChance;
        static float mRollChangeSpeed;
        static float mTimeValMin;
        static float mTimeValMax;
        static float mOffsetVectorMax;
        static float mChangeVectorMax;
        static float mAccelVectorMax;
        static float mSpeedVectorMax;
        static float mAccelDecay;
        static float mSpeedDecay;
        static float mOffsetDecay;
        static float mSmallPlaneDecalMul;
        static float mSmallPlaneAccelMul;
        static float mSmallPlaneTimeMul;
        static float mSmallPlaneOffsetMul;
        static float mSmallPlaneRollDecayMul;
    };

    // What the plane needs of the rest of the game; unset, none of it happens.
    struct PlaneLink
    {
        // Command routing; unset, DoCmd with the mode (1 run here, 2 server, 4 clients).
        void (*sendCmd)(MPlane& plane, const MNetEntMsg& msg, int mode) = nullptr;
        // The game state number (13 in a mission) and the multiplayer state.
        int (*gameState)() = nullptr;
        int (*multiState)() = nullptr;
        // Squadron: leader (slot 0), plane at a wing index, plane count, its display and
        // internal names, landed and landing flags, follower count, player take-off allowed.
        MPlane* (*squadronPlane)(MPlaneSquadron* squadron, int index) = nullptr;
        int (*squadronPlaneCount)(MPlaneSquadron* squadron) = nullptr;
        bool (*squadronLanded)(MPlaneSquadron* squadron) = nullptr;
        bool (*squadronLanding)(MPlaneSquadron* squadron) = nullptr;
        int (*squadronFollowers)(MPlaneSquadron* squadron) = nullptr;
        const char* (*squadronGuiName)(MPlaneSquadron* squadron) = nullptr;
        void (*squadronRemovePlane)(MPlaneSquadron* squadron, MPlane* plane) = nullptr;
        void (*squadronPlaneDisappeared)(MPlaneSquadron* squadron, SEntity* base, MPlane* plane) = nullptr;
        void (*squadronBombingStarted)(MPlaneSquadron* squadron, MPlane* plane) = nullptr;
        int (*squadronIndexOf)(MPlaneSquadron* squadron, MPlane* plane) = nullptr;
        uint16_t (*squadronId)(MPlaneSquadron* squadron) = nullptr;
        SEntity* (*squadronEntity)(MPlaneSquadron* squadron) = nullptr;
        MPlaneSquadron* (*squadronById)(uint16_t id) = nullptr;
        void (*squadronAddPlane)(MPlaneSquadron* squadron, MPlane* plane, int index) = nullptr;
        // The session's slot of a message's sender; -1 for none.
        int (*senderSlot)(const MPlayerInfo* sender) = nullptr;
        // Pilot bot: created for the plane, killed, its wingman lag and current target.
        MPilotBot* (*createPilotBot)(MPlane* plane) = nullptr;
        void (*killPilotBot)(MPilotBot* bot) = nullptr;
        float (*pilotWingmanLag)(MPilotBot* bot) = nullptr;
        // Bomb platforms: ordnance of a kind (entity type), ammunition, release.
        bool (*platformHasOrdnance)(MBombPlatform* p, EntityTypes type, bool withReload) = nullptr;
        float (*platformOrdnancePercent)(MBombPlatform* p) = nullptr;
        bool (*platformIsBombing)(MBombPlatform* p) = nullptr;
        bool (*platformClassIs)(MBombPlatform* p, EntityTypes type, bool withReload) = nullptr;
        void (*platformAmmo)(MBombPlatform* p, int& ammo, int& origAmmo) = nullptr;
        bool (*platformUsesBayDoor)(const MPlane& plane, MBombPlatform* p) = nullptr;
        void (*platformDrop)(MBombPlatform* p, float delay) = nullptr;
        // A platform loaded with torpedoes: its torpedo's "MaxWaterHitVel" and
        // "WaterTravelSpeed"; false for any other ordnance.
        bool (*platformTorpedo)(MBombPlatform* p, float& maxWaterHitVel, float& waterTravelSpeed) = nullptr;
        // The first loaded platform's ordnance is a rocket that fires at once ("IgnitionDelay"
        // 0 or less); the fall of the first rocket platform's rockets.
        bool (*firstOrdnanceIsDirectRocket)(const MPlane& plane) = nullptr;
        float (*rocketFall)(const MPlane& plane) = nullptr;
        // The scene's line test against landscapes: true with the hit point.
        bool (*landscapeLineHit)(const Orn::cVector3& from, const Orn::cVector3& to, Orn::cVector3& hit) = nullptr;
        // Runways: the nearest usable one (flying or on the water) and its distance, its base
        // entity, its world-to-local frame and size, the touch-down point's distance along it,
        // the heading error and the touch-down length; the traffic control's plane list; the
        // automatic gear's approach test for a plane flying fast.
        MRunway* (*findRunway)(MPlane& plane, bool airborne, float& distance) = nullptr;
        SEntity* (*runwayBase)(MRunway* runway) = nullptr;
        bool (*runwayFrame)(MRunway* runway, Orn::cMatrix4x4& worldToLocal, float& width, float& length) = nullptr;
        bool (*touchDownPoint)(MPlane& plane, MRunway* runway, float& along, float& headingError,
                               float& touchLength) = nullptr;
        void (*runwayAddPlane)(MRunway* runway, MPlane* plane) = nullptr;
        void (*runwayRemovePlane)(MRunway* runway, MPlane* plane) = nullptr;
        bool (*approachGear)(MPlane& plane) = nullptr;
        // The air base's appearance place for the plane (in its base entity's frame), the base
        // entity and its runway; false when the base cannot take it.
        bool (*appearAt)(MAirBase* base, MPlane& plane, Orn::cMatrix4x4& local, SEntity*& entity,
                         MRunway*& runway) = nullptr;
        // Scoring of a landing (kind 4 computer, 0 player, 1 kamikaze on its carrier); whether a
        // player slot is computer-controlled; the squadron's landing order after a player landed.
        void (*reportLanding)(MPlane& plane, int kind) = nullptr;
        // The splash of the plane's projectile type where it meets the water; the camera mover's
        // position.
        Orn::tRefPtr<TvEfx> (*splashEffect)(MPlane& plane) = nullptr;
        bool (*cameraPosition)(Orn::cVector3& position) = nullptr;
        bool (*playerIsAI)(int slot) = nullptr;
        void (*squadronLand)(MPlaneSquadron* squadron, MRunway* runway) = nullptr;
        // The battle area (min x, min z, max x, max z); leaving it through a border zone.
        bool (*playArea)(float rect[4]) = nullptr;
        bool (*squadronSeemsToRetreat)(MPlaneSquadron* squadron) = nullptr;
        void (*squadronTryExit)(MPlaneSquadron* squadron, MPlane* plane) = nullptr;
        void (*squadronHandlePlaneExit)(MPlaneSquadron* squadron, MPlane* plane, int party) = nullptr;
        void (*reportExitZone)(MPlane& plane) = nullptr;
        // The shot system's sweep of the collision segments: 0 none, 1 object, 3 landscape,
        // 4 plane.
        int (*sweepSegments)(MPlane& plane, const Orn::cVector3* from, const Orn::cVector3* to, int count) = nullptr;
        // Height of the terrain under a point; false where there is none.
        bool (*terrainHeight)(float x, float z, float& height) = nullptr;
        // Ocean wave height at a point; unset, the scene's ocean.
        float (*waveHeight)(float x, float z) = nullptr;
        // Whether the local player owns role slot 1 (steering) of the plane.
        bool (*localOwnsSteering)(const MPlane& plane) = nullptr;
        // Scoring of a plane lost by a collision.
        void (*reportSuicidePlane)(MPlane* plane, int result) = nullptr;
        // The render side: puts the nose-art texture of the name into the plane model's
        // nose-art materials.
        void (*applyNoseArt)(MPlane& plane, const Orn::tString<char>& texture) = nullptr;
    };
    static PlaneLink s_PlaneLink;
    static void ResetPlaneLink() { s_PlaneLink = PlaneLink(); }

    MPlane(unsigned short id, MVehicleClass* type);
    ~MPlane() override;

    // Introduced here.
    virtual int ReconingType() const { return 0; }
    virtual void SetOverWater(bool over);
    virtual void SetUnderWater(bool under);
    virtual bool HasUnderwaterMode();
    virtual float GetLinearVelocity() const;
    virtual bool IsFlying() const { return m_State == PLANE_FLYING; }
    virtual void SetFailureCmd(const MNetEntMsg& msg);
    virtual Orn::c3dNode* GetCockpitNode() { return m_InnerCockpit; }
    virtual void ShowCockpit();
    virtual void HideCockpit();

    // Overrides.
    int GetUnitCategory() const override { return m_UnitCategory; }
    bool IsA(EntityTypes type) const override;
    const char* GetGuiName() const override;
    Orn::cVector3 GetVelocity() const override;
    float GetVelocityMagnitude() const override;
    void SetVelocity(const Orn::cVector3& velocity) override;
    void SetVelocity(float speed) override;
    void ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3 up,
                             float time) override;
    float GetHeading() const override { return m_Heading; }
    bool CanKillByParent(SEntity* parent) const override;
    void OnSetDeadMeat() override;
    void OnSetKill() override;
    void OnRealKill() override;
    void SetLocal(const Orn::cMatrix4x4& local) override;
    bool IsBodyTransformed() const override { return m_BodyTransformed; }
    Orn::cMatrix4x4 GetBodyTransform() const override { return m_BodyTransform; }
    Orn::cMatrix4x4 GetBodyTransformI() const override { return m_BodyTransformI; }
    void SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local) override;
    void InitParentChildren() override;
    void Init() override;
    void PostInit() override;
    void Save(SaveInterface& s) override;
    bool IconOnMap() override { return true; }
    float DirForMap() override;
    void GfxUpdate() override;
    void Move(float dt) override;
    bool OnHitSpec(cEntityHit& hit) override;
    bool SmallAndFast() override { return GetVelocityMagnitude() > 3.0f; }
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    SGameEntity* SillyConceptEntity() override;
    void HandleExit(int party) override;
    int GetOnMapSyncID() override { return m_OnMapSyncID; }
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData* data) override;
    void ClientSendSync(MPlayerData* data) override;
    void ServerSendPrioritedSync(MPlayerData* data, int range) override;
    void ReceiveSync(MNetEntSyncMsg& msg) override;
    bool SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    bool GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value) override;
    bool ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    bool SetControlFactor(const Orn::tString<char>& name, int index, float value) override;
    bool GetControlFactor(const Orn::tString<char>& name, int index, float& value) override;
    void ManageFailures() override;
    void MaxRepair() override;
    void SetBotSkillLevel(MSkillLevel level) override;
    void MoveCalcMovement(float dt) override;
    void MoveExtrapolate(float dt) override;
    void MoveExit(float dt) override;
    void ManageDamage(float dt) override;
    void ActualizePrePhase() override;
    void EntityKilled(Sender* sender) override;

    // The flight model's view of the plane.
    sInputs& GetDynInputs() override { return m_DynInputs; }
    MPlaneFlightValues* GetFlightValues() override;
    const Orn::cMatrix4x4& GetDynMatrix() const override { return mLocal; }
    void SetDynMatrix(const Orn::cMatrix4x4& m) override;
    const Orn::cMatrix4x4& GetLastTickMatrix() const override { return m_PreLocal; }
    const Orn::cMatrix4x4& GetDynWorldMatrix() const override { return ValidateWorld(); }
    const Orn::cMatrix4x4& GetDynInvWorldMatrix() const override { return IXFWorld(); }
    SEntity* GetDynParent() const override { return mParent; }

    // The network mode: 0 single player, 1 server, 2 client.
    static int NetworkMode();
    // The sea's height under a point.
    static float WaveHeightAt(float x, float z);
    // Routes one of the plane's messages (its id filled in) with the DoCmd mode.
    void SendCmd(const MNetEntMsg& msg, int mode);
    // The scene file's properties or the creation message of the plane's environment.
    void InitFromEnvironment();
    // Mounts the devices of the scene entry's "Equipment" list.
    void MountSceneEquipment();
    // The scene file's placement: a "State" (flying without one) and a speed in km/h.
    void InitFromScene(int state, bool hasState, float velocityKmh, bool hasVelocity);
    // A state taken from data: flown 3600 s when flying, not landed, dry.
    void StartInState(PlaneStates state);
    // Reads the "_plane" record of a restored plane from the current table.
    void LoadPlaneRecord(LoadInterface& l);
    // Takes an owned surface into its group; refused beyond four per group.
    void AddControlSurface(MPlaneControlSurface* surface);
    // The random range of the dead engines' fire delay ("DeadEngineFireDelay").
    static inline float s_DeadEngineFireDelay[2] = {0.0f, 0.0f};
    // The random range of a delayed explosion ("ExplosionExplosionDelay").
    static inline float s_ExplosionDelay[2] = {0.0f, 0.0f};

    // States (the change-state command and its local side).
    static const char* GetStateStr(PlaneStates state);
    void ChangeState(PlaneStates state, bool force);
    bool SetState(PlaneStates state);
    void ForceLowLevelStateChange(PlaneStates state, bool landed);
    void UpdateStateParams(bool immediate);
    void SetInside() { ChangeState(PLANE_INSIDE, false); }
    void LockOnElevator() { ChangeState(PLANE_LOCKED, false); }
    void AbortLanding();
    void ProceedInside();
    void ProceedLocked();
    void ProceedAbortLanding();
    void ProceedFlying();
    void ProceedTakeOff(bool onPath);
    void ProceedTouchDown();
    // Carries out an arrived change-state command by its requested state.
    void ProceedChangeState(const MChangeStateCmdMsg& msg);
    PlaneStates GetState() const { return m_State; }

    // Per-tick and per-frame bookkeeping.
    void CalcPosParams(float dt);
    void SetFrameData();
    const FrameData& GetFrameData(int index) const { return m_FrameData[index & 1]; }
    // The record frame code reads now.
    const FrameData& ReadFrame() const;
    void PlaceToScene();
    void MoveCalcFlight(float dt);
    void MoveCalcRunway(float dt);
    void MoveCalcWater(float dt);
    void TouchWater();
    // The flight model's per-tick view of the plane's controls and state.
    void SetDynInputsFromPlane();
    // Drains the turbo charge while it runs, refills it otherwise.
    void StepTurbo(float dt);
    // The collision test of the tick and the hit message it sends.
    void StepCollision(float dt);
    // Height over the squadron's terrain grid and its change over the last second.
    void StepTerrainAltitude();

    // Controls.
    void SetPlayerControls(const sControl& controls);
    void SetControls(const sControl& controls);
    // An axis value rounded to the nearest 1/127, saturating within half a step of +-1.
    static float QuantiseAxis(float value);
    float ControlLimit() const;
    void SetIdealVelocity(const Orn::cVector3& direction, float speed);
    void SetPlayerControllable(bool on);
    bool IsControllable() const;
    void SetWingManTurboOff() { m_TurboInput = false; }
    float GetWingmanLag() const;
    bool IsLargePlane() const;
    bool IsSmallPlane() const { return !IsLargePlane(); }
    bool IsLeader() const { return m_SquadronIndex == 0; }
    bool HasFollowers() const;
    bool IsShooting() const { return m_InShootingList; }

    // Runways, take-off and landing.
    void Appear(MAirBase* base);
    void UpdateRunway(float dt);
    bool IsOnTakingOff() const;
    void TakeOff(bool alignVelocity);
    void TouchDown();
    void OnPlayerTouchDown();
    void FixOnToRunway(bool onPath) { ChangeState(onPath ? PLANE_RUNWAY_ON_PATH : PLANE_RUNWAY, false); }
    void SetOnPath();
    void ClearPath();
    void SetCurrentRunway(MRunway* runway);
    bool IsLiftedOff() const;
    float GetLandingCircleRadius() const;
    bool AreWingsFolded() const;
    bool AreWingsUnfolded() const;
    void SetWingsUnfolded();
    void ForceWingsFolded();
    bool AreGearsDown() const;
    // The arrester wire's strength at a distance along the deck from the touch-down point.
    static float WireRopeStrength(float distance);
    void SetGears(int mode, bool apply);

    // Failures, hits and collisions.
    void ForceExplosion() { m_ForcedFailure = 2; }
    void ForcePowerLost() { m_ForcedFailure = 1; }
    void DoHitEffect(const MPlaneHitCmdMsg& msg);
    int CheckCollision(bool flagA, bool flagB, const Orn::cVector3& velocity, float dt);
    int GetStallState() const;
    // The way to die for the draw r in [0, 1): by the last hit and the death-mode chances.
    const char* ChooseDeathMode(float r) const;
    // A gun child sits on a platform the type marks "PilotFires".
    bool HasPilotFiredGun() const;
    // Copies the applied controls into the effective ones.
    void CopyControlParams();
    bool IsFriendlyInTheWay();
    SEntity* GetAutoTargetEnemy(float a, float b, float c, float d, float e, MPlaneSquadron* squadron, float f);
    void ClearAutoTargetEnemy();
    bool IsAttacking(SEntity* entity) const;
    void Disappear();

    // The first bomb platform (list order) holding ordnance of the kind; -1 for none.
    int PlatformHas(EntityTypes kind, bool withReload) const;

    // Ordnance and bombing aids.
    bool HasOrdnanceClass(EntityTypes kind, bool withReload) const;
    bool BayDoorBlocks() const;
    bool FirstOrdnanceIsDirectRocket() const;
    // The bank a dive release allows at a pitch.
    static float DiveBankLimit(float pitch);
    // The landscape height under a point; -1000 where there is none.
    float TerrainUnder(float x, float z) const;
    bool HasOrdnance(bool withReload) const;
    bool Has_Bomb(bool withReload) const;
    bool Has_Kamikaze(bool withReload) const;
    bool Has_Torpedo(bool withReload) const;
    bool Has_AnyRocket(bool withReload) const;
    bool Has_DepthCharge(bool withReload) const;
    bool Has_Paratrooper(bool withReload) const;
    int GetEquippedOrdnanceType() const;
    float GetOrdnanceRatio() const;
    float GetBombFallingTime(float height) const;
    // The smallest "MaxWaterHitVel" and "WaterTravelSpeed" over the torpedo platforms; the
    // largest float without one.
    float MaxTorpSpeed() const;
    float GetTorpedoTravelSpeed() const;
    bool HasOrdnanceBehindBayDoor() const;
    bool ReadyForBombing() const;
    bool ReadyForLevelBombing(bool door) const;
    bool ReadyForSingleBombing(bool door) const;
    bool CanDropBomb(bool door) const;
    bool AllowBombing() const;
    bool ReadyForParaDropping() const;
    Orn::cVector3 GetBombHitPos();
    Orn::cVector3 GetRocketHitPos() const;
    Orn::cVector3 GetParatrooperHitPos() const;
    void ChangeAmmoType(int equipment);
    void SetBayDoorOpen(bool open);
    void SetForcedDropNum(int count);
    void BombTrigger();
    void StartBombing();

    // Replication.
    void SetPlayerLastCommandTime(int player, float time);
    // The plane matrix of pitch, yaw and roll at a position, as the sync rebuilds it.
    static Orn::cMatrix4x4 MatrixFromAngles(const float angles[3], const Orn::cVector3& pos);
    // The plane part of a creation message, read when a client's plane initialises.
    void InitFromCreateMsg(const MCreateMsg& msg);
    // The record of what was exchanged with a player about this plane (made on first use).
    PlaneSyncRecord& SyncRecordFor(const void* player);
    void FillSync(MSyncMsg& msg) const;
    // Draws the plane from where it was shown (world position, GetRotation angles) toward its
    // corrected place over up to a second of flight.
    void StartSyncCorrection(const Orn::cVector3& drawnPos, const Orn::cVector3& drawnAngles);
    // Where a client's acknowledgement goes; unset, to the server.
    static inline void (*s_SendAck)(const MPlaneSyncAckMsg& msg) = nullptr;
    static void SendSyncMsgsAck();
    static std::vector<unsigned int> mSyncMsgsReceived;

    // Visual effects. Contrails start above kContrailHeight and fade in over kContrailDensity.
    static constexpr float kContrailHeight = 598.0f;
    static constexpr float kContrailDensity = 300.0f;
    void UpdateVisibility();
    void SetFpsLook(FPSCamera* camera);
    void SetContFireEffect(bool on);
    void SetWingTipEffect(float dt);
    void MoveEmits();
    void StartSplashEfx();
    void DoWaterDropEffect(float dt);
    // Lowers the water-drip timer by the flow speed; true when a drop is due.
    bool StepWaterDrip(float dt);
    void Explode(Orn::c3dNode* node, int unused);
    void UpdateNoseArt();
    void FindControlSurfaces();
    void FindWavePoints();

    // Engines: the view the engine manager reads, refreshed before it steps; wrecking the
    // engines of a mask (bit i engine i); one engine catching fire.
    void RefreshEngineView();
    void WreckEngines(uint32_t mask);
    void FireEngine(int index);
    MEngineManager* GetEngineManager() const { return m_EngineManager; }

    // The projectile part: the type's kamikaze projectile, owned by the plane itself.
    void InitBulletPart();

    // Physics: the body of the model's colliders (a box each, at most kMaxColliders) in the
    // scene, and the contact callback every plane body shares (two planes meeting in flight
    // destroy each other, each through its own report).
    void CreateBody(Dyn::Scene* scene);
    void ReleaseBody();
    static void OnPlaneContact(MPlane* own, MPlane* other);

    // The shooting-plane list.
    void AddToShootingList();
    void RemoveFromShootingList();
    static std::vector<MPlane*> mShootingPlaneList;

    MPlaneClass* GetPlaneClass() const;
    MPlaneDynamics* GetDynamics() { return &m_Dynamics; }
    const MPlaneDynamics* GetDynamics() const { return &m_Dynamics; }
    MPlaneSquadron* GetSquadron() const { return m_Squadron; }
    MPilotBot* GetPilotBot() const { return m_PilotBot; }
    MRunway* GetCurrentRunway() const { return m_CurrentRunway; }

    // Fields, in the order of the type's description.
    int32_t m_LastHitCategory = -1;
    Dyn::Body* m_Body = nullptr;
    Orn::c3dNode* m_InnerCockpit = nullptr;
    Orn::c3dNode* m_OuterCockpit = nullptr;
    Wanderer m_Wanderer;
    MovieModeHandler m_MovieHandler;
    bool m_CollisionTested = false;
    bool m_AmmoTypeChanged = false;
    PlaneStates m_State = PLANE_NONE;
    bool m_PlaneLanded = false;
    float m_PlaneFlown = 0.0f;
    float m_PlaneWaterFill = 0.0f;
    bool m_WaterStep = false;
    float m_StepValue = -1.0f;
    Orn::cVector3 m_PrePos{0.0f, 0.0f, 0.0f};
    Orn::cMatrix4x4 m_PreWorld = Orn::cMatrix4x4::Identity();
    Orn::cMatrix4x4 m_PreLocal = Orn::cMatrix4x4::Identity();
    float m_WaterDripTimer = 0.0f;
    int8_t m_OnMapSyncID = 0;
    bool m_FailureHandler = true;
    bool m_WingTip = false;
    int32_t m_EquippedOrdnanceType = 0;
    int32_t m_InitialOrdnanceType = 0;
    MBombPlatform* m_BombPlatforms[kMaxBombPlatforms] = {};
    int32_t m_NumBombPlatforms = 0;
    int8_t m_ScriptedGunFire = 0;
    float m_MoveValueA = 0.0f;
    float m_MoveValueB = 0.0f;
    int32_t m_MoveValueC = 0;
    FrameData m_FrameData[2];
    int32_t m_FormationIndex = 0;
    MPlaneSquadron* m_Squadron = nullptr;
    int32_t m_SquadronIndex = -1;
    float m_CollisionGraceTime = 1.0f;
    bool m_SyncFlags[3] = {};
    float m_YawInput = 0.0f;
    float m_PitchInput = 0.0f;
    float m_RollInput = 0.0f;
    float m_PwrInput = 1.0f;
    float m_AirBrakeInput = 0.0f;
    bool m_TurboActive = false;
    bool m_TurboInput = false;
    bool m_GunFire = false;
    sControl m_PendingControls;
    bool m_PendingControlsSet = false;
    std::vector<Orn::tRefPtr<TvEfx>> m_EfxStack;
    std::vector<EfxItem> m_WavePointEfx;
    std::vector<EfxItem> m_EfxItems;
    EfxItem m_Contrails[kMaxContrails];
    bool m_BodyTransformed = false;
    float m_LaunchTimer = -1.0f;
    Orn::tRefPtr<TvEfx> m_SplashEfx;
    bool m_SplashStarted = false;
    int32_t m_UnitCategory = UC_FIGHTER;
    MPlaneDynamics m_Dynamics;
    sInputs m_DynInputs;
    float m_YawF = 0.0f;
    float m_PitchF = 0.0f;
    float m_RollF = 0.0f;
    float m_PwrF = 0.0f;
    float m_AirBrakeF = 0.0f;
    bool m_TurboF = false;
    bool m_FireF = false;
    bool m_WingManTurboF = false;
    // Roll, pitch, power, then engines 0 to 3; 1 is intact.
    float m_ControlFactors[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float m_ControlShakes[3] = {};
    MRunway* m_CurrentRunway = nullptr;
    bool m_OverRunway = false;
    float m_RunwayHeight = 1000.0f;
    bool m_Disappeared = false;
    int8_t m_ForcedFailure = 0;
    bool m_RunwayNear = false;
    float m_RunwaySearchTimer = 0.0f;
    int32_t m_GearMode = 0;
    bool m_PlayerControllable = false;
    float m_FailureTime = 9999.0f;
    float m_DeadEngineFireDelay = -1.0f;
    int32_t m_StateValue = 5;
    bool m_GearDownWanted = false;
    int32_t m_NumBombsTriggered = 0;
    bool m_PilotFiredGun = false;
    bool m_Bombing = false;
    float m_BombDelay = 0.0f;
    float m_StepFactor = 1.0f;
    MRepairZone* m_RepairZone = nullptr;
    bool m_HighAltitude = false;
    bool m_LastGunState = false;
    bool m_Spinning = false;
    bool m_RightWingLost = false;
    bool m_LeftWingLost = false;
    bool m_PowerLost = false;
    bool m_Crashing = false;
    float m_DamageValue = 0.0f;
    bool m_InShootingList = false;
    bool m_ShootingFlag = false;
    float m_RunwayDelay = 0.0f;
    bool m_NearCamera = false;
    bool m_ApplyingSync = false;
    void* m_PartGroup = nullptr;
    MNearbyVehicleHelper* m_NearbyHelper = nullptr;  // owned
    int32_t m_OriginalEquipmentIndex = 0;
    int32_t m_ForcedDrop = 0;
    float m_BombAimTime = -100.0f;
    float m_BombAimHeight = 0.0f;
    float m_Pitch = 0.0f;
    float m_Bank = 0.0f;
    float m_Heading = 0.0f;
    float m_HeadingRate = 0.0f;
    float m_PitchRate = 0.0f;
    float m_BankRate = 0.0f;
    float m_ClimbAngle = 0.0f;
    float m_ClimbAngleRate = 0.0f;
    float m_ClimbAngle2 = 0.0f;
    float m_ClimbAngle2Rate = 0.0f;
    MEngineManager* m_EngineManager = nullptr;  // owned
    MPlaneControlSurface* m_Surfaces[kSurfaceGroups][kMaxSurfaces] = {};
    int32_t m_NumSurfaces[kSurfaceGroups] = {};
    MPlanePartAnimator* m_PartAnimator = nullptr;  // owned
    bool m_BayDoorTrgState = false;
    MPilotBot* m_PilotBot = nullptr;
    int32_t m_AiBayDoorState = 1;
    bool m_CollisionFlag = false;
    Orn::cMatrix4x4 m_BodyTransform = Orn::cMatrix4x4::Identity();
    Orn::cMatrix4x4 m_BodyTransformI = Orn::cMatrix4x4::Identity();
    MPlaneDamageSmokeManager* m_DamageSmoke = nullptr;  // owned
    float m_TurboCharge = 0.0f;
    bool m_TurboExhausted = false;
    float m_PlayerCommandTime = 0.0f;
    int32_t m_PlayerCommandIndex = -1;

    // Movement-step bookkeeping.
    bool m_HitByVehicle = false;
    bool m_OwnerSyncSeen = false;
    bool m_Resimulating = false;
    bool m_RemoteDriven = false;
    bool m_PendingDisappear = false;
    bool m_SplashDone = false;
    bool m_CollidedWithObject = false;
    bool m_MovieCollisions = false;
    bool m_FatallyHit = false;
    float m_LeaderCreditTimer = -1.0f;
    float m_TerrainAltitude = 0.0f;
    float m_TerrainClimb = 0.0f;
    float m_WreckTimer = 0.0f;
    float m_ExplosionTimer = -1.0f;
    float m_DeadTime = 0.0f;
    Orn::cVector3 m_VelocityEstimate{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_PrevVelocityEstimate{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_AccelEstimate{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_PrevPosition{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_CrashRotation{0.0f, 0.0f, 0.0f};
    bool m_FormationLocked = false;
    // Engines wrecked and on fire, one bit per engine (the engine manager's state once it runs).
    uint32_t m_WreckedEngines = 0;
    uint32_t m_BurningEngines = 0;
    bool m_UnderWater = false;
    float m_IdealSpeed = 0.0f;

private:
    void AttachTo(SEntity* base);
    void KillBots();
    void SavePartAnims(SaveInterface& s) const;
    void ApplySyncPose(const MSyncMsg& msg, bool setLocal);
    std::map<const void*, PlaneSyncRecord> m_SyncRecords;
    void LoadPartAnims(LoadInterface& l);
};

// The lock of the shooting-plane list: a lazily created singleton holding one recursive critical
// section; destruction leaves it once for every open entry, deletes it and clears the singleton.
class TvPlaneShootingListLockHolder : public Orn::tLockHolder<TvPlaneShootingListLockHolder>
{
};

// Strips a broken plane's model down to its main parts: every direct child of the plane's node
// that carries none of the main-part notes is hidden.
void hajdolj(MPlane* plane);
