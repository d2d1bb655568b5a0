#pragma once
// The formulas a scene record's summary turns its counted events into points with: kills,
// damage and suicide attacks by category and relation, and the points of an award code.
// Each result is whole points, truncated toward zero.

#include <cstdint>
#include <string>

class ScoreFormulas
{
public:
    virtual ~ScoreFormulas() = default;

    virtual int32_t GetKillScore(int32_t relation, int32_t killer, int32_t victim, float count, int32_t difficulty,
                                 bool skirmish) const = 0;
    virtual int32_t GetDamageScore(int32_t attacker, int32_t target, int32_t relation, int32_t damage,
                                   int32_t difficulty, bool skirmish) const = 0;
    // Points of one suicide attack; a factor of 0 counts as 1.
    virtual int32_t GetSuicideScore(int32_t category, int32_t difficulty, int32_t factor) const = 0;
    // The "Score" of the award's definition; 0 for a code without one.
    virtual int32_t GetAwardScore(const std::string& code) const = 0;
};
