#include "Collision/ContactInformation.h"

#include "Physics/Body.h"

#include <cmath>

namespace Dyn {

void ContactInformation::Init(Body* a, Body* b)
{
    count = 0;
    bodyA = a;
    bodyB = b;
    groupMark = -1;
    a->AddContactInfo(this);
    b->AddContactInfo(this);
}

float ContactInformation::Separation(const CachedContact& c) const
{
    const Vector p1 = bodyA->GetPosition().TransformPoint(c.pointA);
    const Vector p2 = bodyB->GetPosition().TransformPoint(c.pointB);
    return (p1 - p2).Dot(c.normal);
}

void ContactInformation::RemoveContact(int i)
{
    --count;
    contacts[i] = contacts[count];
}

void ContactInformation::Update()
{
    int i = 0;
    while (i < count)
    {
        CachedContact& c = contacts[i];
        const Vector p1 = bodyA->GetPosition().TransformPoint(c.pointA);
        const Vector p2 = bodyB->GetPosition().TransformPoint(c.pointB);
        c.separation = (p1 - p2).Dot(c.normal);
        const Vector drift = (p1 - p2) - c.normal * c.separation;
        // Non-finite contacts are dropped as well: they can only come from bad poses.
        if (!(c.separation >= kBreakSeparation) || !(drift.Dot(drift) < kMatchDistanceSq))
        {
            RemoveContact(i);
            continue;
        }
        ++i;
    }
}

int ContactInformation::GetCacheIndex(const Contact& c) const
{
    for (int i = 0; i < count; ++i)
    {
        if ((contacts[i].pointA - c.pointA).LengthSq() < kMatchDistanceSq)
            return i;
        if ((contacts[i].pointB - c.pointB).LengthSq() < kMatchDistanceSq)
            return i;
    }
    return count;
}

void ContactInformation::AddContact(const Contact& c)
{
    // Normals off unit length (zero, NaN) are ignored.
    if (!(std::fabs(1.0f - c.normal.LengthSq()) <= 0.05f))
        return;
    const int i = GetCacheIndex(c);
    int slot;
    if (i < count)
        slot = i;
    else if (count < 4)
    {
        slot = count++;
        contacts[slot].normalImpulse = 0.0f;
        contacts[slot].correctionImpulse = 0.0f;
    }
    else
    {
        const Vector& p0 = contacts[0].pointA;
        const Vector& p1 = contacts[1].pointA;
        const Vector& p2 = contacts[2].pointA;
        const Vector& p3 = contacts[3].pointA;
        const Vector& q = c.pointA;
        const float a0 = (q - p1).Cross(p3 - p2).LengthSq();
        const float a1 = (q - p0).Cross(p3 - p2).LengthSq();
        const float a2 = (q - p0).Cross(p3 - p1).LengthSq();
        const float a3 = (q - p0).Cross(p2 - p1).LengthSq();
        slot = a0 >= a1 ? 0 : 1;
        float best = slot == 0 ? a0 : a1;
        if (a2 > best) { slot = 2; best = a2; }
        if (a3 > best) slot = 3;
    }
    CachedContact& cc = contacts[slot];
    cc.normal = c.normal;
    cc.pointA = c.pointA;
    cc.pointB = c.pointB;
    cc.separation = Separation(cc);
}

} // namespace Dyn
