#pragma once
// The pointer: where it is, moving it, hiding it, and whether mouse movement moves it at all.
// Hiding nests: each hide needs one show before the pointer is seen again.
#include "classlib/Events/CCarbonEvent.h"

class CMouseUtilities {
 public:
  static QDPoint GetGlobalMouse();
  static void SetCursorPosition(const QDPoint& point);
  // With false, movement is reported to the game but the pointer stays where it is put.
  static void SetAssociateMouseAndMouseCursorPosition(bool associate);
  static bool GetAssociateMouseAndMouseCursorPosition() { return sAssociated; }
  static void HideCursor();
  static void ShowCursor();
  static bool IsCursorVisible() { return sHideLevel == 0; }
  // Back to associated and shown (test isolation).
  static void Reset();

 private:
  static bool sAssociated;
  static int sHideLevel;
};
