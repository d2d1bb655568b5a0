#pragma once
// The byte grid the avoid zones are traced from: 0 free water, 1..126 blocked (distance levels
// while it is worked on), 127 a temporary mark. Rows follow map x and columns map y (world z):
// At(x, z) is the one accessor, so no caller indexes the storage by hand.
//
// Neighbour directions 0..7 run clockwise from (0, -1): 0 (0,-1), 1 (+1,-1), 2 (+1,0),
// 3 (+1,+1), 4 (0,+1), 5 (-1,+1), 6 (-1,0), 7 (-1,-1) as (row step, column step); the even
// ones are the edge neighbours. A neighbour off the grid reads as the caller's outside value.

#include <cstdint>
#include <vector>

class AvoidHeightGrid
{
public:
    AvoidHeightGrid(int rows, int columns);

    int Rows() const { return m_Rows; }
    int Columns() const { return m_Columns; }
    bool Contains(int x, int z) const { return x >= 0 && x < m_Rows && z >= 0 && z < m_Columns; }
    // Cells off the grid are never written: a write there lands in a spare cell.
    int8_t& At(int x, int z);
    int8_t At(int x, int z) const;

    static void Step(int& x, int& z, int direction);
    int8_t Neighbour(int x, int z, int direction, int8_t outside) const;
    // Every cell becomes at least the largest of its eight neighbours (off the grid 0) minus
    // one, repeated until nothing changes; each pass only revisits the changed window.
    void Expand();

private:
    int m_Rows;
    int m_Columns;
    std::vector<int8_t> m_Cells;
    int8_t m_Spare = 0;
};
