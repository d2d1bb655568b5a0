#pragma once

#include "Collision/BoxShape.h"
#include "Collision/SphereShape.h"
#include "Physics/Body.h"
#include "Physics/DynamicsSystem.h"
#include "Physics/Scene.h"

#include <cmath>

namespace PhysicsTest {

// A physics system with an explicit worker count, released when the fixture ends.
class SystemScope
{
public:
    explicit SystemScope(int workers)
    {
        Dyn::DynamicsSystem::ReleaseSystem();
        Dyn::SystemDesc desc;
        desc.numThreads = workers;
        system = Dyn::DynamicsSystem::CreateSystem(&desc);
    }
    ~SystemScope() { Dyn::DynamicsSystem::ReleaseSystem(); }
    SystemScope(const SystemScope&) = delete;
    SystemScope& operator=(const SystemScope&) = delete;

    Dyn::Scene* NewScene(const Dyn::SceneDesc& desc = Dyn::SceneDesc()) { return system->CreateScene(&desc); }

    Dyn::DynamicsSystem* system;
};

inline Dyn::Matrix At(float x, float y, float z)
{
    Dyn::Matrix m;
    m.T = Dyn::Vector(x, y, z);
    return m;
}

inline Dyn::Body* AddBox(Dyn::Scene* scene, const Dyn::Vector& pos, const Dyn::Vector& half, bool isStatic,
                         float friction = 0.5f)
{
    Dyn::BoxShapeDesc box;
    box.halfSize = half;
    box.friction = friction;
    box.ownerGroup = 1;
    box.collisionMask = 1;
    Dyn::BodyDesc desc;
    desc.position = At(pos.x, pos.y, pos.z);
    desc.flags = isStatic ? Dyn::eBodyStatic : 0u;
    desc.mass = 1.0f;
    const float w = 2.0f * half.x, h = 2.0f * half.y, d = 2.0f * half.z;
    desc.inertia = Dyn::Vector((h * h + d * d) / 12.0f, (w * w + d * d) / 12.0f, (w * w + h * h) / 12.0f);
    desc.shapes.push_back(&box);
    return scene->CreateBody(&desc);
}

inline Dyn::Body* AddSphere(Dyn::Scene* scene, const Dyn::Vector& pos, float radius, bool isStatic)
{
    Dyn::SphereShapeDesc s;
    s.radius = radius;
    s.ownerGroup = 1;
    s.collisionMask = 1;
    Dyn::BodyDesc desc;
    desc.position = At(pos.x, pos.y, pos.z);
    desc.flags = isStatic ? Dyn::eBodyStatic : 0u;
    desc.shapes.push_back(&s);
    return scene->CreateBody(&desc);
}

inline bool Near(const Dyn::Vector& a, const Dyn::Vector& b, float tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

} // namespace PhysicsTest
