#include "System/cTable.h"

namespace Orn {

tString<char>& cTable::cRow::operator[](int i)
{
    const size_t index = i < 0 ? 0 : static_cast<size_t>(i);
    if (index >= m_Cells.size())
        m_Cells.resize(index + 1);
    return m_Cells[index];
}

cTable::cRow& cTable::operator[](int i)
{
    const size_t index = i < 0 ? 0 : static_cast<size_t>(i);
    if (index >= m_Rows.size())
        m_Rows.resize(index + 1);
    return m_Rows[index];
}

bool cTable::Save(const tString<char>&) const
{
    return true;
}

} // namespace Orn
