#pragma once
// A plane squadron: the unit players, scripts and the computer opponent command when they
// command planes. A networked entity without a body that owns up to five planes in wing order
// (the first leads), its game unit, its home base and the settings the pilots of its planes
// read. Its position and heading follow its leader; it dies with its last plane, with that
// plane's kill reason.
//
// The plane list never holds more than kMaxPlanes: a sixth plane is refused with a log line.

#include "MBotLevels.h"
#include "MEntityPtr.h"
#include "MGameUnitMsg.h"
#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"
#include "TvExtrapolated.h"
#include "TvExtrapolatedProcess.h"

#include "Math/cVector3.h"

#include <algorithm>
#include <string>
#include <vector>

class CPropTree;
class CmdTarget;
class MCommand;
class LoadInterface;
class MGameUnit;
class MPlane;
class MPlaneClass;
class MPilotBotCmd;
class TerrainGridLayer;

class MPlaneSquadron : public MNetEntity, public TvExtrapolated
{
public:
    static constexpr int kMaxPlanes = 5;
    static constexpr int kDefaultWingCount = 3;
    static constexpr float kDefaultTravelSpeed = 61.111115f;

    // Altitude, speed and avoidance settings the pilots of the squadron read; setters raise a
    // "new" flag and start a half-second timer.
    struct PilotBotSettings
    {
        float attackAltTimer = -1.0f;
        float travelAltTimer = -1.0f;
        float releaseAltTimer = -1.0f;
        float travelSpeedTimer = -1.0f;
        bool attackAltHold = false;
        bool travelAltHold = false;
        bool releaseAltHold = false;
        bool travelSpeedHold = false;
        float dropAllEquipmentPercent = 0.0f;
        float maxtravelalt = 0.0f;
        float maxattackalt = 0.0f;
        float maxreleasealt = 0.0f;
        float travelspeed = kDefaultTravelSpeed;
        int avoidanceFlags = 255;
        bool oldStyleBombing = false;
        bool newtravelalt = false;
        bool newattackalt = false;
        bool newreleasealt = false;
        bool newtravelspd = false;
        bool enablealtrnd = true;
        bool forceRelease = false;

        void SetAttackAlt(float alt, bool hold);
        void SetTravelAlt(float alt, bool hold);
        void SetReleaseAlt(float alt, bool hold);
        void SetTravelSpeed(float speed, bool hold);
    };

    // A wingman's slot: where, and the leader's heading and heading rate.
    struct FormationPosition
    {
        Orn::cVector3 position{0.0f, 0.0f, 0.0f};
        float heading = 0.0f;
        float headingRate = 0.0f;
    };

    // The "Pilot.Follow" formation parameters of the plane tuning.
    struct FollowParams
    {
        Orn::cVector3 smallPlaneDisplacement{30.0f, 5.0f, -20.0f};
        Orn::cVector3 bomberDisplacement{50.0f, 10.0f, -40.0f};
        bool symmetricalPosition = false;
        bool symmetricalAltitude = false;
    };
    static FollowParams s_Follow;

    // What the squadron needs that its neighbours do not answer yet.
    struct Link
    {
        // Adds to the script table's "PlaneKillReasons" under the reason's name; unset, nothing.
        void (*addPlaneKillReason)(MPlaneSquadron& squadron, SEntity::KillReason reason, int count) = nullptr;
        // The class travel speed ("TravelSpeed" x "NewTravelSpeedMul"); unset, the default.
        float (*classTravelSpeed)(const MPlaneClass* type) = nullptr;
        // The lateral extent of the class ("Width"); unset, 0.
        float (*classWidth)(const MPlaneClass* type) = nullptr;
        // The leader's heading rate; unset, 0.
        float (*headingRate)(const MPlane& plane) = nullptr;
        // A plane's payload counting reloadable ordnance, the first it carries of torpedo 2,
        // depth charge 3, any rocket 4, paratroopers 5, kamikaze 6, bomb 1; 0 for none.
        // Unset, none.
        int (*planePayloadType)(const MPlane& plane) = nullptr;
        // A plane's pieces of equipment; unset, none.
        int (*equipmentNum)(const MPlane& plane) = nullptr;
        // The plane scored as a suicide plane; unset, never.
        bool (*suicideHit)(const MPlane& plane) = nullptr;
        // The plane carries a gun its pilot fires; unset, yes.
        bool (*hasPilotGun)(const MPlane& plane) = nullptr;
        // The plane carries heavy rockets; unset, any rocket counts.
        bool (*hasHeavyRocket)(const MPlane& plane, bool withReload) = nullptr;
        // The plane's ordnance is a torpedo that homes; unset, none does.
        bool (*homingTorpedo)(const MPlane& plane) = nullptr;
        // The target is above water (ships surfaced, land units); unset, anything that is not
        // a plane or a submarine.
        bool (*isOnSurface)(SGameEntity* target) = nullptr;
        // The target is a small ship (and, asked so, also fast); unset, its ship class answers.
        bool (*isSmallShip)(SGameEntity* target, bool andFast) = nullptr;
        // The centre of the nearest border zone a party may leave through; false for none.
        bool (*borderZoneCentre)(const Orn::cVector3& from, int party, Orn::cVector3& centre) = nullptr;
        // The middle of the mission area; unset, the middle of the border rectangle.
        bool (*borderMiddle)(Orn::cVector3& middle) = nullptr;
        // Exits wait (the game is between battles); unset, never.
        bool (*exitsPaused)() = nullptr;
        // Stores the exit zone's party under "ExitZoneParty" of the script table.
        void (*storeExitZoneParty)(MPlaneSquadron& squadron, int party) = nullptr;
        // The saved record of a squadron being restored, positioned at its entity table;
        // unset, none.
        LoadInterface* (*saveReader)(SEntity& entity) = nullptr;
        // The entity has an air base its planes wait in; unset, the air bases answer.
        bool (*hasAirBase)(SEntity& entity) = nullptr;
    };
    static Link s_Link;

    // 187: the squadron on a client. A class index that names no plane class builds nothing.
    class MCreateMsg : public MNetEntCreateMsg
    {
    public:
        MCreateMsg();
        MCreateMsg(int classId, MPlaneSquadron* squadron, SGameEntity* home, bool insideHome);
        bool IsA(MsgTypeEnum type) const override;
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        MNetEntity* ClientReceiveCreate() override;

        int mPlaneClassIndex = 0;
        uint16_t mHomeBaseId = 0;
        // Kept here only; a client's squadron goes inside any home base it has.
        bool mInsideHomeBase = false;
        MGameUnitCreateMsg mSquadUnit;
        float mClimbTangent = 0.0f;
        int mBehaviour = -1;
        bool mReloadEnabled = true;
    };

    // 188: start (attack) or end (regroup) the attack run.
    class MAttackRunCmdMsg : public MNetEntCmdMsg
    {
    public:
        MAttackRunCmdMsg();
        explicit MAttackRunCmdMsg(bool attack);
        bool IsA(MsgTypeEnum type) const override;
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        bool mAttack = false;
    };

    // 190: the plane at this list index leads.
    class MSetLeaderMsg : public MNetEntMsg
    {
    public:
        MSetLeaderMsg();
        explicit MSetLeaderMsg(int index);
        bool IsA(MsgTypeEnum type) const override;
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        int mLeaderIndex = 0;
    };

    explicit MPlaneSquadron(unsigned short id);
    ~MPlaneSquadron() override;

    // The save record under "_planeSquadron", and its reading back. A record listing more
    // than kMaxPlanes planes keeps the first ones and logs the rest; the flags scripts set are
    // optional keys, read with their defaults when absent.
    void Save(SaveInterface& s) override;
    void LoadSquadronRecord(LoadInterface& l);
    // A wingman takes the lead on every machine (a set-leader message); nothing on a client.
    void SetLeader(MPlane* plane);

    bool IsA(EntityTypes type) const override;
    // The display name: with a fixed name that name; otherwise "." count "x|" and the GUI name
    // (or the plane class's name), a list of text-kit pieces. Each squadron keeps its own text,
    // so one squadron's call never overwrites another's answer.
    std::string GuiNameText() const;
    const char* GetGuiName() const override;
    // Names the squadron and, except on a client, its planes: the text followed by the part of
    // each plane's name from its first "|".
    void SetGuiName(const Orn::tString<char>& name, bool fixed) override;
    TvExtrapolated* GetExtrapolated() override { return this; }
    MGameUnit* GetGameUnitData() override { return gameUnit; }
    SGameEntity* GetPilotEntity() override;
    // Every plane takes the level; the squadron answers its leader's (1 when empty).
    void SetSkillLevel(MSkillLevel level);
    int GetSkillLevel() const override;
    void CollectTargetables(std::vector<SEntity*>* list) override;
    float RecalcHPPercentage() override;
    void OnSetKill() override;
    // Movement: the squadron follows its leader; moving or turning it arranges the wing.
    void Move(float dt) override;
    void MoveCalcMovement(float dt) override;
    float GetHeading() const override;
    Orn::cVector3 GetVelocity() const override;
    float GetVelocityMagnitude() const override;
    void Rematrix(const Orn::cMatrix4x4& local) override;
    void Rerotate(float angle) override;
    void Relocate(const Orn::cVector3& position) override;
    // The terrain layers of the squadron's climb and of a 1.5 rad climb.
    void SetAvoidanceClimbAngle(float value, bool isAngle);
    // Places leader and wingmen in formation at once.
    void ArrangeWing();
    // How far the wingmen lag: 1 all in their slots, lower as they fall behind.
    float WingmenLagBehind() const;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;

    // Orders: generic ones become the attack, landing or retreat that fits the payload and the
    // target; an order without a fitting translation is dropped.
    void OrderProcessing(MCmdMsg& msg) override;
    // The order names the squadron takes (compared without case; "bomb" and "torpedo" ask for
    // loaded ordnance), and those it takes against a target.
    bool Accepts(const char* command) override;
    bool Accepts(const char* command, const SEntity* target) override;
    // Whether the squadron can fly this attack kind against the target.
    bool AcceptsAttack(const MCommand* kind, SGameEntity* target, bool onSurface, bool withReload) const;
    // The attack kind to fly against the target; null for none. Without a leader, a move.
    const MCommand* SelectAttackCommand(SGameEntity* target, bool allowSurface, bool allowAir) const;
    // A primary order to attack the entity (a plane's squadron stands for the plane).
    void SetAutoAttackTarget(SGameEntity* entity);
    // Landing at the home base or the nearest runway when reloading is on, else out through
    // the nearest border zone; false (kind null) when the squadron cannot retreat.
    bool GetRetreatCommand(const MCommand*& kind, CmdTarget& target);
    void SetAttackRunState(int state) { attackRun = state; }
    void AdvanceAttackRunState(int state) { attackRun = std::max(attackRun, state); }

    // Leaving the mission area.
    bool IsRetreated() const;
    bool SeemsToRetreat(bool includePlayerControl) const;
    void HandleExit(int party) override;
    void HandlePlaneExit(MPlane* plane, int party);
    static void TryExit(MPlane* plane, int party);
    void ForceAllPlaneExited();
    // The mission area (min x, min z, max x, max z); false when there is none.
    static bool BorderRect(float rect[4]);
    static bool OutsideBorder(const Orn::cVector3& p);

    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData* data) override;
    void ReceiveSync(MNetEntSyncMsg& msg) override;

    // The squadron joins the networked entities at their tail and the squadrons' list.
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    void InitParentChildren() override;
    // A new game unit (a restored one comes with the save record); a scene squadron hands its
    // party and race to its planes and takes "FireStance", "PlayerCommandsEnabled" and
    // "ReloadEnabled".
    void Init() override;
    // A scene squadron: "Vel3D" for every plane, then the wing in formation at the squadron's
    // place unless "State" below 2 keeps it inside its home base.
    void PostInit() override;
    // The planes of a scene squadron: "Type" (required; without it, or naming no plane class,
    // no plane is made and a line is logged), "WingCount", "PlaneParentID", "Behaviour".
    // False when no plane was made.
    bool InitFromScene(const CPropTree& props);

    // Scene data: the number of planes a "WingCount" asks for (3 when absent, at least 1, cut
    // to kMaxPlanes with a log line) and the name of plane i.
    static int SceneWingCount(bool present, int value, const char* squadronName);
    static std::string PlaneName(const char* squadronName, int wingCount, int index);
    static std::string RomanNumeral(int n);

    // Members, leader and losses.
    bool AddPlane(MPlane* plane, int index);
    void RemovePlane(MPlane* plane, bool landed);
    int GetSquadronIndex(const MPlane* plane) const;
    void UpdatePlaneIndices();
    void KillAllPlanes(SEntity::KillReason reason);
    int GetPayloadType();
    MPlane* GetLeader() const { return planeCount > 0 ? planes[0] : nullptr; }
    // Whether any plane carries the ordnance.
    bool Has_Ordnance(bool withReload) const;
    bool Has_Bomb(bool withReload) const;
    bool Has_Kamikaze(bool withReload) const;
    bool Has_Torpedo(bool withReload) const;
    bool Has_AnyRocket(bool withReload) const;
    bool Has_DepthCharge(bool withReload) const;
    // The leader's own gun; false without a leader.
    bool HasPilotGun() const;
    // A kamikaze leader without a gun: it flies like a rocket and cannot come back.
    bool IsRocketLikeKamikaze() const;
    // No plane's pilot is in the middle of something an ended attack would tear apart.
    bool SafeToFinishAttack() const;
    bool SafeToCancelAttack() const;
    // The target stands above water (surfaced ships, land units); planes and submerged boats
    // do not.
    static bool TargetOnSurface(SGameEntity* target);

    // The squadron's home base (a carrier or an air field); with placeInside its planes wait
    // inside the base's air base. A base without an air base keeps the planes out.
    void SetHomeBase(SGameEntity* base, bool placeInside);

    void RestoreTravelSpeed();
    void HandleBotCommandChange();

    // Formation geometry.
    // The slot offsets (lateral, vertical, longitudinal) of a wing index for a formation type
    // and spread, from the displacement steps and the class width.
    static Orn::cVector3 FormationOffset(int type, int wingIndex, float spread, const Orn::cVector3& displacement,
                                         float width, const FollowParams& follow);
    void GetFormationPosition(int wingIndex, FormationPosition& out) const;
    // A slot below 10 m and below the leader is lifted to 10 m, or to the leader when lower.
    static float WingSlotAltitude(float slotY, float leaderY);
    // Separation of one plane from others given in its local frame, with their wing indices.
    static void SquadDist(const std::vector<Orn::cVector3>& localOffsets, const std::vector<int>& wingIndices,
                          int ownWingIndex, const Orn::cVector3& extents, Orn::cVector3& push, Orn::cVector3& crowding,
                          const Orn::cVector3& tieScale);

    MGameUnit* gameUnit = nullptr;
    TerrainGridLayer* avoidGridLayer = nullptr;
    TerrainGridLayer* climbAngleLayer = nullptr;
    int unitCategory = 19;
    bool guiNameFixed = false;
    MPlaneClass* planeClass = nullptr;
    bool playerTakeoffEnabled = false;
    bool retreatInProgress = false;
    int behaviour = -1;
    bool aiRetreatEnabled = false;
    bool reloadEnabled = true;
    bool lastPlaneSuicideHit = false;
    int attackRun = 1;
    float EQper = 0.0f;
    bool leaderAutoDrop = true;
    bool forceGunnerMode = false;
    PilotBotSettings pilotSettings;
    bool landed = false;
    SGameEntity* landedBase = nullptr;
    bool leaderStored = false;
    int numFollowers = 0;
    float followerRecountPeriod = 1.0f;
    float followerRecountTimer = 0.0f;
    int initialSize = 0;
    int planeCount = 0;
    MPlane* planes[kMaxPlanes] = {};
    int psFormation = 1;
    float formationSpacing = 1.0f;
    bool planesChanged = false;
    MEntityPtr<SGameEntity> homeBase;
    bool isInsideHomeBase = false;
    float collectedDamage = 0.0f;
    float pCollectedDamage = 0.0f;

private:
    static bool HasAirBase(SEntity* entity);
    const MCreateMsg* CreationMsg() const;
    LoadInterface* SavedRecord();
    // A restored squadron: its record, its game unit, its planes inside the home base.
    void PostInitScene(const CPropTree& props);
    void PostInitRestored();
    float ClassTravelSpeed() const;
    bool AnyPlaneHas(bool (MPlane::*has)(bool) const, bool withReload) const;
    bool PilotsAllow(bool (MPilotBotCmd::*safe)()) const;
    mutable std::string mGuiNameText;
};

// Registers 187, 188 and 190 with the message factory and declares who may send them.
void RegisterPlaneSquadronMsgs();

// The pilots fly the squadron's attack choice and retreat; planes report their exits and ask
// whether the squadron is leaving.
void RegisterSquadronOrders();

// Launches a squadron's planes from its carrier or air field one by one, a send interval
// apart, while the base's traffic control is ready; ends when every plane is sent or the base
// is lost (planes still inside then die).
class MSquadronTakeoffHelper : public TvExtrapolatedProcess
{
public:
    struct Link
    {
        // The base's traffic control can take the next plane; unset, always.
        bool (*readyToSendNextPlane)(SEntity& base) = nullptr;
        // Hands the next waiting plane over; true when no plane waited. Unset, none waits.
        bool (*sendNextPlane)(MPlaneSquadron& squadron) = nullptr;
        // The base still launches (an air base whose owner lives); unset, yes.
        bool (*baseUsable)(SEntity& base) = nullptr;
        // "PlaneSendInterval" of the plane tuning.
        float sendInterval = 5.0f;
    };
    static Link s_Link;

    explicit MSquadronTakeoffHelper(MPlaneSquadron* squadron);
    ~MSquadronTakeoffHelper() override;
    void Move(float dt) override;

    float countdown = 0.0f;
    MEntityPtr<MPlaneSquadron> squadron;
};
