#pragma once
// A ship's repair state: fire and leak damage over time, hull and gun repair, and the failures
// its hits raise and its crews mend. Made with the ship and owned by it. This build keeps the
// fire and leak amounts and the priority; no failures are drawn and nothing is repaired yet.

#include "LuaAPI/cLua.h"

#include <vector>

class MShip;
class cEntityHit;


class ShipRepair
{
public:
    explicit ShipRepair(MShip* ship);
    ~ShipRepair();

    void SectionFailureEfx(int section, int kind, bool on);
    void AddFireDamage(float amount);
    void SetFireDamage(float amount);
    void AddLeakDamage(float amount);
    void SetLeakDamage(float amount);
    void BodyRepairEnable(bool on) { m_BodyRepair = on; }
    void GenerateFailure(const cEntityHit& hit, float damage);
    // A scripted "EngineJam" that mends itself after script argument 2 seconds (a number),
    // else after 1e10 s; UpdateFailures clears it through the ship when the time is worked off.
    void GenerateFakeEngineFailure(const Orn::cLua::cVariable* param);
    struct TimedFailure
    {
        const char* m_Name;
        float m_TimeLeft;
    };
    const std::vector<TimedFailure>& GetTimedFailures() const { return m_TimedFailures; }
    void Update(float dt);
    void UpdateFailures(float dt);
    bool IsFailureBySection(int category) const;

    float GetFireDamage() const { return m_FireDamage; }
    float GetLeakDamage() const { return m_LeakDamage; }
    bool IsBodyRepairEnabled() const { return m_BodyRepair; }

    // The category the crews mend first (0: all).
    int m_RepairPriority = 0;

private:
    MShip* m_Ship;
    float m_FireDamage = 0.0f;
    float m_LeakDamage = 0.0f;
    bool m_BodyRepair = true;
    std::vector<TimedFailure> m_TimedFailures;
};
