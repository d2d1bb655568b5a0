#pragma once
// A picture element of the GUI: for each visual state a rectangle of its texture, drawn as a
// quad whose texture coordinates a screen may rewrite (number displays roll digits that way).
// Only what the game calls is declared; the GUI subsystem gives icons their textures, layout
// and drawing.

#include <vector>

namespace Orn
{

class cGuiIcon
{
public:
    // A state's texture rectangle: left u, top v, right u, bottom v.
    struct sState
    {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 1.0f;
        float v1 = 1.0f;
    };
    struct sVertex
    {
        float u = 0.0f;
        float v = 0.0f;
    };
    // The quad: top-left, top-right, bottom-left, bottom-right.
    class cQuad
    {
    public:
        // The vertices for writing until Unlock; null while already locked. Offset and count
        // 0 take the whole quad.
        sVertex* Lock(unsigned offset, unsigned count, bool discard);
        void Unlock() { m_Locked = false; }
        bool IsLocked() const { return m_Locked; }
        const sVertex& Vertex(int i) const { return m_Vertices[i & 3]; }

    private:
        sVertex m_Vertices[4];
        bool m_Locked = false;
    };

    virtual ~cGuiIcon() = default;

    // Null for a state the icon does not have.
    const sState* GetState(short state) const;
    void SetState(short state, const sState& rect);
    cQuad* GetVB() { return &m_Quad; }
    const cQuad* GetVB() const { return &m_Quad; }

private:
    std::vector<sState> m_States;
    cQuad m_Quad;
};

} // namespace Orn
