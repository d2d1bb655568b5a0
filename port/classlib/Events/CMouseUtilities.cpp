#include "classlib/Events/CMouseUtilities.h"

#include "host/HostWindow.h"

#include <cmath>

bool CMouseUtilities::sAssociated = true;
int CMouseUtilities::sHideLevel = 0;

QDPoint CMouseUtilities::GetGlobalMouse()
{
  float x = 0, y = 0;
  Host::GetWindowBackend().GetMousePosition(x, y);
  QDPoint point;
  point.h = static_cast<int16_t>(std::lround(x));
  point.v = static_cast<int16_t>(std::lround(y));
  return point;
}

void CMouseUtilities::SetCursorPosition(const QDPoint& point)
{
  Host::GetWindowBackend().WarpMouse(point.h, point.v);
}

void CMouseUtilities::SetAssociateMouseAndMouseCursorPosition(bool associate)
{
  sAssociated = associate;
}

void CMouseUtilities::HideCursor()
{
  if (sHideLevel++ == 0)
    Host::GetWindowBackend().ShowCursor(false);
}

void CMouseUtilities::ShowCursor()
{
  if (sHideLevel == 0)
    return;
  if (--sHideLevel == 0)
    Host::GetWindowBackend().ShowCursor(true);
}

void CMouseUtilities::Reset()
{
  sAssociated = true;
  if (sHideLevel != 0)
    Host::GetWindowBackend().ShowCursor(true);
  sHideLevel = 0;
}
