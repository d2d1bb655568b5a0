#pragma once
// Shots and blasts against the soldiers of running beach fights. Those soldiers are not in the
// hit-test scene: the shot system offers every bullet path and every blast here too. A soldier
// is a sphere of 2 m around its position; a hit one dies (state 3, timer 20 s), plays one of its
// class's death animations, and an attacker's damage passes to the fight's landing ship.
//
// The background actors own the fights; they install a BeachFightWorld through which this code
// reads the groups and reports deaths. Without one nothing is hit.

#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <cstdint>
#include <vector>

class SEntity;
struct MLineHitTest;

// What a soldier's class says about dying.
struct BeachFighterClass
{
    std::vector<Orn::tString<char>> animDie;  // "AnimDie"
    float damage = 0.0f;                      // "Damage", passed to the landing ship
    bool defence = false;                     // "Defence": defenders damage nothing
};

// One entry of a group's actor lists.
struct BeachFighter
{
    static constexpr int32_t kStateDead = 3;
    static constexpr float kDeadTimer = 20.0f;

    SEntity* actor = nullptr;
    int32_t state = 0;
    float timer = 0.0f;
    const BeachFighterClass* fighterClass = nullptr;
};

// The running beach fights, as the background actors expose them; groups in map order.
class BeachFightWorld
{
public:
    static constexpr int kLists = 3;

    virtual ~BeachFightWorld() = default;
    virtual int GetGroupCount() = 0;
    virtual void GetGroupBox(int group, Orn::cVector3& min, Orn::cVector3& max) = 0;
    virtual std::vector<BeachFighter>& GetList(int group, int list) = 0;
    // The soldier's fire effects stop and the animation starts (empty name: none to play).
    virtual void OnFighterKilled(BeachFighter& fighter, const Orn::tString<char>& animation) = 0;
    virtual void ForwardDamage(int group, float damage) = 0;
};

class BeachFightCollision
{
public:
    static constexpr float kSoldierRadius = 2.0f;

    // Not owned; null: no beach fight runs.
    static void SetWorld(BeachFightWorld* world) { s_World = world; }

    // Kills at most one soldier: the first found on any segment. The damage is not used.
    static void HitLine(const MLineHitTest& test, float damage);
    // Kills every soldier strictly inside the sphere. The damage is not used.
    static void SphereIntersect(const Orn::cVector3& centre, float radius, float damage);

private:
    static bool CanBeHit(const BeachFighter& fighter);
    static void Kill(int group, BeachFighter& fighter);

    static inline BeachFightWorld* s_World = nullptr;
};
