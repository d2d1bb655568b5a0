#pragma once
// The scene renderer: queues the frame's renderable scenes and screen notes and draws them.
// Null: nothing is queued; the state is 0 (idle) unless the loading screen's thread is drawing,
// when the game neither begins nor ends frames.

#include "System/tSingleton.h"

#include <atomic>

namespace Orn
{

class cSceneRenderer : public tSingleton<cSceneRenderer>
{
public:
    ~cSceneRenderer() override = default;

    int GetState() const { return m_State.load(); }
    void SetState(int state) { m_State.store(state); }
    // Draws and releases the queued scenes; prints the queued notes.
    void Flush() { ++m_Flushes; }
    void FlushNotes() { ++m_NoteFlushes; }

    int m_Flushes = 0;
    int m_NoteFlushes = 0;

private:
    std::atomic<int> m_State{0};
};

} // namespace Orn
