#pragma once
// A ship's own choice of targets while it is free to act. Once a second it scores the enemy
// ships its party has reconnoitred by a table fixed by its own type: each place in the table is
// worth 10000, less the distance in metres, and the last place is never taken. A new choice
// replaces a running one only when it scores below 80 % of the kept score. The choice becomes a
// temporary attack move (unless the table says to fire only) and the unit's fire target.

#include "MGameUnitAI.h"

#include <vector>

class MGameUnit;
class MShip;
class MShipGameUnit;
class SGameEntity;

class MShipUnitAI : public MGameUnitAI
{
public:
    // What the AI needs of units and services that live elsewhere; each unset hook answers
    // "no" or does nothing.
    struct Link
    {
        // The ship seems to run from the battle (a retreating ship beyond the border is let go).
        bool (*seemsToRetreat)(const MShip& ship) = nullptr;
        // Leaves the ship's formation (the networked entity's own leaving).
        void (*leaveFormation)(MShip& ship) = nullptr;
        // Whether the unit's fire target was set by a player.
        bool (*userFireTarget)(const MShipGameUnit& unit) = nullptr;
        // Sets the unit's fire target as the AI's choice (never replacing a player's).
        void (*setFireTarget)(MShipGameUnit& unit, SGameEntity* target) = nullptr;
    };
    static Link s_Link;
    static void ResetLink() { s_Link = Link{}; }

    class TargetSelector
    {
    public:
        struct TargetTable
        {
            struct Entry
            {
                bool move;
                int type;
            };
            std::vector<Entry> entries;
            float range = 0.0f;
        };

        explicit TargetSelector(MShip* ship);
        // The table of the own ship's type.
        static void fillTable(TargetTable& table, const SGameEntity* entity);
        void selectTarget();
        void checkTarget(SGameEntity* candidate);

        TargetTable table;
        MShip* ship;
        SGameEntity* best = nullptr;
        float bestScore = 0.0f;
        bool bestMove = false;
    };

    explicit MShipUnitAI(MShipGameUnit* unit);
    ~MShipUnitAI() override = default;

    void Move(float dt) override;

    MShipGameUnit* mShipUnit;
    MShip* mShip;
    MGameUnit* mUnit;
    TargetSelector selector;
    float period = 1.0f;
    float timer;
    float keepScore;
};
