#include "PilotFlightMath.h"

#include "GameHelpers.h"
#include "Math/cMatrix4x4.h"

#include <algorithm>
#include <cmath>

namespace PilotFlightMath
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kTwoPi = 6.28318531f;

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Clamps between two bounds given in either order.
float ClampEither(float v, float a, float b)
{
    return a <= b ? Clamp(v, a, b) : Clamp(v, b, a);
}

}  // namespace

float MoveSpeed(float wantedSpeed, float levelSpeed, float dist, float lo, float hi, float lag)
{
    float g = 0.0f;
    if (!(hi == lo) && std::isfinite(lo) && std::isfinite(hi))
    {
        g = 0.5f * (dist - lo) / (hi - lo);
        g = std::isnan(g) ? 0.0f : Clamp(g, 0.0f, 0.5f);
    }
    return levelSpeed + std::max(g, lag) * (wantedSpeed - levelSpeed);
}

float ApproachClimbFactor(float planeAltitude, float dist)
{
    float d = dist - 1000.0f;
    d = std::isnan(d) ? 50.0f : Clamp(d, 50.0f, 2000.0f);
    const float r = std::max(1400.0f - planeAltitude, 50.0f) / d;
    const float f = 0.35f + (r - 0.05f) * 3.5714288f;
    return std::isnan(f) ? 0.35f : Clamp(f, 0.35f, 1.6f);
}

float WingmanLag(bool inPosition, float bearingOff, float dist, float dontWaitForHdgDiff, float waitForHdgDiff,
                 float goodPositionDist, float nearbyDist)
{
    if (inPosition)
        return 1.0f;
    float a = 0.0f;
    if (!(waitForHdgDiff == dontWaitForHdgDiff))
    {
        const float t = (bearingOff - dontWaitForHdgDiff) / (waitForHdgDiff - dontWaitForHdgDiff);
        if (t > 1.0f)
            return 1.0f;
        a = t < 0.0f || std::isnan(t) ? 0.0f : t;
    }
    float c = 1.0f;
    if (!(nearbyDist == goodPositionDist))
    {
        c = 1.0f - (dist - goodPositionDist) / (nearbyDist - goodPositionDist);
        c = std::isnan(c) ? 0.0f : Clamp(c, 0.0f, 1.0f);
    }
    return std::min(1.0f, a + c);
}

float LookAheadTime(float d0, const float times[2], const float dists[2])
{
    if (dists[0] == dists[1])
        return times[0];
    const float t = times[0] + (times[1] - times[0]) * (d0 - dists[0]) / (dists[1] - dists[0]);
    return std::isnan(t) ? times[0] : ClampEither(t, times[0], times[1]);
}

int PlanQuadrant(bool left, float phi)
{
    const bool away = left ? phi < 0.0f : phi >= 0.0f;
    if (away)
        return std::fabs(phi) > kHalfPi ? 4 : 2;
    return std::fabs(phi) > kHalfPi ? 3 : 1;
}

namespace
{
Plan MakePlan(uint32_t bits, float c)
{
    Plan p;
    p.bits = bits;
    p.c = c;
    return p;
}

Plan PlanQuadrant1(const PlanInput& in, float R, float S, uint32_t ts, uint32_t to, bool L)
{
    const float lat = in.lat, lon = in.lon, phi = in.phi, u = in.u, Q = in.Q;
    float U, a, t, m;
    if (L)
    {
        U = kHalfPi - phi;
        a = R * std::sin(U);
        t = (U + kHalfPi) * Q;
        m = R + a;
    }
    else
    {
        U = phi + kHalfPi;
        a = -R * std::sin(U);
        t = (U + kHalfPi) * Q;
        m = a - R;
    }
    float V = (1.0f - std::cos(U)) * R;
    float W = R + V;
    float tc = t;
    if ((L && lat + m > 0.0f) || (!L && lat + m < 0.0f))
    {
        const float xa = std::min(Orn::ASin(std::fabs(lat + m) / (2.0f * R)), U);
        W -= 2.0f * R * (1.0f - std::cos(xa));
        m = -lat;
        tc = t - 2.0f * xa * Q;
    }
    const float c = u * tc;
    const float X = W - c + lon;
    if (X < 0.0f)
        return MakePlan(ts | MT_CIRCLE, c);
    V -= R;
    t += S;
    const float g = L ? phi : -phi;
    const float y = L ? (R + a + lat) * 0.5f : (a - R + lat) * 0.5f;
    const bool skip = L ? !(-R < y) : !(R > y);
    if (!skip)
    {
        const float z = y >= 0.0f ? (R - y) / R : (y + R) / R;
        const float j = L ? 1.0f - std::cos(g) : std::cos(g) - 1.0f;
        const float l = (2.0f * Orn::ASin(std::fabs((j * R + lat) * 0.5f) / R) + g + kTwoPi) * Q;
        const float k = R * std::sin(g);
        t += 2.0f * Orn::ASin(z) * Q;
        if (l <= t)
        {
            if (X >= -(k - u * l + lon))
                return MakePlan(ts, u * l);
            return std::fabs(lat + m) > 0.05f * X ? MakePlan(ts | MT_CIRCLE, c) : MakePlan(MT_WAIT, 0.0f);
        }
    }
    const float r = u * t;
    if (X >= -(lon + V - r))
        return MakePlan(to, r);
    return std::fabs(lat + m) > 0.05f * X ? MakePlan(ts | MT_CIRCLE, c) : MakePlan(MT_WAIT, 0.0f);
}

Plan PlanQuadrant2(const PlanInput& in, float R, uint32_t ts, bool L)
{
    const float lat = in.lat, lon = in.lon, phi = in.phi, u = in.u, Q = in.Q;
    float n, t, g;
    if (L)
    {
        n = R * (1.0f + std::cos(-phi));
        t = (kPi - phi) * Q;
        g = -phi;
    }
    else
    {
        n = -R * (1.0f + std::cos(phi));
        t = (phi + kPi) * Q;
        g = phi;
    }
    float X = 2.0f * R + R * std::sin(g);
    if ((L && lat + n > 0.0f) || (!L && lat + n < 0.0f))
    {
        const float xa = Orn::ASin(std::fabs(lat + n) / (2.0f * R));
        X -= 2.0f * R * (1.0f - std::cos(xa));
        n = -lat;
        t -= 2.0f * xa * Q;
    }
    const float c = u * t;
    const float Y = X - c + lon;
    if (Y < 0.0f)
        return MakePlan(ts | MT_CIRCLE, c);
    const float w = L ? phi + kHalfPi : kHalfPi - phi;
    const float r = u * (w + 3.0f * kHalfPi) * Q;
    if (Y >= -((1.0f - std::cos(w)) * R - R - r + lon))
        return MakePlan(ts, r);
    return std::fabs(lat + n) > 0.05f * Y ? MakePlan(ts | MT_CIRCLE, c) : MakePlan(MT_WAIT, 0.0f);
}

Plan PlanQuadrant4(const PlanInput& in, float R, float S, uint32_t ts, uint32_t to, bool L)
{
    const float lat = in.lat, lon = in.lon, phi = in.phi, u = in.u, Q = in.Q;
    float g, n;
    if (L)
    {
        g = -kHalfPi - phi;
        n = (1.0f - std::sin(g)) * R;
    }
    else
    {
        g = phi - kHalfPi;
        n = (std::sin(g) - 1.0f) * R;
    }
    float t = (g + 3.0f * kHalfPi) * Q;
    float Z = (std::cos(g) + 2.0f) * R;
    if ((L && lat + n > 0.0f) || (!L && lat + n < 0.0f))
    {
        const float xa = Orn::ASin(std::fabs(lat + n) / (2.0f * R));
        Z -= 2.0f * R * (1.0f - std::cos(xa));
        t -= 2.0f * xa * Q;
    }
    const float c = u * t;
    const float s = L ? std::sin(phi + kPi) : std::sin(kPi - phi);
    const float th = L ? (kTwoPi + phi) * Q : (kTwoPi - phi) * Q;
    if (std::fabs(Z - c + lon) >= std::fabs(-s * R - u * th + lon))
        return MakePlan(ts | MT_CIRCLE, u * std::min(S, th));
    return MakePlan(to, c);
}
}  // namespace

Plan PlanJoin(const PlanInput& in, float travelSpeed)
{
    const float R = in.Q * travelSpeed;
    if (!std::isfinite(in.Q) || !(in.Q > 0.0f) || !std::isfinite(R) || !(R > 0.0f) || !std::isfinite(in.lat) ||
        !std::isfinite(in.lon) || !std::isfinite(in.phi) || !std::isfinite(in.u))
        return MakePlan(MT_WAIT, 0.0f);
    const float S = kPi * in.Q;
    const bool L = in.lat < 0.0f;
    const uint32_t ts = L ? MT_LEFT : MT_RIGHT;
    const uint32_t to = L ? MT_RIGHT : MT_LEFT;
    Plan plan;
    switch (PlanQuadrant(L, in.phi))
    {
    case 3:
        plan = MakePlan(ts | MT_CIRCLE, in.u * std::min(std::fabs(in.phi) * in.Q, S));
        break;
    case 1:
        plan = PlanQuadrant1(in, R, S, ts, to, L);
        break;
    case 2:
        plan = PlanQuadrant2(in, R, ts, L);
        break;
    default:
        plan = PlanQuadrant4(in, R, S, ts, to, L);
        break;
    }
    if (!std::isfinite(plan.c))
        return MakePlan(MT_WAIT, 0.0f);
    return plan;
}

Orn::cVector3 ReferenceDirection(const Orn::cVector3& leaderForward, float h)
{
    const float sq = leaderForward.x * leaderForward.x + leaderForward.z * leaderForward.z;
    const float a = sq <= 1e-10f ? 0.01f : std::max(std::sqrt(sq), 0.01f);
    Orn::cVector3 dir(a * std::sin(h), leaderForward.y, a * std::cos(h));
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (!(len > 0.0f))
        return Orn::cVector3(0.0f, 0.0f, 0.0f);
    return Orn::cVector3(dir.x / len, dir.y / len, dir.z / len);
}

PlanGeometry PlanPoints(const PlanGeometryInput& in, const Plan& plan)
{
    PlanGeometry out;
    out.circleRadius = -1.0f;
    const Orn::cVector3& slot = in.slot;
    const Orn::cVector3& p3 = in.plane;
    if (plan.bits & MT_WAIT)
    {
        const float dx = p3.x - slot.x, dy = p3.y - slot.y, dz = p3.z - slot.z;
        const float sq = dx * dx + dy * dy + dz * dz;
        const float d3 = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
        const Orn::cVector3 p0(slot.x + in.dir.x * d3, slot.y + in.dir.y * d3, slot.z + in.dir.z * d3);
        const float ex = p3.x - p0.x, ey = p3.y - p0.y, ez = p3.z - p0.z;
        const float el = std::sqrt(ex * ex + ey * ey + ez * ez);
        const float k = el > 0.0f ? 0.2f * d3 / el : 0.0f;
        const Orn::cVector3 p1(p0.x + ex * k, p0.y + ey * k, p0.z + ez * k);
        out.followPoint = Orn::cVector3(p1.x + in.dir.x * in.fpd, p1.y + in.dir.y * in.fpd, p1.z + in.dir.z * in.fpd);
        out.turnPoint = out.followPoint;
        return out;
    }
    const float yAlong = slot.y + in.dir.y * plan.c;
    if (plan.bits & MT_CIRCLE)
    {
        const float R = in.R;
        out.circleRadius = R;
        const float sx = in.left ? -std::cos(in.h) : std::cos(in.h);
        const float sz = in.left ? std::sin(in.h) : -std::sin(in.h);
        out.followPoint = Orn::cVector3(slot.x + in.dir.x * plan.c, yAlong, slot.z + in.dir.z * plan.c);
        const Orn::cVector2 C(out.followPoint.x + R * sx, out.followPoint.z + R * sz);
        Orn::cVector2 p(p3.x, p3.z);
        Orn::cVector2 pc = p - C;
        // A plane on the centre has no direction of its own: push it out toward the slot line.
        if (pc.LengthSq() <= 1e-10f)
            pc = Orn::cVector2(-sx, -sz) * 0.01f;
        const float e = std::max(std::sqrt(pc.LengthSq()), 0.01f);
        if (e < 1.0f + R)
        {
            p = C + pc * ((1.0f + R) / e);
            pc = p - C;
        }
        const float pl = std::sqrt(pc.LengthSq());
        const Orn::cVector2 w = pc / pl;
        const Orn::cVector2 F = C + w * (R * R / pl);
        const float k = R * std::sqrt(std::max(pl * pl - R * R, 0.0f)) / pl;
        const Orn::cVector2 off(-w.y * k, w.x * k);
        const Orn::cVector2 T = (plan.bits & MT_LEFT) ? F + off : F - off;
        out.turnPoint = Orn::cVector3(T.x, p3.y, T.y);
        const float ox = T.x - p3.x, oz = T.y - p3.z;
        const float ol = std::sqrt(ox * ox + oz * oz);
        const float scale = ol >= in.fpd ? 1.0f : in.fpd / std::max(ol, 0.1f);
        out.followPoint.x = p3.x + ox * scale;
        out.followPoint.z = p3.z + oz * scale;
        out.circleCentre = Orn::cVector3(C.x, p3.y, C.y);
        return out;
    }
    float gx = in.planeForward.x, gz = in.planeForward.y;
    const float gl = std::sqrt(gx * gx + gz * gz);
    if (gl > 0.0f)
    {
        gx /= gl;
        gz /= gl;
    }
    else
    {
        gx = gz = 0.0f;
    }
    const float fx = (plan.bits & MT_LEFT) ? -gz : gz;
    const float fz = (plan.bits & MT_LEFT) ? gx : -gx;
    out.followPoint = Orn::cVector3(p3.x + in.fpd * fx, yAlong, p3.z + in.fpd * fz);
    out.turnPoint = out.followPoint;
    return out;
}

void AltitudeBounds(float leaderAltitude, float leaderFollowAlt, float altCap, float ceiling, float& low, float& high)
{
    low = std::max(std::min(leaderAltitude + leaderFollowAlt, altCap), leaderAltitude - 120.0f);
    high = std::min(leaderAltitude + 120.0f, ceiling);
}

float ClampAltitude(float y, float low, float high)
{
    return y < low ? low : std::min(y, high);
}

Orn::cVector3 InSlotFollowPoint(const Orn::cVector3& slot, const Orn::cVector3& leaderForward, float zs, float kf,
                                float fpd)
{
    const float k = kf > 0.001f ? (fpd - zs) / kf : fpd;
    return Orn::cVector3(slot.x + leaderForward.x * k, slot.y + leaderForward.y * k, slot.z + leaderForward.z * k);
}

float ThrottleShape(float x)
{
    if (std::fabs(x) >= 10.0f)
        return x;
    if (x > 5.0f)
        return 1.6f * x - 6.0f;
    if (x > -5.0f)
        return 0.4f * x;
    return 1.6f * x + 6.0f;
}

void BankWeights(float leaderRoll, float& w, float& k)
{
    const float r = std::fabs(leaderRoll);
    w = (0.8f - r) / 0.6f;
    if (w > 1.0f)
    {
        w = 1.0f;
        k = 0.6f;
    }
    else if (w >= 0.0f)
    {
        k = 0.8f - r;
    }
    else
    {
        w = 0.0f;
        k = 0.0f;
    }
}

float SpeedFloor(float planeSpeed, float levelSpeed)
{
    const float lo = levelSpeed - 5.555556f;
    const float hi = levelSpeed + 8.333334f;
    return Clamp(1.0f - 2.0f * (planeSpeed - lo) / (hi - lo), -1.0f, 1.0f);
}

float ApproachSpeed(float leaderSpeed, float maxSpeed, float turboFactor, float slotDist, float goodPositionDist,
                    float theta, float maxDirAngle, float minDirAngle, float levelSpeed)
{
    const float vl = leaderSpeed;
    const float catchSpd = std::max(vl, maxSpeed) * turboFactor;
    float s = vl;
    if (goodPositionDist != 0.0f)
        s = ClampEither(vl + (catchSpd - vl) * slotDist / goodPositionDist, vl, catchSpd);
    if (minDirAngle != maxDirAngle)
    {
        const float slow = 0.9f * levelSpeed;
        const float t = s + (slow - s) * (theta - maxDirAngle) / (minDirAngle - maxDirAngle);
        s = ClampEither(t, s, slow);
    }
    return s;
}

SlotLawOutput SlotLaw(const SlotLawInput& in, const SlotLawGains& g)
{
    SlotLawOutput out;
    float w = 0.0f, k = 0.0f;
    BankWeights(in.leaderRoll, w, k);
    const float r = std::fabs(in.leaderRoll);
    const float eh = w * in.dHeading;
    const float er = w * in.dHeadingSpeed;
    float yaw = in.yawAim + g.yf_hdg_rad * eh + g.yf_yawV_radPerSec * in.dYawRate + g.yf_sidedir * in.leaderFwdXY.x +
                g.yf_sidepos_meter * in.slotLocal.x;
    float pitch = in.pitchAim +
                  (k + 0.4f) * (g.pf_vertpos_meter * in.slotLocal.y + g.pf_vertdir * in.leaderFwdXY.y) +
                  g.pf_pitch_rad * w * in.dPitch + g.pf_pitchV_radPerSec * (w * in.leaderPitchRate - in.planePitchRate);
    const float roll =
        g.rf_hdg_rad * eh + g.rf_roll_rad * in.dRoll + g.rf_rollV_radPerSec * in.dRollRate + g.rf_hdgV_radPerSec * er;
    if (r > 0.5f)
    {
        const float fx = in.followLocal.x, fy = in.followLocal.y, fz = std::max(in.followLocal.z, 80.0f);
        const float n = std::sqrt(fx * fx + fy * fy + fz * fz);
        const float yP = n > 0.0f ? Clamp(8.0f * fx / n, -1.0f, 1.0f) : 0.0f;
        const float pP = n > 0.0f ? Clamp(8.0f * fy / n, -1.0f, 1.0f) : 0.0f;
        const float t = (r - 0.5f) * (10.0f / 3.0f);
        yaw = ClampEither(yaw + (yP - yaw) * t, yaw, yP);
        pitch = ClampEither(pitch + (pP - pitch) * t, pitch, pP);
    }
    out.yaw = yaw;
    out.pitch = pitch;
    out.roll = roll;
    if (r >= 0.75f)
    {
        out.bankMode = true;
        out.targetBank = AngleSub(std::fmod(in.leaderRoll - in.leaderRollRate, kTwoPi), 0.0f);
    }
    out.speedTerm = ThrottleShape(in.leaderSpeed - in.planeSpeed) * g.pwr_spd_meterPerSec;
    out.positionTerm = ThrottleShape(in.slotLocal.z) * g.pwr_back_meter;
    const float p = out.speedTerm + out.positionTerm;
    const float c = std::max(p, SpeedFloor(in.planeSpeed, in.levelSpeed));
    out.throttle = Clamp(c, 0.0f, 1.0f);
    out.brake = Clamp(-c, 0.0f, 1.0f);
    return out;
}

bool AimTerms(const Orn::cVector3& aimLocal, float& yawAim, float& pitchAim)
{
    yawAim = 0.0f;
    pitchAim = 0.0f;
    if (!(aimLocal.z > 1.0f))
        return true;
    const float rx = aimLocal.x / aimLocal.z;
    const float ry = aimLocal.y / aimLocal.z;
    if (std::fabs(rx) >= 0.15f || std::fabs(ry) >= 0.15f)
        return false;
    yawAim = Clamp(30.0f * rx, -1.2f, 1.2f);
    pitchAim = Clamp(20.0f * ry, -1.0f, 1.0f);
    return true;
}

float LandingGuidanceWeight(float D, float t)
{
    float w = 0.8f - (D - 80.0f) / 225.0f;
    if (w < 0.0f)
        w = 0.0f;
    else if (w > 0.8f)
        w = 0.8f;
    else
        w = w * (1.0f - 0.3f * (0.8f - w));
    return w * Clamp((t - 5.0f) * 0.198f + 0.01f, 0.01f, 1.0f);
}

float Bearing(float dx, float dz)
{
    if (dx * dx + dz * dz <= 1e-10f)
        return 0.0f;
    float b = std::atan2(dx, dz);
    if (b < 0.0f)
        b += kTwoPi;
    return b;
}
}  // namespace PilotFlightMath
