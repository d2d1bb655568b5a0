#include "System/cSkeletonApp.h"

#include "System/cRenderWindow.h"

namespace Orn
{

void cSkeletonApp::Go()
{
    if (cRenderWindow::s_InstanceDirect != nullptr)
        cRenderWindow::s_InstanceDirect->DoMessaging();
}

} // namespace Orn
