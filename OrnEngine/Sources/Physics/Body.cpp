#include "Physics/Body.h"

#include "Collision/BoxShape.h"
#include "Collision/BroadPhaseManager.h"
#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/CylinderShape.h"
#include "Collision/SphereShape.h"
#include "Collision/TerrainShape.h"
#include "Physics/Scene.h"

#include <algorithm>
#include <cstring>

namespace Dyn {

void BodyDynamics::Clear()
{
    velocity = angularVelocity = Vector();
    maxLinearVelocity = maxAngularVelocity = 0.0f;
    correctionVelocity = correctionAngularVelocity = Vector();
    force = torque = Vector();
    inverseMass = 0.0f;
    inverseInertia = Vector();
    worldInverseInertia = Matrix3x3();
    lastPosition.X = lastPosition.Y = lastPosition.Z = lastPosition.T = Vector();
    yawOnly = false;
    linearDamping = angularDamping = 0.0f;
}

Body::Body(Scene* scene, BodyDynamics* dynamics, const BodyDesc& desc, uint64_t creationIndex)
    : m_scene(scene), m_dynamics(dynamics), m_creationIndex(creationIndex), m_position(desc.position), m_flags(desc.flags),
      m_collisionCallback(desc.collisionCallback), m_userData(desc.userData)
{
    if (IsStatic())
        return;
    BodyDynamics& d = *m_dynamics;
    d.velocity = desc.velocity;
    d.angularVelocity = desc.angularVelocity;
    d.maxLinearVelocity = desc.maxLinearVelocity;
    d.maxAngularVelocity = desc.maxAngularVelocity;
    d.linearDamping = desc.linearDamping;
    d.angularDamping = desc.angularDamping;
    d.force = d.torque = d.correctionVelocity = d.correctionAngularVelocity = Vector();
    d.inverseMass = 1.0f / desc.mass;
    for (int i = 0; i < 3; ++i)
        d.inverseInertia[i] = desc.inertia[i] > 0.0f ? 1.0f / desc.inertia[i] : 0.0f;
    d.worldInverseInertia = Matrix3x3();
    d.lastPosition = desc.position;
    d.yawOnly = desc.yawOnly;
}

Body::~Body()
{
    EraseAllContactInfo();
}

void Body::RefreshBroadPhase()
{
    if (!IsCollider() || !m_broadPhaseObject)
        return;
    m_broadPhaseObject->BoundingWorld() = WorldBounding();
    m_scene->GetCollisionSystem()->GetBroadPhase()->UpdateObject(m_broadPhaseObject);
}

void Body::SetPosition(const Matrix& m)
{
    m_position = m;
    if (IsStatic())
    {
        RefreshBroadPhase();
        return;
    }
    m_dynamics->lastPosition = m;
    // A sleeping body's box is not refreshed by the collision stage; moving it here keeps the
    // broad phase in step with the teleport.
    if (IsSleeping())
        RefreshBroadPhase();
}

Matrix Body::GetExtrapolatedPosition(float t) const
{
    return Interpolate(m_dynamics->lastPosition, m_position, t);
}

void Body::SetVelocity(const Vector& v)
{
    m_dynamics->velocity = v;
    SetToActive();
}

void Body::SetAngularVelocity(const Vector& w)
{
    m_dynamics->angularVelocity = w;
    SetToActive();
}

void Body::SetForce(const Vector& f)
{
    m_dynamics->force = f;
    SetToActive();
}

void Body::AddForce(const Vector& f)
{
    m_dynamics->force += f;
    SetToActive();
}

void Body::AddForce(const Vector& f, const Vector& p)
{
    m_dynamics->force += f;
    m_dynamics->torque += (p - m_position.T).Cross(f);
    SetToActive();
}

void Body::AddTorque(const Vector& t)
{
    m_dynamics->torque += t;
    SetToActive();
}

float Body::GetMass() const
{
    return IsStatic() ? 0.0f : 1.0f / m_dynamics->inverseMass;
}

void Body::SetMass(float mass)
{
    m_dynamics->inverseMass = 1.0f / mass;
}

Vector Body::GetInertia() const
{
    const Vector& i = m_dynamics->inverseInertia;
    return {1.0f / i.x, 1.0f / i.y, 1.0f / i.z};
}

void Body::SetInertia(const Vector& inertia)
{
    for (int i = 0; i < 3; ++i)
        m_dynamics->inverseInertia[i] = inertia[i] == 0.0f ? 0.0f : 1.0f / inertia[i];
}

Shape* Body::CreateShape(const ShapeDesc* desc)
{
    const bool hadShape = m_shapes != nullptr;
    Shape* s = nullptr;
    if (desc)
    {
        switch (desc->type)
        {
        case eSphereShape: s = new SphereShape(static_cast<const SphereShapeDesc*>(desc), this); break;
        case eBoxShape: s = new BoxShape(static_cast<const BoxShapeDesc*>(desc), this); break;
        case eCylinderShape: s = new CylinderShape(static_cast<const CylinderShapeDesc*>(desc), this); break;
        case eConvexMeshShape: s = new ConvexMeshShape(static_cast<const ConvexMeshShapeDesc*>(desc), this); break;
        case eTerrainShape: s = new TerrainShape(static_cast<const TerrainShapeDesc*>(desc), this); break;
        default: break;
        }
    }
    if (s)
    {
        s->next = m_shapes;
        if (m_shapes)
            m_shapes->prev = s;
        m_shapes = s;
        RecalcBounding();
    }
    if (!hadShape && !IsCollider())
        m_scene->GetCollisionSystem()->CreateCollider(this);
    return s;
}

void Body::ReleaseAllShapes()
{
    if (IsCollider())
        m_scene->GetCollisionSystem()->ReleaseCollider(this);
    Shape* s = m_shapes;
    while (s)
    {
        Shape* n = s->next;
        delete s;
        s = n;
    }
    m_shapes = nullptr;
    EraseAllContactInfo();
}

void Body::RecalcBounding()
{
    m_bounding = Box::Empty();
    for (Shape* s = m_shapes; s; s = s->next)
        m_bounding.Extend(s->bounding);
    RefreshBroadPhase();
}

void Body::AddContactInfo(ContactInformation* m)
{
    m->listIndex[m->SideOf(this)] = uint32_t(m_contacts.size());
    m_contacts.push_back(m);
}

void Body::EraseContactInfo(ContactInformation* m)
{
    size_t i = m->listIndex[m->SideOf(this)];
    if (i >= m_contacts.size() || m_contacts[i] != m)
    {
        auto it = std::find(m_contacts.begin(), m_contacts.end(), m);
        if (it == m_contacts.end())
            return;
        i = size_t(it - m_contacts.begin());
    }
    // The last entry takes the erased one's place.
    ContactInformation* last = m_contacts.back();
    m_contacts[i] = last;
    last->listIndex[last->SideOf(this)] = uint32_t(i);
    m_contacts.pop_back();
}

ContactInformation* Body::GetContactInfo(const Body* other) const
{
    for (ContactInformation* m : m_contacts)
        if (m->bodyB == other)
            return m;
    return nullptr;
}

void Body::EraseAllContactInfo()
{
    if (!m_scene || !m_scene->GetCollisionSystem())
    {
        m_contacts.clear();
        return;
    }
    ContactInformationManager* cm = m_scene->GetCollisionSystem()->GetContactManager();
    while (!m_contacts.empty())
        cm->EraseManifold(m_contacts.front());
}

} // namespace Dyn
