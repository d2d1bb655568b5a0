#pragma once
// Small game messages addressed to no entity: a client's camera report (which the server uses to
// rank entity updates for that client), a time message, two player-objective messages, the
// metrics session id and the server's list of downloadable content.

#include "MMultiMsg.h"
#include "Objectives.h"

#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <cstdint>
#include <string>
#include <vector>

// 85, unguaranteed: where a client looks. Quantised: x and z within +-24000, heights -2000..6000,
// the direction at 10 bits, the field of view at most 1.5 rad. 95 bits in all.
class MCameraMsg : public MMultiMsg
{
public:
    static constexpr float kHorizontalLimit = 24000.0f;
    static constexpr float kHeightRange = 8000.0f;
    static constexpr float kHeightOffset = 2000.0f;
    static constexpr float kDirectionLimit = 3.1415927f;
    static constexpr float kFovLimit = 1.5707964f;
    static constexpr float kFovMax = 1.5f;

    MCameraMsg();
    MCameraMsg(const Orn::cVector3& position, const Orn::cVector3& direction, float fov, bool mapFlag);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::cVector3 mPosition;
    Orn::cVector3 mDirection;
    float mFov = 0.0f;
    bool mMapFlag = false;
};

// 3: three raw floats. Nothing sends it; a session destroys it on arrival.
class MTimeMsg : public MHighPriorMsg
{
public:
    MTimeMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    float mValue[3] = {0.0f, 0.0f, 0.0f};
};

// 63 and 64 are the player objective messages, nested in Objectives.

// 233: the metrics session id.
class MetricsSessionMsg : public MGuaranteedMsg
{
public:
    MetricsSessionMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::tString<char> mSessionId;
};

// 222: the content the server has, as 255 numbers of 8 bits (0: empty), always 2048 bits.
class MServerDLCUnlocksMsg : public MGuaranteedMsg
{
public:
    static constexpr int kCount = 255;

    MServerDLCUnlocksMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    // The names of the non-zero entries, "DLC_%2d" each, in order.
    std::vector<std::string> Names() const;

    uint16_t mUnlocks[kCount] = {};
};

void RegisterInfoMsgs();
