#pragma once
// The water model of a ship's hull: six sections, three along each side (stern, middle, bow;
// port side first), each with a leak rate and the water it holds. Hits grow the leaks so
// that the total rate follows the damage taken by a power law; every tick the water comes in,
// capped by the hit points the ship has lost, and the hull physics takes its weight and the
// torque of where it lies. A ship in its dead-meat phase gets sinking leaks from the server.
// Made with the ship, set up by Init(MShip*, int) once the hull physics exists, saved with it.

#include "Math/cVector3.h"

#include <vector>

class LoadInterface;
class MShip;
class SaveInterface;

class MLeakManager
{
public:
    static constexpr int kSections = 6;
    // The most values a sink message carries.
    static constexpr int kMaxSinkValues = 50;

    // One hit that opened a leak, in the ship's frame; the damage display lists the last few.
    struct Leak
    {
        float m_Size = 0.0f;
        Orn::cVector3 m_Pos{0.0f, 0.0f, 0.0f};
    };

    explicit MLeakManager(MShip* ship);
    virtual ~MLeakManager();

    void Init(MShip* ship, int unused);
    void Init(LoadInterface& l);
    void Save(SaveInterface& s) const;

    // A hit of the damage at a world point.
    void AddLeak(float damage, const Orn::cVector3& world);
    // A hit of the damage at a point of the ship's frame.
    void AddLeakRelPos(float damage, const Orn::cVector3& local);
    void Update(float dt);
    // Torque of the water's weight about the ship's position, world axes.
    void SumTorque(Orn::cVector3& out) const;
    float GetWaterRatio() const;
    // Opens the sinking leaks and tells every peer (not on a client: the server's come).
    void SetShipDead();
    void SetLeaks(int count, const float* values);
    void CheatRemoveWater();
    // Zone sums in the order the scripts read them (cells 2, 5, 0, 3, 1, 4 of the hull).
    void GetSixForces(float& a, float& b, float& c, float& d, float& e, float& f) const;
    void GetSixLeaks(float& a, float& b, float& c, float& d, float& e, float& f) const;

    // The leak growth exponent of every ship: log2 of the root of "DologSzorzo".
    static float GetKitevo() { return s_Kitevo; }

    float GetSumForces() const { return m_SumForces; }
    float GetSumLeaks() const { return m_SumLeaks; }
    float GetCapacity() const { return m_Capacity; }
    float GetMaxLeak() const { return m_MaxLeak; }
    float GetDeathLeakRate() const { return m_DeathLeakRate; }
    bool IsWater() const { return m_IsWater; }
    float GetLeak(int section) const { return m_LeakRate[section]; }
    float GetWater(int section) const { return m_Water[section]; }
    const Orn::cVector3& GetSectionPosition(int section) const { return m_SectionPositions[section]; }
    // The section a world point falls in.
    int SectionOf(const Orn::cVector3& world) const;
    const std::vector<Leak>& GetLeaks() const { return m_Leaks; }

private:
    static void SixZones(const float* values, int n, float& a, float& b, float& c, float& d, float& e, float& f);
    static inline float s_Kitevo = 1.0f;
    static constexpr size_t kKeptHits = 16;

    float m_SectionLength = 0.0f;
    float m_MaxLeak = 0.0f;
    float m_Capacity = 0.0f;
    MShip* m_Ship;
    int m_SectionCount = kSections;
    float m_LeakRate[kSections] = {};
    float m_Water[kSections] = {};
    Orn::cVector3 m_SectionPositions[kSections];
    bool m_IsWater = false;
    float m_SumForces = 0.0f;
    float m_SumLeaks = 0.0f;
    float m_DeathLeakRate = 0.0f;
    float m_DamageToDeath = 200.0f;
    float m_TimeToDeath = 60.0f;
    std::vector<Leak> m_Leaks;
};
