#pragma once
// What the server's mission scripts mirror to every client beside the presentation effects:
// the countdown (44) and the older movie camera's modes and tuning (45-50). Guaranteed, server
// to clients; a client repeats each on its own panels, without callbacks.
//
// Entities travel as 12-bit ids (a local id as 0, "none"), flags as one bit, numbers as raw
// 32-bit floats; the countdown's title as an 8-bit length and its text, cut at 255.

#include "MMultiMsg.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <string>

// 44: a new countdown, or with the cancel flag the end of the one that runs.
class MCountdownMsg : public MGuaranteedMsg
{
public:
    MCountdownMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool mCancel = false;
    std::string mTitle;
    float mValue = 0.0f;
    float mDuration = 0.0f;
};

// 45: hand-held targeted view of the entity.
class MMovCamHandModeTargetedMsg : public MGuaranteedMsg
{
public:
    MMovCamHandModeTargetedMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint16_t mEntityId = 0;
    bool mFollow = true;
    bool mSecond = true;
};

// 46: reference position at polar coordinates around the entity.
class MMovCamRefPosModePolarMsg : public MGuaranteedMsg
{
public:
    MMovCamRefPosModePolarMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint16_t mEntityId = 0;
    float mRadius = 0.0f;
    float mHorizontal = 0.0f;
    float mElevation = 0.0f;
    bool mJump = true;
    float mTime = 0.0f;
};

// 47: reference position at a radius from the entity.
class MMovCamRefPosModeRadiusMsg : public MGuaranteedMsg
{
public:
    MMovCamRefPosModeRadiusMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint16_t mEntityId = 0;
    float mRadius = 0.0f;
    bool mJump = true;
    float mTime = 0.0f;
};

// 48: a walk to one world position.
class MMovCamPathWalkPathPointPropertyPMsg : public MGuaranteedMsg
{
public:
    MMovCamPathWalkPathPointPropertyPMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    Orn::cVector3 mPosition{0.0f, 0.0f, 0.0f};
    float mReserved = 0.0f;
    bool mJump = true;
    float mTime = 0.0f;
};

// 49: an interpolator of the camera: its target type (8 bits) and four numbers.
class MMovCamAddInterpolatorMsg : public MGuaranteedMsg
{
public:
    MMovCamAddInterpolatorMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mTargetType = 0;
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mDelay = 0.0f;
    float mDuration = 0.0f;
};

// 50: the movie camera panel's deviation factor.
class MMovCamSetDeviationFactorMsg : public MGuaranteedMsg
{
public:
    MMovCamSetDeviationFactorMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    float mFactor = 0.0f;
};

// Registers 44 to 50 and the dialogues' 225 (MManageDialogsMsg.h), each accepted from the
// server only.
void RegisterWorldScriptMsgs();
