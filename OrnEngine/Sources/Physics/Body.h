#pragma once

#include "Physics/DynMath.h"
#include "Physics/PooledList.h"

#include <cstdint>
#include <vector>

namespace Dyn {

class Scene;
class Shape;
struct ShapeDesc;
class BroadPhaseObject;
class CollisionCallback;
struct ContactInformation;

enum BodyFlags : uint32_t
{
    eBodyStatic = 0x01,
    eBodyInactive = 0x02,
    eBodyNoGravity = 0x04,
    eBodyCollider = 0x08,
    eBodySleeping = 0x10,
};

struct BodyDynamics : PoolLink
{
    Vector velocity;
    Vector angularVelocity;
    float maxLinearVelocity = 0.0f;
    float maxAngularVelocity = 0.0f;
    Vector correctionVelocity;
    Vector correctionAngularVelocity;
    Vector force;
    Vector torque;
    float inverseMass = 0.0f;
    Vector inverseInertia;
    Matrix3x3 worldInverseInertia;
    Matrix lastPosition;
    bool yawOnly = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;

    // The zero-filled record shared by static bodies.
    void Clear();
};

struct BodyDesc
{
    bool yawOnly = false;
    float mass = 1.0f;
    Vector inertia{1.0f, 1.0f, 1.0f};
    Matrix position;
    Vector velocity;
    Vector angularVelocity;
    uint32_t flags = 0;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float maxLinearVelocity = 1000.0f;
    float maxAngularVelocity = 1000.0f;
    CollisionCallback* collisionCallback = nullptr;
    void* userData = nullptr;
    std::vector<const ShapeDesc*> shapes;
};

class Body : public PoolLink
{
public:
    Body(Scene* scene, BodyDynamics* dynamics, const BodyDesc& desc, uint64_t creationIndex = 0);
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    Scene* GetScene() const { return m_scene; }
    // Rank of the body among its scene's bodies by creation; it orders contact pairs.
    uint64_t GetCreationIndex() const { return m_creationIndex; }
    BodyDynamics* GetDynamics() const { return m_dynamics; }

    const Matrix& GetPosition() const { return m_position; }
    const Vector& GetTranslation() const { return m_position.T; }
    void SetPosition(const Matrix& m);
    Matrix GetExtrapolatedPosition(float t) const;
    // Pose write used by the integrator only.
    Matrix& PositionRef() { return m_position; }

    Vector GetVelocity() const { return m_dynamics->velocity; }
    Vector GetAngularVelocity() const { return m_dynamics->angularVelocity; }
    void SetVelocity(const Vector& v);
    void SetAngularVelocity(const Vector& w);
    void SetForce(const Vector& f);
    void AddForce(const Vector& f);
    void AddForce(const Vector& f, const Vector& worldPoint);
    void AddTorque(const Vector& t);
    void SetVelocityDamping(float d) { m_dynamics->linearDamping = d; }
    void SetAngularVelocityDamping(float d) { m_dynamics->angularDamping = d; }
    float GetMass() const;
    void SetMass(float mass);
    Vector GetInertia() const;
    void SetInertia(const Vector& inertia);

    uint32_t GetFlags() const { return m_flags; }
    bool IsStatic() const { return (m_flags & eBodyStatic) != 0; }
    bool IsDynamic() const { return (m_flags & eBodyStatic) == 0; }
    bool IsSleeping() const { return (m_flags & eBodySleeping) != 0; }
    bool IsMoving() const { return (m_flags & (eBodyStatic | eBodyInactive)) == 0; }
    bool NotMoving() const { return !IsMoving(); }
    bool IsCollider() const { return (m_flags & eBodyCollider) != 0; }
    void SetToActive() { m_flags &= ~uint32_t(eBodyInactive | eBodySleeping); }
    void SetToInactive() { m_flags |= eBodyInactive; }
    void SetToSleeping() { m_flags |= eBodySleeping; }
    void SetCollider() { m_flags |= eBodyCollider; }
    void SetNoGravity() { m_flags |= eBodyNoGravity; }
    void UnsetCollider() { m_flags &= ~uint32_t(eBodyCollider); }
    void* GetUserData() const { return m_userData; }
    CollisionCallback* GetCollisionCallback() const { return m_collisionCallback; }

    Shape* CreateShape(const ShapeDesc* desc);
    Shape* GetShape() const { return m_shapes; }
    void ReleaseAllShapes();
    void RecalcBounding();
    void GetBounding(Vector& min, Vector& max) const { min = m_bounding.min; max = m_bounding.max; }
    const Box& GetBoundingBox() const { return m_bounding; }
    void SetBounding(const Vector& min, const Vector& max) { m_bounding.min = min; m_bounding.max = max; }
    // World box of the local bounding box under the current pose.
    Box WorldBounding() const { return TransformBox(m_bounding, m_position); }

    BroadPhaseObject* GetBroadPhaseObject() const { return m_broadPhaseObject; }
    void SetBroadPhaseObject(BroadPhaseObject* o) { m_broadPhaseObject = o; }

    void AddContactInfo(ContactInformation* m);
    void EraseContactInfo(ContactInformation* m);
    ContactInformation* GetContactInfo(const Body* other) const;
    void EraseAllContactInfo();
    const std::vector<ContactInformation*>& GetContacts() const { return m_contacts; }

    // Set by Scene::ReleaseBody so that a second release is ignored without searching the queue.
    bool released = false;
    int32_t sleepCounter = 20;
    int32_t solverStamp = 0;
    int32_t solverIndex = 0;
    int16_t groupMark = 0;

private:
    // Writes the world box into the broad-phase object and tells the broad phase.
    void RefreshBroadPhase();

    Scene* m_scene;
    BodyDynamics* m_dynamics;
    uint64_t m_creationIndex;
    Matrix m_position;
    Box m_bounding{Vector(), Vector()};
    uint32_t m_flags;
    BroadPhaseObject* m_broadPhaseObject = nullptr;
    CollisionCallback* m_collisionCallback;
    void* m_userData;
    Shape* m_shapes = nullptr;
    std::vector<ContactInformation*> m_contacts;
};

} // namespace Dyn
