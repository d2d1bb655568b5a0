#pragma once
// Foliage. Null: only the enabled switch is kept.

#include "System/tSingleton.h"

namespace Orn
{

class cFoliageManager : public tSingletonDirect<cFoliageManager>
{
public:
    void Enabled(bool on) { m_Enabled = on; }
    bool IsEnabled() const { return m_Enabled; }

private:
    bool m_Enabled = true;
};

} // namespace Orn
