#pragma once
// The moving sea: a periodic 64 x 64 field of wave heights and horizontal displacements from a
// Phillips wind-wave spectrum, evolved with deep-water dispersion and brought to space by an
// unnormalised inverse FFT. One patch of the field tiles the sea; the owner decides how many
// metres a patch covers and how tall a unit is. The spectrum is rebuilt from the fixed seed
// 4357 by every parameter change, so equal parameters give bit-identical seas. Heights are the
// negated real part of the transformed field. Runs on the caller's thread, no allocation after
// construction.

#include "System/OrnRefCounter.h"

#include <complex>

class iOceanUploader
{
public:
    virtual ~iOceanUploader() = default;
    virtual void UploadResult() = 0;
};

class COceanWaveGenerator : public Orn::cRefCounter
{
public:
    static constexpr int kSize = 64;
    static constexpr int kSpan = kSize + 1;
    using Complex = std::complex<float>;
    static constexpr float sc_fPi = 3.141592f;

    COceanWaveGenerator();
    ~COceanWaveGenerator() override;

    virtual void UpdateOceanMap(float time);
    virtual void SetBeginUpdate(float) {}
    virtual void SetFinished() {}
    virtual void WaitForBeginUpdate() {}
    virtual void WaitForUpdateFinish() {}
    virtual void CopyHeightmap() {}

    void SetOceanParameters(uint32_t seed, float windAngle, float windSpeed, float waveHeight, float directionalPower,
                            float choppiness, float smallWaveCut);
    void SetWaves(float waveHeight, float choppiness);
    void SetWind(float angle, float speed);
    void CalcOcean();
    void DoUpdateOceanMap(float time);

    // Patch coordinates in [0, 1): u along x (columns), v along the other axis (rows).
    float GetOceanHeightC(float u, float v) const;
    float GetOceanNormalXC(float u, float v) const;
    float GetOceanNormalYC(float u, float v) const;

    static void FFT(int direction, float* re, float* im);
    static void FFT2D(int direction, Complex* map);

    // The height sample at row y, column x of the patch.
    float HeightAt(int x, int y) const { return -m_Heightmap[y * kSize + x].real(); }
    // The spectrum h0 of wave-number indices m (rows) and n (columns), each -32..32.
    Complex H0(int m, int n) const { return m_H0[(m + 32) * kSpan + (n + 32)]; }
    float Omega(int m, int n) const { return m_Omega[(m + 32) * kSize + (n + 32)]; }
    float GetChoppiness() const { return m_fChoppiness; }

    iOceanUploader* m_pUploader = nullptr;
    // Off, the fields stay as the last update left them ("oceanupdate").
    static inline bool NeedOceanUpdate = true;

private:
    static void Transform(int direction, float* re, float* im, int step);
    float SlopeLookup(float u, float v, bool x) const;

    Complex* m_H0;
    Complex* m_Heightmap;
    Complex* m_ChoppyMap;
    Complex* m_SlopeMap;
    float* m_Omega;
    float* m_InvK;
    float m_fWindX = 0.0f;
    float m_fWindY = 1.0f;
    float m_fWindSpeed = 32.0f;
    float m_fMaxWaveLength = 0.0f;
    float m_fMinWaveLength = 0.0f;
    float m_fWaveHeight = 60.0f;
    float m_fDirectionalPower = 2.0f;
    float m_fChoppiness = 0.02f;
    float m_fSmallWaveCut = 0.00005f;
};
