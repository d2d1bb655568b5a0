#pragma once
// The 3D debug drawer: its switches choose what debug geometry is drawn. Nothing is drawn by
// it in this build; the switches are kept for the screens that set them.

#include "System/tSingleton.h"

namespace Orn
{

class c3DDebug : public tSingleton<c3DDebug>
{
public:
    ~c3DDebug() override = default;

    // The first switch: the drawer's general debug view.
    bool m_Switch0 = false;
};

} // namespace Orn
