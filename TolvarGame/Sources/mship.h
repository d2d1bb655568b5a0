#pragma once
// The ship unit: a networked, damageable, commandable vehicle that floats on its hull physics
// and carries a repair zone part. Built by its kind's Generate from its type, placed by the
// scene, then InitParentChildren, Init and PostInit; every 0.05 s tick MoveExtrapolate and
// MoveCalcMovement; every frame Move.
//
// Steering reaches the hull only through the control ring: whoever steers (player, navigator,
// network, script, movie) writes thrust and steer into the record at the write index; the
// tick reads the record at the read index, one tick later on a server or in single player and
// FrameDelay ticks later on a network client, and moves the applied values toward it at
// bounded rates. Records written through SetThrustControl/SetSteerControl stay "processed", so
// they never refresh the last-given values.
//
// The ship owns its hull physics, leak manager and repair state; effects are held through
// counted references and stopped, never dropped running.

#include "MRepairZoneEntity.h"
#include "MShipClass.h"
#include "MShipCornerDistManager.h"
#include "MShipPathInPast.h"
#include "MDamageSmokeManager.h"
#include "MLuaTrigger.h"
#include "GGame.h"
#include "MVehicle.h"
#include "TvEfx.h"

#include <memory>
#include <vector>

class MBot;
class MCommandBuilding;
class MTorpedo;
class MBulletClass;
class MGun;
class MGunClass;
class MGameObject;
class MLeakManager;
class MNetEntMsg;
class cEntityHit;
class MShipGameUnit;
class ShipPhysics;
class ShipRepair;
struct ShipGunSyncRecord;

class MShip : public MVehicle, public MRepairZoneEntity
{
public:
    // The ship's messages (MShipMsgs.h).
    class MSetExplosionFailureMsg;
    class MSetSteeringJamFailureMsg;
    class MSetEngineJamFailureMsg;
    class MClearSteeringJamFailureMsg;
    class MClearEngineJamFailureMsg;
    class MRepairSettingsCmdMsg;
    class MKamikazeDetonateMsg;
    class MCreateMsg;
    class MSyncMsg;
    class MGunsSyncMsg;
    class MHelmsManControlMsg;
    class MNearbyShipAvoidMsg;
    class MShipLeakMsg;
    class MShipSinkMsg;
    class MSectionFailureEfxMsg;
    class MExplodeOnePartMsg;
    class MLeakManagerCheatWaterMsg;
    class MShipPhysicsTorqueMsg;
    class MStartLandingCmdMsg;
    class MLandingShipsLaunchedMsg;
    class MSetTorpedoStockCmdMsg;
    class MWreckCmdMsg;
    class MExplodeToPartsMsg;
    class MTorpedoGenMsg;

    // One entry of the control ring.
    struct ControlRecord
    {
        float Thrust = 0.0f;
        float Steer = 0.0f;
        bool Processed = true;
        float ThrustMax = 2.0f;
        float ThrustMin = -2.0f;
        float SteerMax = 2.0f;
        float SteerMin = -2.0f;
        bool Boost = false;
    };

    class MShipControlManager
    {
    public:
        static constexpr int kRecords = 10;
        // Ticks between steering given on a network client and its application there.
        static inline int FrameDelay = 4;

        // The tick's part: read, rate-limit, carry the write record forward, advance.
        void MoveCalcMovement(float dt, bool networkClient);
        // Writes the value into every record from the read index to the write index.
        void FillPending(float thrust, float steer, bool setThrust, bool setSteer);

        ControlRecord Records[kRecords];
        int ReadIndex = 0;
        int WriteIndex = FrameDelay;
        float Thrust = 0.0f;
        float ToTurn = 0.0f;
        bool Boost = false;
        float ThrustRate = 8.0f;
        float SteerRate = 2.0f;
        float LastThrust = 0.0f;
        float LastSteer = 0.0f;
        bool LastBoost = false;
    };

    // The six repair team categories.
    enum RepairCategories : int
    {
        RC_ALL = 0,
        RC_HULL = 1,
        RC_FIREFIGHTING = 2,
        RC_ENGINE = 3,
        RC_WEAPONS = 4,
        RC_SPECIAL = 5,
        RC_COUNT = 6,
    };

    // A shipyard hangar as the shipyard test sees it.
    struct HangarBox
    {
        Orn::cMatrix4x4 World;
        float Length;
        float Width;
    };

    // What the ship needs of the rest of the game; unset, none of it happens.
    struct ShipLink
    {
        // The power-up multiplier of an effect kind (4 speed, 5 turning); 1 unwired.
        float (*powerupMultiplier)(int effect, const MShip& ship) = nullptr;
        // The ship's turning guns in gun-list order: how many, one gun's fast sync record
        // filled or applied, whether it is damaged.
        int (*turningGunCount)(const MShip& ship) = nullptr;
        void (*fillGunRecord)(const MShip& ship, int gun, ShipGunSyncRecord& record) = nullptr;
        void (*applyGunRecord)(MShip& ship, int gun, const ShipGunSyncRecord& record) = nullptr;
        bool (*isGunDamaged)(const MShip& ship, int gun) = nullptr;
        // The owners of the hull's break-up into wreck parts, the navigator's nearby-ship
        // avoidance and torpedo generation act on their messages.
        void (*wreck)(MShip& ship) = nullptr;
        void (*setAvoidSide)(MShip& ship, MShip* other, int side) = nullptr;
        void (*generateTorpedo)(MShip& ship, const Orn::cVector3& pos, const Orn::cVector3& dir, int value) = nullptr;
        // Torpedo barrels of the ship's guns that are not empty; one of them emptied at
        // random (channel 1); every empty one set reloading (each asks HasAmmo and GetAmmo).
        int (*loadedTorpedoBarrels)(const MShip& ship) = nullptr;
        void (*unloadRandomTorpedoTube)(MShip& ship) = nullptr;
        void (*reloadEmptyTorpedoTubes)(MShip& ship) = nullptr;
        // What a hit's projectile carries: water damage, fire chance and fire damage.
        float (*bulletWaterDamage)(const SEntity* bullet) = nullptr;
        float (*bulletFireChance)(const SEntity* bullet) = nullptr;
        float (*bulletFireDamage)(const SEntity* bullet) = nullptr;
        // Barrels of the ship's guns of a gun group (GunGroup); all of them, or only those of
        // guns that are not destroyed.
        int (*groupBarrels)(const MShip& ship, int group, bool intactOnly) = nullptr;
        // Guns of a gun group, one each whatever their barrels.
        int (*groupGuns)(const MShip& ship, int group) = nullptr;
        // Whether the ship leads a formation (its track is then saved).
        bool (*isFormationLeader)(const MShip& ship) = nullptr;
        // Whether the in-engine movie has been played or skipped to its end.
        bool (*movieEnded)() = nullptr;
        // Command buildings: the nearest one of another party whose range of the kind holds
        // the point (null with the reason 1 none in range, 2 only the own party's, 3 none at
        // all); a game entity seen as one.
        MCommandBuilding* (*nearestCapturable)(const Orn::cVector3& point, int party, int rangeKind, int& reason) = nullptr;
        MCommandBuilding* (*asCommandBuilding)(SGameEntity* entity) = nullptr;
        // The relation of two parties (1 enemies); unset, parties 0 and 1 are enemies.
        int (*relation)(int party, int other) = nullptr;
        // A direct hit reported to scoring for the ship struck.
        void (*reportHit)(MShip& struck, const cEntityHit& hit) = nullptr;
        // Whether the ship's order takes it out of the map (retreat, cruise, a move, attack
        // move or path ending outside); the exit warning, true when the ship leaves.
        bool (*ordersLeaveMap)(const MShip& ship) = nullptr;
        void (*reportExitZone)(MShip& ship, bool exited) = nullptr;
        // Shipyards: the hangars of one (world matrix, hangar type length and width).
        void (*shipyardHangars)(SEntity& shipyard, std::vector<HangarBox>& out) = nullptr;
        // Catapults among the ship's children: whether one can fire now, its launch angle for
        // a request, the launch; a player's spawn resource in multiplayer.
        bool (*catapultCanFire)(SEntity& catapult, bool now) = nullptr;
        float (*catapultLaunchAngle)(SEntity& catapult, float angle) = nullptr;
        void (*catapultLaunch)(SEntity& catapult, float angle) = nullptr;
        float (*playerResource)(int player) = nullptr;
        // Landing: the building's lock (re-entrant), its first free landing point (a landing
        // ship, or none to test), a point given to a landing ship, a building's entity id;
        // the ground under a point (false where there is none: deep water).
        void (*lockBuilding)(MCommandBuilding* building, bool on) = nullptr;
        SEntity* (*allocateLandingPoint)(MCommandBuilding* building, MShip* landingShip) = nullptr;
        void (*setLandingShip)(SEntity* point, MShip* landingShip) = nullptr;
        int (*commandBuildingId)(MCommandBuilding* building) = nullptr;
        bool (*groundHeight)(float x, float z, float& height) = nullptr;
        // Makes the ship's navigator bot, which the ship then owns.
        MBot* (*createNavigator)(MShip& ship) = nullptr;
        // Paint: a texture replaced in every material of the ship's model; a colour parameter
        // set in every material of a mounted device. The renderer fills them.
        void (*remapTexture)(MShip& ship, const char* texture, const char* replacement) = nullptr;
        void (*setDeviceColor)(SEntity& device, const char* parameter, const Orn::cColRGBAf& color) = nullptr;
        // The background actors (unset: the game has none): a debris group thrown off a hull,
        // a ship's deck crews and traffic removed.
        void (*createShipPartGroup)(const Orn::cVector3& pos, const Orn::cVector3& velocity, int type) = nullptr;
        void (*removeShipWithTraffic)(MShip& ship) = nullptr;
    };
    static ShipLink s_ShipLink;
    static void ResetShipLink() { s_ShipLink = ShipLink(); }

    explicit MShip(unsigned short id);
    ~MShip() override;

    // Introduced here.
    virtual int ReconingType() const { return 1; }
    virtual int GetTargetDive() const { return 0; }
    // The depth level a client-made ship's creation message carries; submarines dive to it.
    virtual void ApplyDiveLevel(int) {}
    virtual MShip* GetShip() { return this; }
    virtual void CreateBots();
    virtual int GetAvoidZoneDepth() const;
    virtual MAvoidZoneLayer* GetAvoidZone() const;
    virtual int GetSteerWarning() const { return 0; }
    virtual bool IsRocketerShip() const { return false; }
    virtual void CreatePhysics();
    // Puts a new hull into the battle's physics when the game has one.
    void AttachHullBody();

    // Overrides.
    bool IsA(EntityTypes type) const override;
    // The vehicle's lists, then the ships' list and the kind's own list.
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    const char* GetGuiName() const override;
    MRepairZoneEntity* GetRepairZoneEntity() override { return this; }
    Orn::cVector3 GetVelocity() const override;
    float GetVelocityMagnitude() const override;
    float GetHeading() const override { return m_Heading; }
    bool HollowBody() override { return true; }
    void SetLocal(const Orn::cMatrix4x4& local) override;
    void InitParentChildren() override;
    void Init() override;
    // After every entity's Init: start thrust and torpedo stock of a placed or client-made
    // ship, the repair zone, heading and past track.
    void PostInit() override;
    // Dying fires, heavier damping, looping effects ended, navigator gone; the leaks open.
    void OnSetDeadMeat() override;
    // The vehicle's record, then the "_ship" section; keys at their reading defaults (sinking
    // time, jams, control factors) are left out, the past track only while leading.
    void Save(SaveInterface& s) override;
    // Reads the "_ship" section of a restored ship from the current table (the restore of a
    // saved game, before PostInit). Values that are not finite take their defaults.
    void LoadShipRecord(LoadInterface& l);
    void MoveExtrapolate(float dt) override;
    void MoveCalcMovement(float dt) override;
    int GetGameObjectCloneOptions() override { return 6; }
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    // An order message becomes the command unit's order: moves and path moves, artillery
    // attacks as attack moves, the fire target, and the clearing orders.
    void OrderProcessing(MCmdMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData* data) override;
    void ServerSendPrioritedSync(MPlayerData* data, int priority) override;
    void ReceiveSync(MNetEntSyncMsg& msg) override;

    // The player's steering: clamped to -2..2 (not a number: -2) into the write record; a
    // network client also sends it to the server.
    void SendControl(float thrust, float steer, bool boost);
    // Remote steering (142) replayed into the ring from the tick it was given, at most
    // FrameDelay ticks back.
    void ControlHelmsManMove(const MNetEntMsg& msg);
    // Failures by name (case ignored): "Explosion", "SteeringJam", "EngineJam", "Fire" (by hit
    // only) and "Periscope" (submarines only). A request never changes the ship itself: it
    // routes a failure message that every machine applies; every name answers true.
    bool SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    bool SetFailure(const Orn::tString<char>& name, const cEntityHit* hit);
    bool GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value) override;
    bool ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param) override;
    // "engine" (ThrustMod) and "steering" (TurnEfficiency); other names are refused.
    bool SetControlFactor(const Orn::tString<char>& name, int index, float value) override;
    bool GetControlFactor(const Orn::tString<char>& name, int index, float& value) override;
    // One hit: struck hull sections break off, a torpedo rolls a heavy ship, water and fire go
    // to the repair state, failures are drawn, leaks open at the hit point (blast contacts
    // too), then the hull loses its hit points. A depth charge only hurts submarines.
    bool OnHitSpec(cEntityHit& hit) override;
    // Fire, leak and repair bookkeeping while the ship is alive and its type repairs.
    void ManageDamage(float dt) override;
    // With no hit points left: a light ship (Mass below 100) blows apart, another may break
    // into a wreck when its hull has both halves.
    void ManageFailures() override;
    // The periscope of submarines: -1 none (every other ship), 2 broken.
    virtual int GetPeriscopeState() const { return -1; }
    virtual void BreakPeriscope() {}
    virtual void RestorePeriscope() {}
    // Failure messages 106 to 108 and 109 to 110 as they arrive.
    void SetFailureCmd(const MNetEntMsg& msg);
    void ClearFailureCmd(const MNetEntMsg& msg);
    // Gun groups of the firepower figures.
    enum GunGroup : int
    {
        GG_ARTILLERY = 0,
        GG_AA = 1,
        GG_TORPEDO = 2,
        GG_DEPTHCHARGE = 3,
        GG_COUNT = 4,
    };
    // Barrels of each group now over those at set-up (0 when there were none); for the
    // anti-aircraft group its guns over those barrels, so that twin mounts never read full
    // strength. Manoeuvrability: the running engine (0 or 1) times the steering factor.
    void CalcFirepowerBasics();
    void UpdateFirepowers();
    float PowerBasic[GG_COUNT] = {};
    float FirePowerRatio[GG_COUNT] = {};
    float Manoeuvrability = 0.0f;

    // Torpedoes aboard, tubes included (negative: unlimited). Setting a total keeps the
    // loaded tubes out of the reserve, empties tubes at random when the total is below them,
    // and starts the empty tubes reloading from the reserve.
    int GetTorpedoStock() const;
    void SetTorpedoStock(int total);
    // The ammunition rule asked by a gun when it reloads a barrel: only torpedoes count.
    virtual bool HasAmmo(bool torpedoGun) const;
    void GetAmmo(bool torpedoGun);
    bool HasAmmo(MGunClass* type) override;
    void GetAmmo(MGunClass* type) override;
    // A gun fired: the vehicle's fire times, and a light, medium or heavy gun's muzzle flash
    // kept (hidden while the binocular view is on) so the view can follow it.
    void IsFireNow(MGun* gun, TvEfx* efx) override;
    // Tubes of the torpedo guns: loaded ones of the guns that can operate, and all of them.
    int GetNumTorpTubesLoaded() const;
    int GetNumTorpTubes() const;
    // Torpedoes of this ship still running; with a vehicle, only those dangerous to it.
    int GetNumLaunchedTorpedos(MVehicle* vehicle) const;
    // The projectile type of the first operating gun of a function; null without one.
    MBulletClass* GetBulletClass(int function) const;
    void TurnAllGunsToRest();
    // Empties one loaded torpedo tube drawn at random (channel 1).
    void UnloadRandomTorpedoTube();
    // Scripted sinking: a ship that is not yet dead meat nor invincible becomes dead meat.
    void Sink(const Orn::cVector3& point);

    // The past track: where formation followers sail and how far along it a unit stands.
    using PathInPast = MShipPathInPast;
    using CornerDistManager = MShipCornerDistManager;
    void GetPastPos(float back, Orn::cVector3* pos, Orn::cVector3* dir, float* value) const
    {
        m_PathInPast.GetPastPos(back, pos, dir, value);
    }
    // A new formation leader takes over the old leader's track.
    void InheritPathIsPast(MShip* other);
    void CalcFormationPos(const Orn::cVector3& point, float* lateral, float* along) const
    {
        m_PathInPast.CalcFormationPos(point, lateral, along);
    }
    const PathInPast& GetPathInPast() const { return m_PathInPast; }
    PathInPast& GetPathInPast() { return m_PathInPast; }

    // Repair teams. Teams only move between categories (category 0 holds the unassigned
    // ones), so their total stays the globals' team count; each move is replicated as 111.
    // A name outside the table (or none) selects category 0; case is ignored.
    static RepairCategories GetRepairCategory(const char* name);
    int GetRepairTeamCount(int category) const;
    void AddRepairTeam(int category);
    void RemoveRepairTeam(int category);
    // Moves teams one at a time; stops where a step changes nothing.
    void SetRepairTeamCount(int category, int count);
    // Adds to the repair delay, kept within 0..1e10.
    void AddRepairTime(float seconds);
    // Per tick: the own zone follows the ship, the zone the ship is in is found, and inside a
    // friendly zone the server restocks a torpedo every "TorpedoRestockTime" seconds.
    void MoveRepairZone(float dt);
    // Full hit points, both control factors 1 and no jams; nothing is sent.
    void MaxRepair() override;
    // Pumps the hull dry on every machine (not from a client).
    virtual void CheatRemoveWater();

    // Steering.
    void SetThrustControl(float thrust);
    void SetSteerControl(float steer);
    MShipControlManager& GetControlManager() { return m_Control; }
    const MShipControlManager& GetControlManager() const { return m_Control; }

    // Speeds and turning.
    float GetMaxSpeed() const;
    float GetCheatedRetardation() const;
    float GetCheatedTurnSpd(float turnSpeed) const;
    float CalcRelRotSpeed(float rudder) const;
    float CalcRelRotSpeed() const { return CalcRelRotSpeed(m_Control.ToTurn); }
    float GetTurnRadius(float speedFraction) const;

    MShipClass* GetShipClass() const { return static_cast<MShipClass*>(m_Class); }
    ShipPhysics* GetPhysics() const { return m_Physics.get(); }
    // 0 single player, 1 server, 2 client.
    int GetNetworkMode() const { return NetworkMode(); }
    // What power-ups add to the crews' speed and to the top speed.
    float RepairPowerupMultiplier() const;
    float SpeedPowerupMultiplier() const;
    MShipGameUnit* GetShipGameUnit() const { return m_GameUnit; }
    // The ship's unit receives the game-unit messages sent to the ship.
    MGameUnit* GetGameUnitData() override;
    MBot* GetNavigatorBot() const { return m_NavigatorBot; }
    MLeakManager* GetLeakManager() const { return m_LeakManager.get(); }
    ShipRepair* GetRepair() const { return m_Repair.get(); }
    int GetOnMapSyncID() const { return m_OnMapSyncID; }
    bool IsBalhe() const { return m_Balhe; }
    void SetBalhe() { m_Balhe = true; }
    // 0 from construction and after every hit; syncs carry "below 0.5".
    float HitValue = 0.0f;
    float LandingCoolDown = 0.0f;

    // Movement state.
    float ShipMaxSpeed = 0.0f;
    float HullLength = 0.0f;
    float HullWidth = 0.0f;
    float TurnCheatTime = 0.0f;
    float TurnCheatLevel = 0.0f;
    float StopCheatTime = 0.0f;
    float StopCheatLevel = 0.0f;
    float SinkTime = 0.0f;
    float SubmergedTime = 0.0f;
    float FormationRearrangeTimer = 0.0f;
    float RelocationSyncTimer = -1.0f;
    // Time scale of the ship's step set by scripts; not above 0 means unset.
    float CheatTurbo = -1.0f;

    // Failures and control factors.
    bool EngineJam = false;
    bool SteeringJam = false;
    float ThrustMod = 1.0f;
    float TurnEfficiency = 1.0f;

    // Weapons, repair and look.
    int TorpedoStock = 0;
    int RepairTeams[RC_COUNT] = {};
    float RepairTimer = 0.0f;
    MRepairZone* CurrentRepairZone = nullptr;  // not owned; refreshed every tick
    float TorpedoRestockTimer = 0.0f;
    int ShipYardLaunch = 0;
    int CamoColor = 0;
    float GunCamoColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    bool SoundEnabled = false;
    Orn::cVector3 WavePoints[2];

    // Looping effects and their sound elements.
    Orn::tRefPtr<TvEfx> EngineLoop, SonarPingLoop, BowWaveLoop, PropellerLoop;
    Orn::tRefPtr<TvEfxElement> EngineSound, SonarPingSound, BowWaveSound, PropellerSound;
    Orn::tRefPtr<TvEfx> BowParticleEfx[2];
    Orn::tRefPtr<TvEfx> BowWaveEfx, SternWaveEfx;
    Orn::tRefPtr<TvEfx> RotorEfx[4];
    std::vector<Orn::tRefPtr<TvEfx>> FunnelSmokeEfx;
    float BowWaveDryTime = 1.0f;
    float SternWaveDryTime = 1.0f;

    // ---- targetable points and torpedo threat ---------------------------------------------
    // A point in the ship's frame to aim at: a vital section by weight with the given chance,
    // else a random point of the hull box that narrows toward bow and stern.
    Orn::cVector3 GetLocalTargetablePoint(const Orn::cVector3& spread, const Orn::cVector3& offset, float chance,
                                          float engineRoomWeight, float magazineWeight, float fuelTankWeight) const;
    MCommandBuilding* GetTargetableCB();
    bool IsDangerousForMe(MTorpedo* torpedo);
    int GetNumDangerousTorpedos();
    // The unit that fired a torpedo: its shooter, or the vehicle carrying the shooting gun.
    static const SEntity* LaunchingUnit(const MTorpedo& torpedo);
    // The middles of the model's magazine, fuel tank and engine room zones.
    void FindVitalPoints();
    Optional<Orn::cVector3> MagazinePoint;
    Optional<Orn::cVector3> FuelTankPoint;
    Optional<Orn::cVector3> EngineRoomPoint;
    // The range kind of command buildings within which landing ships are launched.
    static constexpr int kLandingRange = 2;

    // ---- kamikaze ---------------------------------------------------------------------------
    // A contact of the hull with another ship (null: none); enemy kamikaze craft detonate.
    void CollisionDamage(const Orn::cVector3& point, float speed, MShip* other, bool flag);
    void KamikazeDetonate(MShip* rammed, const Orn::cVector3& relPos);
    static int Relation(int party, int other);
    bool KamikazeDetonated = false;

    // ---- relocation and projection ---------------------------------------------------------
    void Relocate(const Orn::cVector3& position) override;
    void Rerotate(float angle) override;
    void Rematrix(const Orn::cMatrix4x4& matrix) override;
    void ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3 up, float time) override;
    // Where the ship will be in t seconds: along the chord of its turn when it turns and
    // makes way, else straight on.
    Orn::cVector3 ProjectedPos(float t) const override;
    // The point toward the model origin on the hull box (the point itself inside it).
    Orn::cVector3 GetClosestPoint(const Orn::cVector3& point) const;

    // ---- exit through the border ---------------------------------------------------------
    void MoveExit(float dt) override;
    // Announces the exit through the zone when this machine may.
    void TryExit(GGame::MBorderZone* zone);
    void HandleExit(int party) override;
    // The ship is leaving the map on purpose: a player steers it or its leader, or its order
    // takes it out.
    bool SeemsToRetreat(bool outside) const;
    bool OwnsFirstRole() const;
    float exitWarningTimer = 0.0f;

    // ---- shipyard and carried units --------------------------------------------------------
    bool IsInShipyard();
    void ClearShipYardLaunch();
    virtual void LaunchUnit(float angle, int player);

    // ---- landing ---------------------------------------------------------------------------
    // Whether a landing can start now (at the given building, or the nearest one in range).
    virtual bool CanStartLanding(MCommandBuilding* building);
    // Launches a landing ship for each free landing point of the nearest enemy or neutral
    // building in range: the count, or -1 no landing-ship type, -2 no amount, -3 cooling down,
    // -4 no free point, -5 no building, -6 only the own party's, -7 none in range, -8 no place.
    virtual int StartLanding();
    float landingLaunchTimer = -1.0f;
    std::vector<MShip*> LaunchedLandingShips;  // not owned

    // ---- movie steering ------------------------------------------------------------------
    // Turns the samples of an in-engine movie into smoothed thrust and steer that make the
    // ship sail the movie's track under its own physics.
    class MovieModeHandler
    {
    public:
        // A value that follows its target at a bounded rate and a bounded change of rate.
        struct MovieValue
        {
            float Value;
            float Min;
            float Max;
            float Rate;
            float MaxRate;
            float Accel;
            void Update(float target, float dt);
        };

        explicit MovieModeHandler(MShip* ship)
            : Ship(ship)
        {
        }
        void SetPosAndDir(const Orn::cVector3& position, float heading, float time);

        float LastHeading = 0.0f;
        Orn::cVector3 LastPosition{0.0f, 0.0f, 0.0f};
        bool FirstSample = true;
        float Speed = 0.0f;
        MovieValue ThrustValue{0.0f, -0.5f, 1.0f, 0.0f, 1.0f, 2.0f};
        MovieValue SteerValue{0.0f, -1.0f, 1.0f, 0.0f, 1.5f, 3.0f};
        float LastTime = -1.0f;
        MShip* Ship;
    };
    MovieModeHandler MovieMode{this};

    // ---- looks: flags, camouflage, ropes, binoculars -------------------------------------
    // Repaints with camouflage n of the type; a number without a camouflage changes nothing.
    void SetCamo(unsigned int n);
    // Shows or hides the flags, funnel smoke and ropes together.
    void KapcsZaszlo();
    // Nodes named with "kotel" or "rope" (case counts), in the whole subtree: shown at their
    // model place for 1, hidden and moved 100000 away on every axis for 0.
    void SetRope(Orn::c3dNode* node, int state);
    // Hides the ship's own muzzle flashes while the player looks through the binoculars.
    void SetBinoc(bool on);
    // Initialisation shows the flags and starts the funnel smoke, so the switch starts shown.
    bool FlagsShown = true;
    bool BinocularView = false;
    std::vector<Orn::tRefPtr<TvEfx>> ArtilleryMuzzles;
    // The model's flag nodes ("flag" notes), in model order; cleared when a flag is shot away.
    std::vector<Orn::c3dNode*> FlagNodes;

    // ---- damage looks --------------------------------------------------------------------
    void SetDamagedGFXLevel(int level) override;
    // Structural effects at the explosion points, each throwing a debris group.
    void StructuralExplosions();
    MDamageSmokeManager DamageSmoke;

    // ---- emitters: rudders, screws, wakes ------------------------------------------------
    bool CreateEmits();
    void ReleaseEmits() {}
    void MoveEmits(float dt);
    void MoveWaveBow(float dt);
    void MoveWaveStern(float dt);
    void MoveRotorParticles(float dt);
    // fade 0 hides the bow particles (going astern); the other long-lived effects follow the
    // ship's visibility only, and only when it changes.
    void SetEffectVisibility(float fade);
    // Visibility to the local player: 1 where visibility is forced.
    float LocalVisibility() const;
    Orn::c3dNode* PropellerNodes[4] = {};
    Orn::c3dNode* RudderNodes[3] = {};
    float RudderAngle = 0.0f;
    float PropellerSpin[4] = {};
    Orn::tRefPtr<TvEfx> PropellerEfx[4];
    float RotorIdleTime = 0.0f;
    float EffectVisibility = 10.0f;

    // ---- death ---------------------------------------------------------------------------
    void OnRealKill() override;
    // Stops every looping effect; dying fires and damage smoke go on.
    void KillEffects();
    // Breaks the hull into its wreck parts.
    void Wreck();
    // Kills the navigator bot and forgets it.
    void KillNavigator();
    std::vector<Orn::cVector3> DyingFirePositions;
    std::vector<Orn::tRefPtr<TvEfx>> DyingFires;
    Orn::tRefPtr<TvEfx> DeadMeatFires[5];
    Orn::cVector3 DeadMeatFirePoints[5];
    float DeadMeatSoundTimer = 0.0f;

    // ---- frame update --------------------------------------------------------------------
    void Move(float dt) override;
    void HandleSounds(float dt);
    void UpdateArtilleryMuzzles();
    // A dead ship's wreck models, water clip and sinking hull fires.
    void MoveDeadMeatLooks(const Orn::cMatrix4x4& world);
    float EngineSoundRpm = 0.0f;
    bool Collided = false;
    bool CollidedLastFrame = false;
    Orn::c3dNode* WaterClipNode = nullptr;

    // The ship's model; null for a type without one.
    Orn::c3dNode* Get3dNode() override { return m_ShipNode; }
    MGameObject* GetGameObject() const { return m_GameObject; }

    // Stops an effect, lets it fade out and drops the reference.
    static void EndEffect(Orn::tRefPtr<TvEfx>& efx);
    // Every element of the effect at the alpha; none is skipped.
    static void SetEffectAlpha(TvEfx* efx, float alpha);
    // Moves an effect to a world point: its node there, its emitter there in its parent's frame.
    static void PlaceEmitter(TvEfx& efx, const Orn::cVector3& point);

private:
    bool IsNonClient() const;
    bool IsNonSkirmishServer() const;
    // The relocation message of a server outside skirmish, to every client.
    void SendRelocation(bool hasAngle, float angle, bool hasPos, const Orn::cVector3& pos);
    // A leader brings the rest of its formation to their slots behind it.
    void DragFollowers();
    MCommandBuilding* FindLandingBuilding(int& reason);
    // The ring's candidate places: the corners of the grown hull box at sea level, then the
    // points that split its edges into parts of about two landing-ship lengths.
    std::vector<Orn::cVector3> LandingCandidates(int ring, float landingLength) const;
    // Deep water under both ends and no keel line too close to another ship's.
    bool LandingPlaceFree(const Orn::cVector3& c, const Orn::cVector3& d, const MVehicleClass& landing) const;
    MShip* LaunchLandingShip(const Orn::cVector3& c, const Orn::cVector3& d, MCommandBuilding* building, SEntity* point,
                             int ring);

public:

protected:
    // Adds to the turbo bookkeeping of torpedo boats; others leave the target speed alone.
    virtual float TurboTargetSpeed(float target, float dt);
    // A received sync's boost flag; torpedo boats take it as their turbo.
    virtual void OnSyncBoost(bool) {}
    // Replaces a wake effect by a fresh one of the definition (the old one fades out).
    static void ReplaceEffect(Orn::tRefPtr<TvEfx>& efx, const Orn::tRefPtr<TvEfxDef>& def);
    // Heading from the world matrix, effects and wake timers restarted at the new place.
    void OnRepos();
    float PowerupMultiplier(int effect) const;

    MShipGameUnit* m_GameUnit = nullptr;
    MShipControlManager m_Control;
    PathInPast m_PathInPast;
    std::unique_ptr<ShipPhysics> m_Physics;
    MBot* m_NavigatorBot = nullptr;
    std::unique_ptr<ShipRepair> m_Repair;
    std::unique_ptr<MLeakManager> m_LeakManager;
    float m_Heading = 0.0f;
    int8_t m_OnMapSyncID = 0;
    bool m_Balhe = false;
    // A restored leader goes on along the track read from its save.
    bool m_PathRestored = false;
    MGameObject* m_GameObject = nullptr;
    Orn::c3dNode* m_ShipNode = nullptr;

private:
    // Writes the steering into the ring from `ticksBack` records behind the write index on.
    void ReplayControl(float thrust, float steer, bool boost, int32_t timeTick);
    void ReadPlacement();
    void CreateLoopingEffects();
    void CreateWakeEffects();
    void SetupModel();
    void SinkStep(float dt);
};
