#pragma once
// The bomb bay's messages. 177: the server's release (after the command head: bomb id 12,
// position, pitch/heading/roll, velocity and deviation as raw floats). 178: a reload (slot, 8
// bits signed; -1 for a whole bay, a rack's slot otherwise); 179: a rack's real bomb. Non-finite
// floats refuse the packet; 177 and 178 come from the server only.

#include "MBombPlatform.h"
#include "MMultipleBombPlatform.h"
#include "MNetEntityMsgs.h"

#include "Math/cVector3.h"

#include <cstdint>

class MBombPlatform::MFireMsg : public TNetEntCmdMsg<MMultiMsg::MT_BOMBPLATFORM_FIRE>
{
public:
    MFireMsg();
    MFireMsg(uint16_t bombId, const Orn::cVector3& pos, const Orn::cVector3& angles, const Orn::cVector3& velocity,
             const Orn::cVector3& deviation);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mBombId = 0;
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mAngles{0.0f, 0.0f, 0.0f};  // pitch, heading, roll
    Orn::cVector3 mVelocity{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mDeviation{0.0f, 0.0f, 0.0f};
};

class MBombPlatform::MReloadMsg : public TNetEntCmdMsg<MMultiMsg::MT_BOMBPLATFORM_RELOAD>
{
public:
    MReloadMsg();
    explicit MReloadMsg(int slot);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mSlot = -1;
};

// 179: a rack's slot is to get its real bomb (slot, 8 bits signed). A client may ask this of a
// rack on a unit it owns.
class MMultipleBombPlatform::MGenerateRealBombMsg : public MNetEntMsg
{
public:
    MGenerateRealBombMsg();
    explicit MGenerateRealBombMsg(int slot);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    int mSlot = -1;
};
