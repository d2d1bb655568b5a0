#pragma once

// A layer of the GUI: one loaded screen description. Only what code outside the GUI already
// calls is declared; the GUI subsystem gives layers their elements and drawing.

namespace Orn
{

class cGuiLayer
{
public:
    virtual ~cGuiLayer() = default;
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }

private:
    bool m_Visible = true;
};

} // namespace Orn
