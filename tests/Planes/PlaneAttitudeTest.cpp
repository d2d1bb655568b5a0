// The attitude angles a plane reads off its world matrix: heading, pitch and bank stay true in
// steep climbs and dives, where the steering laws and the dive attacks rely on them most.
#include "MPlaneFighter.h"
#include "PlanesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PlaneAttitudeTests
{

struct PlaneAttitude : PlanesTest::PlaneFixture
{
    // The nose along the heading (from +z toward +x) and pitch, the wings turned about it so
    // that a positive bank lifts the right wing.
    static Orn::cMatrix4x4 Frame(float heading, float pitch, float bank)
    {
        const Orn::cVector3 fwd{std::sin(heading) * std::cos(pitch), std::sin(pitch),
                                std::cos(heading) * std::cos(pitch)};
        Orn::cVector3 right = Orn::cVector3{0.0f, 1.0f, 0.0f}.Cross(fwd);
        right = right * (1.0f / right.Length());
        const Orn::cVector3 up = fwd.Cross(right);
        const Orn::cVector3 banked = right * std::cos(bank) + up * std::sin(bank);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(0, banked);
        m.SetRow(1, fwd.Cross(banked));
        m.SetRow(2, fwd);
        m.SetRow(3, {0.0f, 800.0f, 0.0f});
        return m;
    }
};

TEST_F(PlaneAttitude, HeadingPitchAndBankHoldFromLevelFlightToSteepDivesAndClimbs)
{
    struct Case
    {
        float heading;
        float pitch;
        float bank;
    };
    // Beyond 45 degrees of pitch either way is where a wrongly levelled nose turns the heading
    // round and puts the plane on its back.
    const Case kCases[] = {
        {0.0f, 0.0f, 0.0f},    {0.5f, 0.3f, 0.4f},    {-1.0f, -0.5f, -0.6f}, {0.0f, -0.8f, 0.0f},
        {0.3f, -1.0f, 0.2f},   {2.0f, -1.3f, -0.5f},  {-2.5f, 0.9f, 1.0f},   {1.2f, 1.2f, -0.3f},
        {3.0f, -0.7f, 2.8f},   {-0.4f, -1.45f, 0.0f},
    };
    MPlane* p = NewPlane<MPlaneFighterClass>();
    for (const Case& c : kCases)
    {
        p->SetLocal(Frame(c.heading, c.pitch, c.bank));
        p->CalcPosParams(0.0f);
        EXPECT_NEAR(p->m_Pitch, c.pitch, 1e-4f) << c.heading << " " << c.pitch << " " << c.bank;
        EXPECT_NEAR(p->GetHeading(), c.heading, 1e-3f) << c.heading << " " << c.pitch << " " << c.bank;
        EXPECT_NEAR(p->m_Bank, c.bank, 1e-3f) << c.heading << " " << c.pitch << " " << c.bank;
    }
}

TEST_F(PlaneAttitude, RatesFollowTheTickAcrossFortyFiveDegreesOfDive)
{
    MPlane* p = NewPlane<MPlaneFighterClass>();
    p->SetLocal(Frame(0.2f, -0.7f, 0.1f));
    p->CalcPosParams(0.0f);
    p->SetLocal(Frame(0.25f, -0.9f, 0.15f));
    p->CalcPosParams(0.5f);
    EXPECT_NEAR(p->m_PitchRate, -0.4f, 1e-3f);
    EXPECT_NEAR(p->m_HeadingRate, 0.1f, 1e-3f);
    EXPECT_NEAR(p->m_BankRate, 0.1f, 1e-3f);
}

}  // namespace PlaneAttitudeTests
