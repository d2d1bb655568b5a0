#pragma once
// What the server's mission scripts show on every machine beside the older camera's modes: the
// music level (42), a fade to black (43), a new point of the newer movie camera (51) and the
// letterbox bars (52). Guaranteed, server to clients.

#include "MMultiMsg.h"

#include <cstdint>

// 42: the music level, 4 bits.
class MMusicControlSetLevelMsg : public MGuaranteedMsg
{
public:
    MMusicControlSetLevelMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mLevel = 0;
};

// 43: target darkness and fade time in seconds, raw floats.
class MBlackoutMsg : public MGuaranteedMsg
{
public:
    MBlackoutMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    float mDarkness = 0.0f;
    float mTime = 0.0f;
};

// 52: the bars slide in (1) or out (0).
class MBlackBarMsg : public MGuaranteedMsg
{
public:
    MBlackBarMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool mStart = false;
};

// The newer movie camera's position record, as the camera makes, frees, writes and reads it.
// The camera installs it; without it a point message carries no record.
struct sMovCamPositionCodec
{
    void* (*Create)() = nullptr;
    void (*Destroy)(void* position) = nullptr;
    void (*Send)(const void* position, OutputBuffer& out) = nullptr;
    void (*Receive)(void* position, InputBuffer& in) = nullptr;
};

// 51: one camera position of the newer movie camera. The sender's message points at the
// camera's own position; a received one makes its position and owns it until the client's
// camera takes it over.
class MMovCamNewAddPointMsg : public MGuaranteedMsg
{
public:
    static sMovCamPositionCodec& Codec();

    MMovCamNewAddPointMsg();
    explicit MMovCamNewAddPointMsg(const void* position);
    ~MMovCamNewAddPointMsg() override;
    MMovCamNewAddPointMsg(const MMovCamNewAddPointMsg&) = delete;
    MMovCamNewAddPointMsg& operator=(const MMovCamNewAddPointMsg&) = delete;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    // Hands the position over: the message no longer frees it.
    void* Release();
    void* GetPosition() const { return mPosition; }
    bool OwnsPosition() const { return mOwnsPosition; }

private:
    void* mPosition = nullptr;
    bool mOwnsPosition = false;
};

// Where a new camera point arriving with the packet tick `msgTick` goes on the camera's
// timeline, in seconds from now: 0.05 s a tick, negative for a point that came late.
float MovCamPointTimeOffset(int32_t msgTick, int32_t nowTick);

void RegisterPresentationMsgs();
