#pragma once
// The process-wide mouse and keyboard state the window events keep, as the DirectInput
// translation reads it (without a lock: byte and float stores are single writes).

#include "winapi/User Interface/WinUser.h"

namespace Carapace {

// relative: keep the accumulated movement in x and y (else the global mouse position);
// reset: zero the accumulated x, y and wheel after copying.
void GetMouseState(MouseState& state, bool relative, bool reset);
void GetKeyboardState(KeyboardState& state);
// Sets the pressed latch of a Mac key code.
void SetKeyProcessedState(uint32_t macKey, bool pressed);

} // namespace Carapace
