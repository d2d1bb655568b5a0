#pragma once
// The hull of a ship: its rigid body floating on the pressure points of its type, driven each
// tick by the ship through Accelerate and AngularAccelerate, then CalcForces. One object per
// ship, of the ship's kind (torpedo boats roll into their turns), owned by the ship and
// released before it is deleted. The ship reads back speed, velocity and yaw rate.
//
// A ship whose class has pressure points floats as a rigid body of the game's physics scene:
// buoyancy of each point against the ocean's height, drag along the hull's axes, the weight
// and torque of its flood water; thrust and rudder set the body's velocities directly. A ship
// without pressure points (or without a physics scene) keeps a kinematic hull whose forward
// speed and yaw rate follow the same control rules.

#include "EntityTypes.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

class MShip;
class MShipClass;

namespace Orn
{
class c3dNode;
}
namespace Dyn
{
class Body;
class Scene;
struct ContactInfo;
} // namespace Dyn

// What the hull needs of its ship; filled by the ship (and by test doubles of it).
struct ShipHullLink
{
    float maxAccel = 1.0f;
    float maxSpeed = 0.0f;
    // The braking rate above 3 m/s ahead (the ship's cheated retardation).
    float (*retardation)(const MShip* ship) = nullptr;
    // The yaw-rate target of a rudder value (radians per second, positive to port).
    float (*turnRate)(const MShip* ship, float rudder) = nullptr;
    // A hull contact: damage at the world point for the horizontal impact speed, from the
    // other ship (null for anything else); touching land latches the ship's land contact.
    void (*collisionDamage)(MShip* ship, const Orn::cVector3& point, float speed, MShip* other) = nullptr;
    void (*landContact)(MShip* ship) = nullptr;
};


class ShipPhysics
{
public:
    static constexpr int kDamageLevels = 20;
    static constexpr int kParts = 20;
    // The hit points of a part that is gone (or whose message is on its way).
    static constexpr float kPartBlown = -10000.0f;

    explicit ShipPhysics(MShip* ship);
    virtual ~ShipPhysics();

    // Owner groups and collision masks of the hull's shapes; group 8 is land.
    static constexpr int32_t kHullGroup = 1;
    static constexpr int32_t kHullMask = 13;
    static constexpr int32_t kLandGroup = 8;

    // The tick's forces; kinds override it.
    virtual void CalcForces(float dt);
    // The owner group of the avoid map's shore colliders for ships of the class; 0 for none.
    static int32_t ShoreBit(const MShipClass& type);
    // Puts the hull into the scene as a floating body (classes with pressure points only);
    // false leaves the kinematic hull.
    bool CreateBody(Dyn::Scene* scene);
    Dyn::Body* GetBody() const { return m_Body; }
    // 0 ship, 1 small hull (under 100 mass), 2 submarine: the drag and exponent record.
    int GetHullKind() const;

    float GetSpd() const;
    void SetSpd(float speed);
    // Moves the forward speed toward (1 - |forward.y|) x target; sideways speed is kept.
    void Accelerate(float targetSpeed, float dt);
    // Moves the hull's rudder toward the given one by dt/2 at most and the yaw rate toward the
    // rudder's turn rate by 2 dt at most.
    void AngularAccelerate(float rudder, float dt);
    void Move(float dt);
    void MoveForcedSync(bool force);
    void Extrapolate(float dt);
    void SetPosition(const Orn::cMatrix4x4& world);
    const Orn::cMatrix4x4& GetMatrix() const { return m_Matrix; }
    void Release();
    // Finds the model's breakable parts ("fizika_NN" groups: visual pieces, intact and wreck
    // geometry) and the rigging, hides what only shows once broken, and shares the class's
    // hit points among the groups.
    void InitPartGroups(Orn::c3dNode* root, float hitPoints);
    // A hit on breakable part i; the machine on which it reaches zero sends message 153.
    void ExplodePart(int part, const Orn::cVector3& velocity, float damage);
    // Blows part i off: wreck geometry shown, intact geometry hidden; once per part.
    void ExplodeOnePart(unsigned int part, const Orn::cVector3& direction);
    float GetPartHitPoints(int part) const { return part >= 0 && part < kParts ? m_PartHitPoints[part] : 0.0f; }
    int GetPartGroupIndex(int part) const { return part >= 0 && part < kParts ? m_PartGroupIndex[part] : -1; }
    bool IsPartBlown(int part) const { return part >= 0 && part < kParts && m_PartBlown[part]; }
    void GenerateOilEffect();
    void GenerateBubbleEffect();
    // The hull stops colliding: every shape's group and mask become 0.
    void ClearShapes();
    // Every shape's mask becomes the plain hull mask, without the shore bit.
    void ClearAvoidZoneCollider();
    // A contact reported for this hull (the contact's own shape) with the other ship's hull,
    // null when the other body is not a hull. Every hull body shares one contact report,
    // which hears of every owner group but 2 and 4.
    void OnContact(const Dyn::ContactInfo& info, ShipPhysics* other);
    // Floating wreckage around a sunken hull or piece; the pieces belong to the debris manager,
    // which the game does not have yet, so none is made.
    static void CreateWreckModels(float mass, EntityTypes type, const Orn::cMatrix4x4& body, Orn::cVector3 size);
    Orn::cVector3 GetVelocity() const;
    Orn::cVector3 GetAngularVelocity() const;
    void EnableIslandCollision(bool on);
    bool IsIslandCollisionEnabled() const { return m_IslandCollision; }
    // A server's state for the hull to take over; the kinematic hull keeps the last one.
    struct ForcedSync
    {
        float vx = 0.0f, vz = 0.0f, px = 0.0f, pz = 0.0f, heading = 0.0f, yawRate = 0.0f, a = 0.0f, b = 0.0f;
        bool valid = false;
    };
    void SetForcedSyncParams(float vx, float vz, float px, float pz, float heading, float yawRate, float a,
                             float b, bool valid);
    const ForcedSync& GetForcedSync() const { return m_ForcedSync; }
    // The kinematic hull sums torques and does not turn by them.
    void AddTorque(const Orn::cVector3& torque);
    Orn::cVector3 GetTorqueSum() const { return m_TorqueSum; }
    // Blows off every part that still stands; the ship's command runs on every machine.
    void ExplodeToParts();
    bool IsExplodedToParts() const { return m_ExplodedToParts; }
    Orn::c3dNode* GetFrontPart() const { return nullptr; }
    Orn::c3dNode* GetBackPart() const { return nullptr; }
    float GetRudder() const { return m_Rudder; }
    // The buoyancy the hull has beyond its weight (newtons).
    float GetLebegtetoEro() const { return m_LebegtetoEro; }
    // x to the power e: exact for 1, 2 and 0.5; a general power otherwise, 0 for a base
    // that is not positive.
    static float shippow(float x, float e);
    // The reserve buoyancy of a class: the pressure points' full-depth lift less the weight,
    // with the exponent and gravity of a hull kind.
    static float ReserveBuoyancy(const MShipClass& type, int hullKind);
    void SetLink(const ShipHullLink& link) { m_Link = link; }
    const ShipHullLink& GetLink() const { return m_Link; }
    // Holds the hull still for good (scripts); the ship then keeps its own placement.
    void DisablePhysics() { m_PhysicsDisabled = true; }
    bool IsPhysicsDisabled() const { return m_PhysicsDisabled; }

    // Effect indices (into the ship's funnel smoke) per damage level.
    std::vector<int> m_LevelEfx[kDamageLevels];
    // The sunken hull's wreck models are made once.
    bool m_WreckModelsCreated = false;

protected:
    MShip* m_Ship;
    ShipHullLink m_Link;
    Orn::cMatrix4x4 m_Matrix = Orn::cMatrix4x4::Identity();
    float m_Speed = 0.0f;
    float m_SideSpeed = 0.0f;
    float m_YawRate = 0.0f;
    float m_Rudder = 0.0f;
    float m_LebegtetoEro = 0.0f;
    bool m_IslandCollision = true;
    bool m_Released = false;
    bool m_ExplodedToParts = false;
    bool m_PhysicsDisabled = false;
    ForcedSync m_ForcedSync;
    Dyn::Body* m_Body = nullptr;
    Dyn::Scene* m_Scene = nullptr;
    // Set by the ship's network sync; the hull keeps pulling towards the moving target.
    bool m_SyncActive = false;
    Orn::cVector3 m_LeakForce{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_LeakTorque{0.0f, 0.0f, 0.0f};
    float m_PartHitPoints[kParts] = {};
    int8_t m_PartGroupIndex[kParts] = {};
    bool m_PartBlown[kParts] = {};
    std::vector<std::vector<Orn::c3dNode*>> m_PartDebris;
    std::vector<std::vector<Orn::c3dNode*>> m_PartIntact;
    std::vector<std::vector<Orn::c3dNode*>> m_PartWreck;
    std::vector<Orn::c3dNode*> m_RopeNodes;
    Orn::cVector3 m_TorqueSum{0.0f, 0.0f, 0.0f};
};

// A torpedo boat banks into its turns: a roll torque that grows with speed and rudder and
// fades as the boat heels.
class TorpedoBoatPhysics : public ShipPhysics
{
public:
    explicit TorpedoBoatPhysics(MShip* ship)
        : ShipPhysics(ship)
    {
    }
    void CalcForces(float dt) override;
    // The roll torque of this tick (world axes), for the boat's state and its tests.
    Orn::cVector3 BankTorque() const;
};

// What a submarine keeps of its dive; the submarine owns it, its hull reads and writes it
// every tick.
struct SubmarineDepthState
{
    int targetLevel = 0;  // 0 surface, 1 to 3 deeper
    bool outOfAir = false;
    bool catapultLaunching = false;
    bool surfaced = true;
    bool aiControlled = false;
    // Set when the submarine starts: the hull takes its vertical speed as it is.
    bool startUpRequest = false;
    float startUpValue = 0.0f;
    // The downward speed the hull is held to.
    float sinkRate = 0.0f;
    // The lowest height the sea floor allows, and the clearances ahead and astern.
    float floorLimit = -1e9f;
    float floorClearanceAhead = 0.0f;
    float floorClearanceAstern = 0.0f;
    // The class's dive rates.
    float upDownAccel = 1.0f;
    float upDownStopTime = 5.0f;
    float upSpeed = 2.0f;
    float downSpeed = 2.0f;
};

// A submarine keeps its depth level: it holds its buoyant hull down by a sink rate steered
// towards the level, trims its bow into the dive and levels its roll.
class SubmarinePhysics : public ShipPhysics
{
public:
    SubmarinePhysics(MShip* ship, SubmarineDepthState* state)
        : ShipPhysics(ship)
        , m_State(state)
    {
    }
    void CalcForces(float dt) override;
    // The periscope breaks and mends with its collision shape; a hull without one has none.
    void BreakPeriscope() {}
    void RestorePeriscope() {}
    float GetDepthCorrection() const { return m_DepthCorrection; }

private:
    SubmarineDepthState* m_State;
    float m_DepthCorrection = 0.0f;
};

// A landing ship lies still while it is landed on a beach.
class LandingShipPhysics : public ShipPhysics
{
public:
    // landed: whether the ship lies on the beach (the landing ship's own state).
    LandingShipPhysics(MShip* ship, bool (*landed)(const MShip& ship))
        : ShipPhysics(ship)
        , m_Landed(landed)
    {
    }
    void CalcForces(float dt) override;

private:
    bool (*m_Landed)(const MShip& ship);
};
