#include "GUI/cGuiIcon.h"

#include <cstddef>

namespace Orn
{

cGuiIcon::sVertex* cGuiIcon::cQuad::Lock(unsigned offset, unsigned count, bool discard)
{
    (void)discard;
    if (m_Locked || offset >= 4 || (count != 0 && offset + count > 4))
        return nullptr;
    m_Locked = true;
    return m_Vertices + offset;
}

const cGuiIcon::sState* cGuiIcon::GetState(short state) const
{
    return state >= 0 && static_cast<size_t>(state) < m_States.size() ? &m_States[static_cast<size_t>(state)] : nullptr;
}

void cGuiIcon::SetState(short state, const sState& rect)
{
    if (state < 0)
        return;
    if (static_cast<size_t>(state) >= m_States.size())
        m_States.resize(static_cast<size_t>(state) + 1);
    m_States[static_cast<size_t>(state)] = rect;
}

} // namespace Orn
