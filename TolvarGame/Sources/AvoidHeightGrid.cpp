#include "AvoidHeightGrid.h"

#include <algorithm>

namespace
{

constexpr int kGridRowStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kGridColumnStep[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

} // namespace

AvoidHeightGrid::AvoidHeightGrid(int rows, int columns)
    : m_Rows(std::max(rows, 0))
    , m_Columns(std::max(columns, 0))
    , m_Cells(static_cast<size_t>(m_Rows) * static_cast<size_t>(m_Columns), 0)
{
}

int8_t& AvoidHeightGrid::At(int x, int z)
{
    if (!Contains(x, z))
    {
        m_Spare = 0;
        return m_Spare;
    }
    return m_Cells[static_cast<size_t>(x) * static_cast<size_t>(m_Columns) + static_cast<size_t>(z)];
}

int8_t AvoidHeightGrid::At(int x, int z) const
{
    return Contains(x, z) ? m_Cells[static_cast<size_t>(x) * static_cast<size_t>(m_Columns) + static_cast<size_t>(z)]
                          : 0;
}

void AvoidHeightGrid::Step(int& x, int& z, int direction)
{
    direction &= 7;
    x += kGridRowStep[direction];
    z += kGridColumnStep[direction];
}

int8_t AvoidHeightGrid::Neighbour(int x, int z, int direction, int8_t outside) const
{
    Step(x, z, direction);
    return Contains(x, z) ? At(x, z) : outside;
}

void AvoidHeightGrid::Expand()
{
    int r0 = 0, r1 = m_Rows - 1, c0 = 0, c1 = m_Columns - 1;
    while (r0 <= r1 && c0 <= c1)
    {
        int minR = m_Rows, maxR = -1, minC = m_Columns, maxC = -1;
        for (int i = r0; i <= r1; ++i)
            for (int j = c0; j <= c1; ++j)
            {
                int m = 0;
                for (int d = 0; d < 8; ++d)
                    m = std::max<int>(m, Neighbour(i, j, d, 0));
                int8_t& cell = At(i, j);
                if (m > cell + 1)
                {
                    cell = static_cast<int8_t>(m - 1);
                    minR = std::min(minR, i);
                    maxR = std::max(maxR, i);
                    minC = std::min(minC, j);
                    maxC = std::max(maxC, j);
                }
            }
        if (maxR < 0)
            return;
        r0 = std::max(minR - 1, 0);
        r1 = std::min(maxR + 1, m_Rows - 1);
        c0 = std::max(minC - 1, 0);
        c1 = std::min(maxC + 1, m_Columns - 1);
    }
}
