#pragma once

// The list box of the GUI. Only the operations that code outside the GUI already calls are
// declared; the GUI subsystem gives the list box its elements, drawing and input.

namespace Orn
{

class cGuiElement;

class cGuiListbox
{
public:
    virtual ~cGuiListbox() = default;
    // The index of the active element, and making an index active.
    virtual int GetActiveElemIdx() const = 0;
    virtual void SetActiveElemIdx(int index) = 0;
    // The value of the active element, and making the element with a value active.
    virtual int GetActiveElemValue() const = 0;
    virtual void SetActiveElemByValue(int value) = 0;
    // The active element; null when the list has none.
    virtual cGuiElement* GetActiveElem() const = 0;
};

} // namespace Orn
