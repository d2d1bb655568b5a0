#include "Collision/Shape.h"

#include "Physics/Body.h"
#include "Physics/CriticalSection.h"

namespace Dyn {

// One lock for all shapes: a mask change erases the owning body's manifolds under it. Built on
// first use, so that it never precedes the Windows API layer's own start-up.
CriticalSection& erase_contact_lock()
{
    static CriticalSection lock;
    return lock;
}

Shape::Shape(const ShapeDesc* desc, Body* b)
    : body(b), type(desc->type), restitution(desc->restitution), friction(desc->friction),
      ownerGroup(desc->ownerGroup), collisionMask(desc->collisionMask)
{
}

void Shape::EraseBodyContacts()
{
    LockGuard<CriticalSection> guard(erase_contact_lock());
    body->EraseAllContactInfo();
}

void Shape::SetOwnerGroup(int32_t g)
{
    ownerGroup = g;
    EraseBodyContacts();
}

void Shape::SetCollisionMask(int32_t m)
{
    collisionMask = m;
    EraseBodyContacts();
}

void Shape::SetOwnerGroupFlag(int32_t bits)
{
    ownerGroup |= bits;
    EraseBodyContacts();
}

void Shape::ClearOwnerGroupFlag(int32_t bits)
{
    ownerGroup &= ~bits;
    EraseBodyContacts();
}

void Shape::SetCollisionMaskFlag(int32_t bits)
{
    collisionMask |= bits;
    EraseBodyContacts();
}

void Shape::ClearCollisionMaskFlag(int32_t bits)
{
    collisionMask &= ~bits;
    EraseBodyContacts();
}

void Shape::SetTranslation(const Vector& t)
{
    position.T = t;
    RecalcBounding();
}

void Shape::SetBoundingFromLocalBox(const Box& local)
{
    bounding = TransformBox(local, position);
    NotifyBody();
}

void Shape::NotifyBody()
{
    if (body)
        body->RecalcBounding();
}

} // namespace Dyn
