// The avoid height grid: its one accessor, neighbour directions and the spreading step.
#include "AvoidHeightGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

TEST(AvoidHeightGrid, RowsFollowXAndColumnsZ)
{
    AvoidHeightGrid grid(3, 5);
    grid.At(2, 4) = 9;
    grid.At(0, 1) = 3;
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Columns(), 5);
    EXPECT_EQ(std::as_const(grid).At(2, 4), 9);
    EXPECT_EQ(std::as_const(grid).At(4, 2), 0); // off the grid: x only runs to 2
    grid.At(4, 2) = 7;                          // lands nowhere
    grid.At(-1, 0) = 7;
    int sum = 0;
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 5; ++z)
            sum += grid.At(x, z);
    EXPECT_EQ(sum, 12);
}

TEST(AvoidHeightGrid, NeighbourDirections)
{
    AvoidHeightGrid grid(3, 3);
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            grid.At(x, z) = static_cast<int8_t>(10 * x + z);
    struct Case
    {
        int direction;
        int8_t value;
    };
    const Case kCases[] = {{0, 10}, {1, 20}, {2, 21}, {3, 22}, {4, 12}, {5, 2}, {6, 1}, {7, 0}, {8, 10}};
    for (const Case& c : kCases)
        EXPECT_EQ(grid.Neighbour(1, 1, c.direction, -5), c.value) << c.direction;
    EXPECT_EQ(grid.Neighbour(0, 0, 7, -5), -5);
    EXPECT_EQ(grid.Neighbour(2, 2, 3, 42), 42);
}

TEST(AvoidHeightGrid, ExpandLeavesAtLeastValueMinusChessboardDistance)
{
    AvoidHeightGrid grid(12, 9);
    grid.At(3, 4) = 6;
    grid.At(10, 1) = 2;
    grid.At(0, 8) = -3;
    grid.Expand();
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 9; ++z)
        {
            const int a = 6 - std::max(std::abs(x - 3), std::abs(z - 4));
            const int b = 2 - std::max(std::abs(x - 10), std::abs(z - 1));
            int expected = std::max({a, b, 0});
            if (x == 0 && z == 8)
                expected = std::max(expected, -3);
            EXPECT_EQ(grid.At(x, z), expected) << x << ", " << z;
        }
}
