#pragma once

// A layer of the GUI: one loaded screen description. Only what code outside the GUI already
// calls is declared; the GUI subsystem gives layers their elements and drawing.

namespace Orn
{

class c3dNode;

class cGuiLayer
{
public:
    virtual ~cGuiLayer() = default;
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    // Horizontal shift of the whole layer; screens push layers out of view this way.
    void MoveX(float dx) { m_OffsetX += dx; }
    float GetOffsetX() const { return m_OffsetX; }

    // The layer's root node; its children are the layer's top-level elements.
    c3dNode* GetRoot() const { return m_Root; }
    void SetRoot(c3dNode* root) { m_Root = root; }

    // Set while the layer is pushed aside by a screen that covers the others.
    bool m_MovedAside = false;

private:
    bool m_Visible = true;
    float m_OffsetX = 0.0f;
    c3dNode* m_Root = nullptr;
};

} // namespace Orn
