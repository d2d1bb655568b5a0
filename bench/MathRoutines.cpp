// Matrix and frustum routines against straightforward reference code: the 4×4 product, the
// general inverse (against a cofactor inverse) and the sphere test against six planes
// (against a test that normalises each plane as it goes).

#include "Math/OrnMath.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Orn;

namespace
{
cMatrix4x4 SampleMatrix(float t)
{
    return LightwaveObjectMatrix4x4({1.0f + t, -2.0f, 3.0f}, cEuler(0.3f + t, -0.2f, 0.7f), {1.5f, 1.0f, 0.5f});
}

cMatrix4x4 ReferenceProduct(const cMatrix4x4& a, const cMatrix4x4& b)
{
    cMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// Cofactor expansion with 2×2 sub-determinants.
cMatrix4x4 ReferenceInverse(const cMatrix4x4& s)
{
    const auto& m = s.m;
    float inv[16];
    const float a[16] = {m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3],
                         m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    const float det = 1.0f / (a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12]);
    cMatrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i / 4][i % 4] = inv[i] * det;
    return r;
}

// Both operands opaque: the engine's product is compiled elsewhere, so a constant operand
// would be folded into the reference alone.
void BM_MatrixProduct_Engine(benchmark::State& state)
{
    cMatrix4x4 a = SampleMatrix(0.1f);
    cMatrix4x4 b = SampleMatrix(0.2f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        cMatrix4x4 r = a * b;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixProduct_Engine);

void BM_MatrixProduct_Reference(benchmark::State& state)
{
    cMatrix4x4 a = SampleMatrix(0.1f);
    cMatrix4x4 b = SampleMatrix(0.2f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        cMatrix4x4 r = ReferenceProduct(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixProduct_Reference);

void BM_MatrixInvert_Engine(benchmark::State& state)
{
    cMatrix4x4 a = SampleMatrix(0.3f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        cMatrix4x4 r = Invert(a);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixInvert_Engine);

void BM_MatrixInvert_Reference(benchmark::State& state)
{
    cMatrix4x4 a = SampleMatrix(0.3f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        cMatrix4x4 r = ReferenceInverse(a);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixInvert_Reference);

constexpr int kSpheres = 256;

void MakeSpheres(cSphere* spheres)
{
    for (int i = 0; i < kSpheres; ++i)
        spheres[i] = {static_cast<float>((i * 7) % 40) - 20.0f, static_cast<float>((i * 3) % 10) - 5.0f,
                      static_cast<float>((i * 11) % 150) - 20.0f, 1.0f + static_cast<float>(i % 3)};
}

cMatrix4x4 ViewProjection()
{
    return LookAt({0, 0, -10}, {0, 0, 0}, {0, 1, 0}) * PerspectiveFov(1.0f, 1.3333f, 1.0f, 100.0f);
}

void BM_FrustumSpheres_Engine(benchmark::State& state)
{
    cSphere spheres[kSpheres];
    MakeSpheres(spheres);
    cVisibilityPlanes planes;
    planes.SetFrustum(cFrustum(ViewProjection()), 7);
    for (auto _ : state)
    {
        int visible = 0;
        for (const cSphere& s : spheres)
            visible += planes.IsInside(s, 0) != cVisibilityPlanes::kOutside;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(BM_FrustumSpheres_Engine);

// The plain way: take the six clip planes of the matrix and normalise each one per test.
void BM_FrustumSpheres_Reference(benchmark::State& state)
{
    cSphere spheres[kSpheres];
    MakeSpheres(spheres);
    const cMatrix4x4 m = ViewProjection();
    const int sign[6][2] = {{0, 1}, {0, -1}, {1, -1}, {1, 1}, {2, 0}, {2, -1}};
    for (auto _ : state)
    {
        int visible = 0;
        for (const cSphere& s : spheres)
        {
            bool inside = true;
            for (int p = 0; p < 6 && inside; ++p)
            {
                const int col = sign[p][0];
                const float k = static_cast<float>(sign[p][1]);
                float a, b, c, w;
                if (p == 4)
                {
                    a = m.m[0][2];
                    b = m.m[1][2];
                    c = m.m[2][2];
                    w = m.m[3][2];
                }
                else
                {
                    a = m.m[0][3] + k * m.m[0][col];
                    b = m.m[1][3] + k * m.m[1][col];
                    c = m.m[2][3] + k * m.m[2][col];
                    w = m.m[3][3] + k * m.m[3][col];
                }
                const float len = std::sqrt(a * a + b * b + c * c);
                const float dist = (a * s.x + b * s.y + c * s.z + w) / len;
                inside = dist >= -s.radius;
            }
            visible += inside;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(BM_FrustumSpheres_Reference);
} // namespace
