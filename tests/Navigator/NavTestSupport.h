#pragma once
// Shared fixtures of the navigator tests: polygons, an avoid map made of them, and game paths
// placed in a scene for the map's build.
#include "AIMap.h"
#include "GameHelpers.h"
#include "MAvoidZone.h"

#include "Math/cVector2.h"

#include <memory>
#include <vector>

namespace navtest
{

using Points = std::vector<Orn::cVector2>;

// Counterclockwise axis-aligned square.
inline Points Square(float x0, float y0, float size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

inline std::unique_ptr<MAvoidZone> Zone(const Points& points, int depth = 0)
{
    return std::make_unique<MAvoidZone>(points, depth, nullptr);
}

// A fresh avoid map whose layers hold exactly the given zones, by depth.
inline AIMap& MapOf(const std::vector<std::pair<int, Points>>& zones)
{
    AIMap::ResetInstance();
    AIMap& map = AIMap::Instance();
    for (const auto& [depth, points] : zones)
        map.AddAvoidLayer(depth, "test")->AddZone(Zone(points, depth));
    return map;
}

} // namespace navtest
