#pragma once

// The developer overlay of per-frame section timings: Start/Stop by meter id, Flip once per
// frame into a 20-frame history, DrawMeter as coloured bars of the 20-frame averages over a
// grid of 1/60-second marks. It draws through a narrow sprite interface that the renderer
// implements; without one, DrawMeter only updates the averages.

#include "Math/cColA8R8G8B8.h"
#include "Math/cVector2.h"
#include "System/MLTimer.h"
#include "System/tSingleton.h"

namespace Orn
{

// What the meters need of the renderer: one flat or textured 2D quad in normalised screen
// coordinates (0 to 1), queued with the frame's debug geometry.
class cDebugSpriteSink
{
public:
    virtual ~cDebugSpriteSink() = default;
    virtual void Draw2DSprite(void* texture, const cVector2& position, float width, float height,
                              cColA8R8G8B8 colour, const cVector2& corner0, const cVector2& corner1) = 0;
};

} // namespace Orn

class MLPerformanceMeter : public Orn::tSingleton<MLPerformanceMeter>
{
public:
    static constexpr int kHistory = 20;
    static constexpr int kExtraIds = 50;

    MLPerformanceMeter();
    ~MLPerformanceMeter() override;

    // Id 0 and ids beyond the arrays do nothing.
    void Start(int id);
    void Stop(int id);
    void Flip();
    void DrawMeter();

    int GetIdCapacity() const { return m_IdCount; }

    // The renderer's sprite interface (null: nothing is drawn).
    static Orn::cDebugSpriteSink* s_SpriteSink;

    float m_Scale = 0.1f;
    float m_BarHeight = 0.0222222f;
    int m_FrameSlot = 0;
    bool m_Timeline = false;
    MLPS2Timer* m_Timers = nullptr;
    float (*m_Durations)[kHistory] = nullptr;
    float (*m_Starts)[kHistory] = nullptr;
    float* m_Averages = nullptr;
    Orn::cColA8R8G8B8* m_Colours = nullptr;

private:
    void SetColour(int id, uint32_t value);

    int m_IdCount = 0;
};
