#pragma once
// A plain list of positions: the points of a unit's drawn path. It only offers clean-up.

#include "Math/cVector3.h"

#include <vector>

class SimplePath : public std::vector<Orn::cVector3>
{
public:
    // The map border rectangle the game object keeps; null while there is no game.
    struct Rect
    {
        float minX, maxX, minZ, maxZ;
        bool Contains(const Orn::cVector3& p) const
        {
            return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
        }
    };
    static inline const Rect* Border = nullptr;

    // From the end down to start + 1: of two points less than 32 apart, the earlier goes.
    // Points before start stay.
    void ClearDuplicatePoints(int start);
    // Removes the points outside the map border; nothing without a border.
    void ClearInvalidPoints();
};
