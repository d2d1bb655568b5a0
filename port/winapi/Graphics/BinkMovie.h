#pragma once
// The Bink video calls the engine's video players use, playing any movie file FFmpeg reads.
// Frames are decoded as playing time passes and handed over one at a time through an image
// slot; frame numbers come from elapsed time. FFmpeg is opened when the first movie is; where
// it is missing, every movie ends at once.

#include "winapi/WinTypes.h"

namespace Carapace {

struct BinkMovieState;

// Callers read the first four fields directly.
struct BinkMovie {
    uint32_t Width;
    uint32_t Height;
    uint32_t Frames;
    uint32_t FrameNum;
    uint32_t FrameRate;
    uint32_t FrameRateDiv;
    BinkMovieState* state;
};
typedef BinkMovie* HBINK;

struct BINKREALTIME {
    uint32_t FrameNum;
    uint32_t FrameRate;
    uint32_t FrameRateDiv;
    uint32_t Frames;
    uint32_t FramesTime;
    uint32_t FramesVideoDecompTime;
    uint32_t FramesAudioDecompTime;
    uint32_t FramesReadTime;
    uint32_t FramesIdleReadTime;
    uint32_t FramesThreadReadTime;
    uint32_t FramesBlitTime;
    uint32_t ReadBufferSize;
    uint32_t ReadBufferUsed;
    uint32_t FramesDataRate;
};

HBINK BinkOpen(const char* name, unsigned long flags);
int BinkDoFrame(HBINK movie);
void BinkNextFrame(HBINK movie);
int BinkWait(HBINK movie);
int BinkCopyToBuffer(HBINK movie, void* dest, long destPitch, unsigned long destHeight, unsigned long destX,
                     unsigned long destY, unsigned long flags);
int BinkCopyToBufferRect(HBINK movie, void* dest, long destPitch, unsigned long destHeight, unsigned long destX,
                         unsigned long destY, unsigned long srcX, unsigned long srcY, unsigned long srcWidth,
                         unsigned long srcHeight, unsigned long flags);
int BinkGoto(HBINK movie, unsigned long frame, long flags);
int BinkPause(HBINK movie, long pause);
void BinkClose(HBINK movie);
uint32_t BinkGetRealtime(HBINK movie, BINKREALTIME* realtime, unsigned int frames);
void BinkSetVolume(HBINK movie, unsigned long track, long volume);
void BinkSetSoundTrack(unsigned long count, unsigned long* tracks);
int BinkSoundUseDirectSound(const void* unused);

// The movie's volume in the host's scale (256 full), and the sound frames (44.1 kHz stereo)
// handed to the sound device so far, for inspection.
int BinkGetVolume(HBINK movie);
uint64_t BinkGetSoundFrames(HBINK movie);
// The playing clock in ticks of 1/60 s; a null source restores the host clock (tests pin it).
void BinkSetTickSource(uint32_t (*source)());
// The sound tracks chosen by the last BinkSetSoundTrack.
extern uint32_t gActivateSoundTracks[10];
extern uint32_t gNumSoundtracks;

} // namespace Carapace
