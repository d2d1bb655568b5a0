#include "3D/COceanWaveGenerator.h"

#include "System/OrnRandom.h"

#include <cmath>

namespace
{
constexpr uint32_t kOceanSeed = 4357;
// The float stored for 1/9.81.
constexpr float kOceanInvGravity = 0.10193679f;
constexpr float kOceanPatch = 1.0f;

// 2 pi i / D, the doubling done last as the tables were built.
float OceanWaveNumber(int i)
{
    return static_cast<float>(i) * COceanWaveGenerator::sc_fPi * 2.0f / kOceanPatch;
}

int OceanWrap(int i)
{
    return i & (COceanWaveGenerator::kSize - 1);
}
} // namespace

COceanWaveGenerator::COceanWaveGenerator()
    : m_H0(new Complex[kSpan * kSpan]())
    , m_Heightmap(new Complex[kSize * kSize]())
    , m_ChoppyMap(new Complex[kSize * kSize]())
    , m_SlopeMap(new Complex[kSize * kSize]())
    , m_Omega(new float[kSize * kSize]())
    , m_InvK(new float[kSize * kSize]())
{
    SetOceanParameters(kOceanSeed, sc_fPi * 0.5f, 32.0f, 60.0f, 2.0f, 0.02f, 0.00005f);
}

COceanWaveGenerator::~COceanWaveGenerator()
{
    delete[] m_H0;
    delete[] m_Heightmap;
    delete[] m_ChoppyMap;
    delete[] m_SlopeMap;
    delete[] m_Omega;
    delete[] m_InvK;
}

void COceanWaveGenerator::SetOceanParameters(uint32_t, float windAngle, float windSpeed, float waveHeight,
                                             float directionalPower, float choppiness, float smallWaveCut)
{
    m_fWindX = std::cos(windAngle);
    m_fWindY = std::sin(windAngle);
    m_fWindSpeed = windSpeed;
    m_fWaveHeight = waveHeight;
    m_fDirectionalPower = directionalPower;
    m_fChoppiness = choppiness;
    m_fSmallWaveCut = smallWaveCut;
    CalcOcean();
}

void COceanWaveGenerator::SetWaves(float waveHeight, float choppiness)
{
    m_fWaveHeight = waveHeight;
    m_fChoppiness = choppiness;
    CalcOcean();
}

void COceanWaveGenerator::SetWind(float angle, float speed)
{
    m_fWindX = std::cos(angle);
    m_fWindY = std::sin(angle);
    m_fWindSpeed = speed;
    CalcOcean();
}

void COceanWaveGenerator::CalcOcean()
{
    m_fMaxWaveLength = m_fWindSpeed * m_fWindSpeed * kOceanInvGravity;
    m_fMinWaveLength = m_fMaxWaveLength * m_fSmallWaveCut;
    // Every rebuild draws the same numbers for the same wave numbers.
    CRandom random;
    random.SetSeed(kOceanSeed);
    const float L = m_fMaxWaveLength;
    const float l = m_fMinWaveLength;
    for (int m = -32; m <= 32; ++m)
        for (int n = -32; n <= 32; ++n)
        {
            const float g1 = random.GetGauss(0.0f, 1.0f);
            const float g2 = random.GetGauss(0.0f, 1.0f);
            const float kx = OceanWaveNumber(n);
            const float ky = OceanWaveNumber(m);
            float k = std::sqrt(kx * kx + ky * ky);
            float invK = 0.0f;
            if (k < 1e-8f)
            {
                k = 1e-8f;
                invK = 1e8f;
            }
            else
                invK = 1.0f / k;
            const float d = kx * invK * m_fWindX + ky * invK * m_fWindY;
            const float k2 = k * k;
            const float kL = k * L;
            const float kl = k * l;
            const float p = m_fWaveHeight * std::exp(-1.0f / (kL * kL) - kl * kl) * std::pow(d, m_fDirectionalPower) / (k2 * k2);
            const float amp = std::sqrt(p) * 0.70710677f;
            m_H0[(m + 32) * kSpan + (n + 32)] = Complex(g2 * amp, g1 * amp);
        }
    for (int m = -32; m < 32; ++m)
        for (int n = -32; n < 32; ++n)
        {
            const float kx = OceanWaveNumber(n);
            const float ky = OceanWaveNumber(m);
            const float k = std::sqrt(kx * kx + ky * ky);
            m_InvK[(m + 32) * kSize + (n + 32)] = k < 1e-8f ? 1e8f : 1.0f / k;
            m_Omega[(m + 32) * kSize + (n + 32)] = std::sqrt(9.81f * k);
        }
    SetFinished();
}

void COceanWaveGenerator::UpdateOceanMap(float time)
{
    WaitForBeginUpdate();
    DoUpdateOceanMap(time);
    if (m_pUploader != nullptr)
        m_pUploader->UploadResult();
    SetFinished();
}

void COceanWaveGenerator::DoUpdateOceanMap(float time)
{
    if (!NeedOceanUpdate)
        return;
    for (int m = -32; m < 32; ++m)
        for (int n = -32; n < 32; ++n)
        {
            const float w = m_Omega[(m + 32) * kSize + (n + 32)];
            const float C = std::cos(w * time);
            const float S = std::sin(w * time);
            const Complex h = H0(m, n);
            const Complex o = H0(-m, -n);
            const float a = h.real(), b = h.imag(), c = o.real(), d = o.imag();
            const Complex H(((a + c) * C - (b + d) * S), ((a - c) * S + (b - d) * C));
            const int q = OceanWrap(m) * kSize + OceanWrap(n);
            m_Heightmap[q] = H;
            const float kx = OceanWaveNumber(n);
            const float ky = OceanWaveNumber(m);
            m_SlopeMap[q] = Complex(-kx * H.imag() - ky * H.real(), kx * H.real() - ky * H.imag());
            const float invK = m_InvK[(m + 32) * kSize + (n + 32)];
            const float ux = kx * invK;
            const float uy = ky * invK;
            m_ChoppyMap[q] = Complex(ux * H.imag() + uy * H.real(), uy * H.imag() - ux * H.real());
        }
    FFT2D(-1, m_Heightmap);
    // The horizontal displacements only shape the drawn sea; with no uploader (headless, a
    // server) nothing reads them, and their transform would double the update's cost.
    if (m_pUploader != nullptr)
        FFT2D(-1, m_ChoppyMap);
}

void COceanWaveGenerator::FFT(int direction, float* re, float* im)
{
    Transform(direction, re, im, 1);
}

// The radix-2 transform of kSize samples, sample i at re[i * step] and im[i * step]: the 2D
// transform runs it in place on the maps' rows and columns instead of copying each one out
// and back. Plain swaps and pointer steps keep unoptimised (sanitiser) builds fast; the
// arithmetic and its order are the same whatever the step.
void COceanWaveGenerator::Transform(int direction, float* re, float* im, int step)
{
    int j = 0;
    for (int i = 0; i < kSize - 1; ++i)
    {
        if (i < j)
        {
            const float r = re[i * step];
            re[i * step] = re[j * step];
            re[j * step] = r;
            const float m = im[i * step];
            im[i * step] = im[j * step];
            im[j * step] = m;
        }
        int k = kSize / 2;
        while (k <= j)
        {
            j -= k;
            k >>= 1;
        }
        j += k;
    }
    float c1 = -1.0f;
    float c2 = 0.0f;
    for (int l1 = 1; l1 < kSize; l1 <<= 1)
    {
        const int l2 = l1 << 1;
        const int half = l1 * step;
        float u1 = 1.0f;
        float u2 = 0.0f;
        for (int jj = 0; jj < l1; ++jj)
        {
            for (int i = jj * step; i < kSize * step; i += l2 * step)
            {
                const int i1 = i + half;
                const float t1 = u1 * re[i1] - u2 * im[i1];
                const float t2 = u1 * im[i1] + u2 * re[i1];
                re[i1] = re[i] - t1;
                im[i1] = im[i] - t2;
                re[i] += t1;
                im[i] += t2;
            }
            const float z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1.0f - c1) / 2.0f) * static_cast<float>(-direction);
        c1 = std::sqrt((1.0f + c1) / 2.0f);
    }
    if (direction == 1)
        for (int i = 0; i < kSize * step; i += step)
        {
            re[i] *= 0.015625f;
            im[i] *= 0.015625f;
        }
}

void COceanWaveGenerator::FFT2D(int direction, Complex* map)
{
    // A complex number is laid out as its real then its imaginary part.
    float* values = reinterpret_cast<float*>(map);
    for (int y = 0; y < kSize; ++y)
        Transform(direction, values + 2 * y * kSize, values + 2 * y * kSize + 1, 2);
    for (int x = 0; x < kSize; ++x)
        Transform(direction, values + 2 * x, values + 2 * x + 1, 2 * kSize);
}

float COceanWaveGenerator::GetOceanHeightC(float u, float v) const
{
    const float fx = u * 63.0f;
    const float fy = v * 63.0f;
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    // Outside [0, 63] the pair is the nearest edge's (with its wrap), the weights unchanged.
    auto index = [](float f) {
        if (!(f >= 0.0f))
            return 0;
        if (f > 63.0f)
            return 63;
        return static_cast<int>(f);
    };
    const int x0 = index(x0f);
    const int y0 = index(y0f);
    const int x1 = (x0 + 1) % kSize;
    const int y1 = (y0 + 1) % kSize;
    const float top = HeightAt(x0, y0) + tx * (HeightAt(x1, y0) - HeightAt(x0, y0));
    const float bottom = HeightAt(x0, y1) + tx * (HeightAt(x1, y1) - HeightAt(x0, y1));
    return top + ty * (bottom - top);
}

float COceanWaveGenerator::SlopeLookup(float u, float v, bool xPart) const
{
    const float fx = u * 64.0f;
    const float fy = v * 64.0f;
    if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e9f || std::fabs(fy) > 1e9f)
        return 0.0f;
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(ix);
    const float ty = fy - static_cast<float>(iy);
    auto at = [this, xPart](int x, int y) {
        const Complex& c = m_SlopeMap[OceanWrap(y) * kSize + OceanWrap(x)];
        return xPart ? c.real() : c.imag();
    };
    const float top = at(ix, iy) + tx * (at(ix + 1, iy) - at(ix, iy));
    const float bottom = at(ix, iy + 1) + tx * (at(ix + 1, iy + 1) - at(ix, iy + 1));
    return top + ty * (bottom - top);
}

float COceanWaveGenerator::GetOceanNormalXC(float u, float v) const
{
    return SlopeLookup(u, v, true);
}

float COceanWaveGenerator::GetOceanNormalYC(float u, float v) const
{
    return SlopeLookup(u, v, false);
}
