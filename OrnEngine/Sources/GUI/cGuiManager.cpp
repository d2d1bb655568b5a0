#include "GUI/cGuiManager.h"

#include "System/cRenderWindow.h"

namespace Orn
{

cVector2 cGuiManager::GetProjectionMultipliers() const
{
    constexpr float kLayoutAspect = 4.0f / 3.0f;
    constexpr float kWideLayoutAspect = 16.0f / 9.0f;
    const cRenderWindow* window = cRenderWindow::s_InstanceDirect;
    const bool wide = window != nullptr && window->m_WideScreen;
    float aspect = window != nullptr ? window->m_AspectRatio : kLayoutAspect;
    // A window not yet sized (or a bad ratio) draws as the layout it was made for.
    if (!(aspect > 0.0f))
        aspect = wide ? kWideLayoutAspect : kLayoutAspect;
    return {wide ? kLayoutAspect : 1.0f, (wide ? kWideLayoutAspect : kLayoutAspect) / aspect};
}

} // namespace Orn
