#pragma once
// A control-panel number made of digit icons that eases toward its target and rolls its digits
// between values like a mechanical counter. Negative values show by magnitude. The icons belong
// to the screen that owns the display.

#include <vector>

namespace Orn
{
class cGuiIcon;
}

class NumberUVHelper
{
public:
    // Icons in reading order.
    NumberUVHelper(Orn::cGuiIcon* tens, Orn::cGuiIcon* units);
    NumberUVHelper(Orn::cGuiIcon* hundreds, Orn::cGuiIcon* tens, Orn::cGuiIcon* units);

    // Moves the shown value toward the target rounded to an integer (halves down); the first
    // call shows it at once. A non-finite target or time changes nothing.
    void UpdateNumberSmooth(float target, float dt);

    // Units digit first: index d shows the digit of 10 to the power d.
    std::vector<Orn::cGuiIcon*> m_Icons;
    float m_Value = 0.0f;
    float m_Speed = 0.0f;
    bool m_Initialised = false;

private:
    void Show(float value);
};
