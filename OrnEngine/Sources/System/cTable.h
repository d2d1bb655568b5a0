#pragma once

#include "System/OrnString.h"

#include <deque>

namespace Orn {

// Table of text cells; rows and cells are created on first access.
class cTable {
public:
    class cRow {
    public:
        tString<char>& operator[](int i);
        int GetCount() const { return static_cast<int>(m_Cells.size()); }

    private:
        std::deque<tString<char>> m_Cells;  // stable references while growing
    };

    cRow& operator[](int i);
    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    // Writes nothing and answers true: the table is never persisted.
    bool Save(const tString<char>& path) const;

private:
    std::deque<cRow> m_Rows;
};

} // namespace Orn
