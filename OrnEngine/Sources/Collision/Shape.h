#pragma once

#include "Physics/DynMath.h"

#include <cstdint>

namespace Dyn {

class Body;
class CriticalSection;

// Serialises the manifold erasure of the mask setters.
CriticalSection& erase_contact_lock();

// Shape kinds; narrow-phase tables are indexed typeA * 6 + typeB, so the numbering is fixed.
enum ShapeType : int32_t
{
    eSphereShape = 0,
    eBoxShape = 1,
    eCylinderShape = 2,
    eConvexMeshShape = 4,
    eTerrainShape = 5,
};

inline constexpr int kShapeTypeCount = 6;
// Widening of every convex shape's bounding box.
inline constexpr float kShapeMargin = 0.02f;

struct ShapeDesc
{
    float restitution = 0.0f;
    float friction = 0.0f;
    int32_t ownerGroup = 0;
    int32_t collisionMask = 0;
    ShapeType type = eSphereShape;
};

class Shape
{
public:
    Shape(const ShapeDesc* desc, Body* body);
    virtual ~Shape() = default;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Recomputes `bounding` in the body frame, then the body's bounds.
    virtual void RecalcBounding() = 0;
    virtual void GetSupportPoint(Vector& out, const Vector& dir, const Matrix& world) const = 0;
    virtual void GetSupportPointD(VectorD& out, const VectorD& dir, const Matrix& world) const = 0;

    Body* GetBody() const { return body; }
    ShapeType GetType() const { return type; }
    int32_t GetOwnerGroup() const { return ownerGroup; }
    int32_t GetCollisionMask() const { return collisionMask; }
    void SetOwnerGroup(int32_t g);
    void SetCollisionMask(int32_t m);
    void SetOwnerGroupFlag(int32_t bits);
    void ClearOwnerGroupFlag(int32_t bits);
    void SetCollisionMaskFlag(int32_t bits);
    void ClearCollisionMaskFlag(int32_t bits);
    const Matrix& GetPosition() const { return position; }
    const Vector& GetTranslation() const { return position.T; }
    void SetTranslation(const Vector& t);
    const Box& GetBounding() const { return bounding; }
    float GetFriction() const { return friction; }
    float GetRestitution() const { return restitution; }
    // The shape's pose composed with a body matrix.
    Matrix WorldMatrix(const Matrix& bodyMatrix) const { return position.ComposedWith(bodyMatrix); }

    Body* body;
    ShapeType type;
    Box bounding;
    float restitution;
    float friction;
    int32_t ownerGroup;
    int32_t collisionMask;
    Matrix position;
    Shape* next = nullptr;
    Shape* prev = nullptr;

protected:
    // Sets `bounding` to a local box carried by `position`, then updates the body.
    void SetBoundingFromLocalBox(const Box& local);
    void NotifyBody();

private:
    void EraseBodyContacts();
};

// Base of shapes with a support query.
class ConvexShape : public Shape
{
public:
    using Shape::Shape;
};

} // namespace Dyn
