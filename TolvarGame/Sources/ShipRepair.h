#pragma once
// A ship's damage control: timed failures of its sections (rolled from hits where the ship is
// simulated, forced by scripts), fire and leak timers that burn hit points while they run,
// the steady repair of hull and guns, one failure effect per damage category (switched on
// every machine by message 155) and the crew's priority, which speeds up one activity. The
// fire and leak "damage" values are durations in seconds; the harm is duration times rate.
// Made with the ship and owned by it; Update runs once per simulation step while it lives.

#include "LuaAPI/cLua.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"

#include <vector>

class MShip;
class TvEfx;
class cEntityHit;

class ShipRepair
{
public:
    class AddSetDamageMsg;
    class BodyRepairMsg;
    class RepairPriorityMsg;

    static constexpr int kEffectSlots = 20;
    enum RepairPriority { RP_BODY = 0, RP_FAILURES = 1, RP_GUNS = 2, RP_FIRE = 3, RP_PUMPS = 4 };

    struct OneFailure
    {
        int m_Category = 0;
        Orn::tString<char> m_Name;
        float m_TimeLeft = 0.0f;
    };
    using TimedFailure = OneFailure;

    // Where the repair reports go (warnings, scoring); unset entries report nothing.
    struct ReportLink
    {
        void (*failure)(MShip& ship, const Orn::tString<char>& name, float duration) = nullptr;
        void (*fire)(MShip& ship, float seconds) = nullptr;
        void (*leak)(MShip& ship, float seconds) = nullptr;
        void (*criticalHit)(MShip& ship, const cEntityHit& hit, int category) = nullptr;
        void (*surviveFailures)(MShip& ship) = nullptr;
        void (*potentialSurviveFailures)(MShip& ship) = nullptr;
        void (*repairSetting)(MShip& ship, int priority) = nullptr;
    };
    static ReportLink s_Reports;
    static void ResetReports() { s_Reports = ReportLink(); }

    explicit ShipRepair(MShip* ship);
    ~ShipRepair();

    void Update(float dt);
    // Rolls a failure of the hit's section (not on a client).
    void GenerateFailure(const cEntityHit& hit, float damage);
    // A scripted "EngineJam" lasting script argument 2 seconds (a number), else 1e10 s.
    void GenerateFakeEngineFailure(const Orn::cLua::cVariable* param);
    void SectionFailureEfx(int category, int index, bool on);
    bool IsFailureBySection(int category) const;
    float GetEngineFailureTimeLeft() const;

    float GetFireDamage() const { return m_FireTime; }
    float GetLeakDamage() const { return m_LeakTime; }
    void SetFireDamage(float seconds);
    void SetLeakDamage(float seconds);
    void AddFireDamage(float seconds);
    void AddLeakDamage(float seconds);
    float GetFireDps() const { return m_FireDps; }
    float GetLeakDps() const { return m_LeakDps; }
    // Every failure ends at the next step, through the usual path; fire and leak stop.
    void ClearAllDamage();
    void BodyRepairEnable(bool on) { m_BodyRepair = on; }
    void FailureRepairEnable(bool on) { m_FailureRepair = on; }
    bool IsBodyRepairEnabled() const { return m_BodyRepair; }
    bool IsFailureRepairEnabled() const { return m_FailureRepair; }

    const std::vector<OneFailure>& GetTimedFailures() const { return m_Failures; }
    bool HasSectionEffect(int category) const;

    // The category the crews favour (see RepairPriority; others favour nothing).
    int m_RepairPriority = RP_BODY;
    // Factor on the hull repair rate, set by scripts.
    float m_RepairEffectivity = 1.0f;

private:
    void AddTime(float& timer, float seconds);
    // Burns the timer down by dt and takes its harm, lessened by the divisor.
    void Burn(float& timer, float dps, float divisor, float dt);

    MShip* m_Ship;
    Orn::tRefPtr<TvEfx> m_SectionEfx[kEffectSlots];
    std::vector<OneFailure> m_Failures;
    float m_LeakDps = 0.0f;
    float m_FireDps = 0.0f;
    float m_LeakTime = 0.0f;
    float m_FireTime = 0.0f;
    bool m_SurvivalReported = false;
    bool m_BodyRepair = true;
    bool m_FailureRepair = true;
};
