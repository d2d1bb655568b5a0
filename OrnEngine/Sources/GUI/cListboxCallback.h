#pragma once

// The callback through which a screen handles a confirmed choice of a list box. Only the
// operation that code outside the GUI already calls is declared so far.

namespace Orn
{

class cGuiElement;
class cGuiListbox;

class cListboxCallback
{
public:
    virtual ~cListboxCallback() = default;
    // The screen's handling of a confirmed choice, as when the player confirms the element.
    virtual void SelectionMade(cGuiElement* element, cGuiListbox* list) = 0;
};

} // namespace Orn
