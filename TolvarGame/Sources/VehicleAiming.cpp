#include "VehicleAiming.h"

#include "MVehicle.h"
#include "SGameEntity.h"
#include "mship.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kGravity = 9.81f;
constexpr float kAimPi = 3.14159265f;
constexpr float kAimTwoPi = 6.28318531f;

float WrapAimAngle(float a)
{
    a = std::fmod(a, kAimTwoPi);
    if (a <= -kAimPi)
        a += kAimTwoPi;
    else if (a > kAimPi)
        a -= kAimTwoPi;
    return a;
}

Orn::cVector3 Normalised(const Orn::cVector3& v)
{
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    const float f = s > 1e-10f ? 1.0f / std::sqrt(s) : 1.0f / 1e-5f;
    return Orn::cVector3(v.x * f, v.y * f, v.z * f);
}

// asin through atan, which stays finite at the clamped ends.
float SafeAsin(float y)
{
    y = std::clamp(y, -1.0f, 1.0f);
    return 2.0f * std::atan(y / (std::sqrt(1.0f - y * y) + 1.0f));
}

} // namespace

bool GetArtilleryAngles(MVehicle* unit, const Orn::cVector3& target, const Orn::cVector3& gun, float speed,
                        float& elevation, float& traverse)
{
    const Orn::cVector3 d(target.x - gun.x, target.y - gun.y, target.z - gun.z);
    const Orn::cVector3 n = Normalised(d);
    const float heading = std::atan2(n.x, n.z);
    const float r2 = d.x * d.x + d.z * d.z;
    const float r = std::sqrt(r2);
    // A projectile without speed reaches nothing: the farthest shot, as out of reach.
    const float k = speed > 0.0f ? r2 * kGravity / (2.0f * speed * speed) : 0.0f;
    const float disc = r2 - 4.0f * k * (d.y + k);
    bool reached = speed > 0.0f && k > 0.0f && disc >= 0.0f;
    float worldElevation = kAimPi / 4.0f;
    if (reached)
        worldElevation = std::atan((r - std::sqrt(disc)) / (2.0f * k));
    if (unit == nullptr)
    {
        traverse = WrapAimAngle(-heading);
        elevation = WrapAimAngle(worldElevation);
        return reached;
    }
    const Orn::cVector3 world(std::cos(worldElevation) * std::sin(heading), std::sin(worldElevation),
                              std::cos(worldElevation) * std::cos(heading));
    const Orn::cVector3 local = unit->IXFWorld().TransformVector(world);
    elevation = WrapAimAngle(SafeAsin(local.y));
    traverse = WrapAimAngle(-std::atan2(local.x, local.z));
    return reached;
}

void MVehicle::CalcNextTorpedoDeviation()
{
    float& d = m_TorpedoDeviation;
    d = d >= 0.0f ? -d - 35.0f : -d;
    if (d > 80.0f)
        d = 0.0f;
}

AAGunnerErrorModifierParams AAGunnerErrorModifier;
Orn::cVector3 (*PlaneAngularVelocity)(const SEntity* plane) = nullptr;
int (*PartyRelation)(int shooterParty, int targetParty) = nullptr;

namespace
{

constexpr float kLeadCap = 12.0f;
constexpr float kTick = 0.05f;

float Dot3(const Orn::cVector3& a, const Orn::cVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Orn::cVector3 Sub3(const Orn::cVector3& a, const Orn::cVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Orn::cVector3 AddScaled3(const Orn::cVector3& a, const Orn::cVector3& b, float k)
{
    return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k};
}

float AimDistance(const Orn::cVector3& A, const Orn::cVector3& P)
{
    const Orn::cVector3 d = Sub3(A, P);
    const float q = Dot3(d, d);
    return q <= 1e-10f ? 0.0f : std::sqrt(q);
}

// v rotated about the unit axis n by the angle a (Rodrigues), turning y towards x in a frame
// (x, y, n) with x cross y = n.
Orn::cVector3 RotateAbout(const Orn::cVector3& v, const Orn::cVector3& n, float a)
{
    const float c = std::cos(a);
    const float s = -std::sin(a);
    const Orn::cVector3 cross{n.y * v.z - n.z * v.y, n.z * v.x - n.x * v.z, n.x * v.y - n.y * v.x};
    const float k = Dot3(n, v) * (1.0f - c);
    return {v.x * c + cross.x * s + n.x * k, v.y * c + cross.y * s + n.y * k, v.z * c + cross.z * s + n.z * k};
}

// The smaller non-negative root of (o - s^2) r^2 + b r + m^2 = 0; false when neither is.
bool LeadRoot(float o, float s2, float b, float m, float& r)
{
    const float a = o - s2;
    const float disc = b * b - 4.0f * m * m * a;
    if (disc < 0.0f)
    {
        r = 0.0f;
        return true;
    }
    const float root = std::sqrt(disc);
    const float ra = (root - b) / (2.0f * a);
    const float rb = (-b - root) / (2.0f * a);
    if (ra >= 0.0f && rb >= 0.0f)
        r = std::min(ra, rb);
    else if (ra >= 0.0f)
        r = ra;
    else if (rb >= 0.0f)
        r = rb;
    else
        return false;
    return true;
}

} // namespace

void CalcTargetPos(const Orn::cVector3& P, float s, SEntity* target, const Orn::cVector3& U, Orn::cVector3& A,
                   float& D)
{
    const Orn::cVector3 T = target->WPosition();
    A = T;
    if (s >= 2.0f)
    {
        Orn::cVector3 V = target->GetVelocity();
        if (target->IsA(ET_PLANE) && PlaneAngularVelocity != nullptr)
        {
            const Orn::cVector3 w = PlaneAngularVelocity(target);
            const float w2 = Dot3(w, w);
            if (w2 > 0.001f)
            {
                const float wl = std::sqrt(w2);
                const Orn::cVector3 n{w.x / wl, w.y / wl, w.z / wl};
                const Orn::cVector3 turned = RotateAbout(V, n, wl);
                V = {(V.x + turned.x) * 0.5f, (V.y + turned.y) * 0.5f, (V.z + turned.z) * 0.5f};
            }
        }
        V = Sub3(V, U);
        if (target->IsA(ET_SHIP))
            V.y = 0.0f;
        const Orn::cVector3 d = Sub3(T, P);
        const float d2 = Dot3(d, d);
        const float m = std::sqrt(d2);
        if (d2 > 1e-10f && m > 1.0f)
        {
            const float l = Dot3(d, V) / m;
            const float o = Dot3(V, V);
            float r = 0.0f;
            if (o - l * l >= 0.01f)
            {
                if (s * s > 1.5f * o && !LeadRoot(o, s * s, 2.0f * m * l, m, r))
                    r = 0.0f;
            }
            else
            {
                r = m / (s - l);
                if (!(r >= 0.0f))
                    r = 0.0f;
            }
            const float t = std::min(r, kLeadCap) + AAGunnerErrorModifier.CalcTargetPosTimeAddFix +
                            m * AAGunnerErrorModifier.CalcTargetPosTimeAddMul * 0.001f;
            A = AddScaled3(T, V, t);
        }
    }
    D = AimDistance(A, P);
}

void CalcTargetPosWithTurning(const Orn::cVector3& P, float s, MShip* ship, const Orn::cVector3& U,
                              Orn::cVector3& A, Orn::cMatrix4x4& M, float& D)
{
    const float k = ship->GetControlManager().ToTurn * ship->TurnEfficiency;
    M = Orn::cMatrix4x4::Identity();
    if (k == 0.0f)
    {
        CalcTargetPos(P, s, ship, U, A, D);
        return;
    }
    const Orn::cMatrix4x4& W = ship->ValidateWorld();
    const Orn::cVector3 T = ship->WPosition();
    Orn::cVector3 V = Sub3(ship->GetVelocity(), U);
    V.y = 0.0f;
    A = T;
    const Orn::cVector3 d = Sub3(T, P);
    const float d2 = Dot3(d, d);
    const float m = std::sqrt(d2);
    if (d2 > 1e-10f && m > 1.0f)
    {
        const float l = (d.x * V.x + d.z * V.z) / m;
        const float o = V.x * V.x + V.z * V.z;
        float r = 0.0f;
        bool timed = true;
        if (o - l * l >= 0.01f)
            timed = LeadRoot(o, s * s, 2.0f * m * l, m, r);
        else
        {
            r = m / (s - l);
            timed = r >= 0.0f;
        }
        if (timed && r > 0.0f)
        {
            const float t = r + kTick;
            const float R = ship->GetTurnRadius(std::fabs(ship->GetControlManager().Thrust)) / k;
            // A ship without a turn radius (at rest, or a class without one) turns no angle.
            const bool circles = std::isfinite(R) && std::fabs(R) > 1e-6f;
            const Orn::cVector3 C = circles ? Orn::cVector3{T.x - R * W.m[2][2], T.y, T.z + R * W.m[2][0]} : T;
            const float a = circles ? -(ship->GetVelocityMagnitude() * t / R) : 0.0f;
            const float ca = std::cos(a);
            const float sa = std::sin(a);
            M.m[0][0] = ca;
            M.m[0][2] = -sa;
            M.m[2][0] = sa;
            M.m[2][2] = ca;
            const Orn::cVector3 rel = Sub3(T, C);
            A = {C.x + rel.x * ca + rel.z * sa, C.y + rel.y, C.z - rel.x * sa + rel.z * ca};
            A = AddScaled3(A, U, -t);
        }
    }
    D = AimDistance(A, P);
}

void DirectAim(const Orn::cVector3& T, const Orn::cVector3& O, const Orn::cMatrix4x4& F, Orn::cVector2& out)
{
    const Orn::cVector3 d = Sub3(T, O);
    const Orn::cVector3 local{d.x * F.m[0][0] + d.y * F.m[1][0] + d.z * F.m[2][0],
                              d.x * F.m[0][1] + d.y * F.m[1][1] + d.z * F.m[2][1],
                              d.x * F.m[0][2] + d.y * F.m[1][2] + d.z * F.m[2][2]};
    const float n = std::sqrt(Dot3(local, local));
    const Orn::cVector3 u = n > 0.0f ? Orn::cVector3{local.x / n, local.y / n, local.z / n} : Orn::cVector3{0, 0, 0};
    out.x = -std::atan2(u.x, u.z);
    out.y = SafeAsin(u.y);
}

int CrashTime(const Orn::cVector3& P, const Orn::cVector3& Q, float s, const Orn::cVector3& V, float& t1, float& t2)
{
    const Orn::cVector3 d = Sub3(P, Q);
    const float e = Dot3(d, d);
    const float f = Dot3(d, V);
    const float a = Dot3(V, V) - s * s;
    if (a > -0.0001f && a < 0.0001f)
    {
        if (std::fabs(f) < 0.0001f)
            return 0;
        t1 = std::max(e / f, 0.0f);
        return 1;
    }
    const float disc = f * f - 4.0f * a * e;
    if (disc < 0.0f)
        return 0;
    const float k = 1.0f / (2.0f * a);
    const float root = std::sqrt(disc);
    const float x = (f + root) * k;
    const float y = (f - root) * k;
    t1 = std::max(x, y);
    t2 = std::min(x, y);
    if (t1 < 0.0f)
        return 0;
    return t2 >= 0.0f ? 2 : 1;
}

bool CloserCrashPosition(const Orn::cVector3& P, const Orn::cVector3& Q, float s, const Orn::cVector3& V,
                         Orn::cVector3& out)
{
    float t1 = 0.0f;
    float t2 = 0.0f;
    const int n = CrashTime(P, Q, s, V, t1, t2);
    if (n == 0)
        return false;
    out = AddScaled3(Q, V, n == 1 ? t1 : t2);
    return true;
}

bool CheckValidGunTarget(SEntity* shooter, SGameEntity* target)
{
    if (target == nullptr || target->mDeadMeat)
        return false;
    if (shooter == nullptr || shooter->mParent == nullptr || shooter->mParent->mDeadMeat)
        return false;
    const int a = static_cast<int>(shooter->mParty);
    const int b = static_cast<int>(target->mParty);
    const int relation = PartyRelation != nullptr ? PartyRelation(a, b) : (a == b ? 0 : 1);
    return relation != 0;
}
