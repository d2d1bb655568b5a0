// The CPU sea: the wave generator's field against a direct transform of its own spectrum, the
// lookup's edges, and the game ocean's heights over the tiled patch.
#include "TvOcean.h"
#include "3D/COceanWaveGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

TEST(OceanWaveGenerator, FieldIsTheInverseTransformOfTheEvolvedSpectrum)
{
    COceanWaveGenerator g;
    const float t = 2.75f;
    g.DoUpdateOceanMap(t);
    // The evolved spectrum by its definition, then a direct sum over every wave number.
    std::complex<double> spectrum[64][64];
    for (int m = -32; m < 32; ++m)
        for (int n = -32; n < 32; ++n)
        {
            const double w = g.Omega(m, n);
            const std::complex<double> e(std::cos(w * t), std::sin(w * t));
            const std::complex<double> h0(g.H0(m, n));
            const std::complex<double> opposite(g.H0(-m, -n));
            spectrum[m + 32][n + 32] = h0 * e + std::conj(opposite) * std::conj(e);
        }
    double largest = 0.0;
    double worst = 0.0;
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5)
        {
            std::complex<double> sum = 0.0;
            for (int m = -32; m < 32; ++m)
                for (int n = -32; n < 32; ++n)
                {
                    const double phase = 2.0 * 3.14159265358979 * (n * x + m * y) / 64.0;
                    sum += spectrum[m + 32][n + 32] * std::complex<double>(std::cos(phase), std::sin(phase));
                }
            largest = std::max(largest, std::fabs(sum.real()));
            worst = std::max(worst, std::fabs(-sum.real() - g.HeightAt(x, y)));
        }
    EXPECT_GT(largest, 0.05) << "a sea with waves";
    EXPECT_LT(worst, 1e-3 * largest + 1e-5);
}

TEST(OceanWaveGenerator, EqualParametersGiveTheSameSeaWithoutAMeanLevel)
{
    COceanWaveGenerator a;
    COceanWaveGenerator b;
    b.SetOceanParameters(99u, 1.570796f, 32.0f, 60.0f, 2.0f, 0.02f, 0.00005f);
    a.DoUpdateOceanMap(4.0f);
    b.DoUpdateOceanMap(4.0f);
    double sum = 0.0;
    double square = 0.0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            ASSERT_EQ(a.HeightAt(x, y), b.HeightAt(x, y)) << x << "," << y;
            sum += a.HeightAt(x, y);
            square += a.HeightAt(x, y) * a.HeightAt(x, y);
        }
    EXPECT_EQ(a.H0(0, 0), COceanWaveGenerator::Complex(0.0f, 0.0f));
    EXPECT_NEAR(sum / 4096.0, 0.0, 1e-3 * std::sqrt(square / 4096.0));
    // The wind's direction changes amplitudes, not the draw behind each wave number.
    b.SetWind(0.3f, 32.0f);
    const auto ha = a.H0(3, 5);
    const auto hb = b.H0(3, 5);
    EXPECT_NEAR(ha.real() * hb.imag(), ha.imag() * hb.real(), 1e-6f * std::abs(ha) * std::abs(hb) + 1e-12f);
}

TEST(OceanWaveGenerator, LookupWalksTheColumnsAndWrapsAtTheEdge)
{
    COceanWaveGenerator g;
    g.DoUpdateOceanMap(1.5f);
    EXPECT_FLOAT_EQ(g.GetOceanHeightC(0.0f, 0.0f), g.HeightAt(0, 0));
    EXPECT_FLOAT_EQ(g.GetOceanHeightC(1.0f, 0.0f), g.HeightAt(63, 0));
    EXPECT_FLOAT_EQ(g.GetOceanHeightC(10.0f / 63.0f, 20.0f / 63.0f), g.HeightAt(10, 20));
    // Halfway between the last column and the first.
    const float beyond = g.GetOceanHeightC(63.5f / 63.0f, 0.0f);
    EXPECT_NEAR(beyond, 0.5f * (g.HeightAt(63, 0) + g.HeightAt(0, 0)), 1e-5f);
    // Frozen updates leave the field as it was.
    COceanWaveGenerator::NeedOceanUpdate = false;
    const float before = g.HeightAt(5, 5);
    g.DoUpdateOceanMap(9.0f);
    COceanWaveGenerator::NeedOceanUpdate = true;
    EXPECT_EQ(g.HeightAt(5, 5), before);
}

TEST(TvOceanWaves, CalmSeaAnswersFlat)
{
    TvOcean calm(nullptr, true);
    calm.Update(3.0f);
    EXPECT_EQ(calm.WaveHeight(12.0f, -40.0f), 0.0f);
    const Orn::cVector3 n = calm.WaveNormal(12.0f, -40.0f);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.x, 0.0f);
    Orn::cVector3 hit;
    ASSERT_TRUE(calm.CheckWaterHit(Orn::cVector3(5.0f, 30.0f, 1.0f), Orn::cVector3(9.0f, -50.0f, 1.0f), hit));
    EXPECT_NEAR(hit.y, 0.0f, 1.0f);

    TvOcean unstarted(nullptr, false);
    EXPECT_EQ(unstarted.WaveHeight(12.0f, -40.0f), 0.0f) << "no waves before the first step";
}

TEST(TvOceanWaves, HeightsRepeatEveryPatch)
{
    TvOcean sea(nullptr, false);
    sea.Update(6.0f);
    float most = 0.0f;
    const float kPoints[][2] = {{12.5f, 7.25f}, {-33.0f, 81.0f}, {99.0f, -0.5f}, {250.75f, 3.0f}};
    for (const auto& p : kPoints)
    {
        const float h = sea.WaveHeight(p[0], p[1]);
        most = std::max(most, std::fabs(h));
        EXPECT_NEAR(sea.WaveHeight(p[0] + 100.0f, p[1]), h, 1e-3f) << p[0];
        EXPECT_NEAR(sea.WaveHeight(p[0], p[1] - 300.0f), h, 1e-3f) << p[0];
    }
    EXPECT_GT(most, 0.01f);
    // A point on the surface lies within a unit of where a vertical segment crosses it.
    Orn::cVector3 hit;
    ASSERT_TRUE(sea.CheckWaterHit(Orn::cVector3(12.5f, 40.0f, 7.25f), Orn::cVector3(12.5f, -40.0f, 7.25f), hit));
    EXPECT_NEAR(hit.y, sea.WaveHeight(12.5f, 7.25f), 1.0f);
}

} // namespace
