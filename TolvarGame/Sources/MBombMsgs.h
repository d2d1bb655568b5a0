#pragma once
// The bomb's network messages: its creation on a client (182, the base of the kinds' 183-185)
// and the server's word that it ended (186).
//
// 182 after the creation fields: velocity (3 raw floats), flying (1), collision owner (13 bits,
// 0 none). 186 after the entity head: event (3), under-water mode (2), position (3 x 16 over
// +-22000 m), direction (3 x 10 over +-2).
//
// Refused while read: floats that are not finite. Refused at creation: a type index that names
// no projectile type, or one whose kind is not the message's (a torpedo row in a 182, a bomb
// row in a 184); positions outside the world box are clamped into it. Only the server sends
// them.

#include "MBomb.h"
#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntityMsgs.h"
#include "MDepthCharge.h"
#include "MParatrooper.h"
#include "MTorpedo.h"
#include "MWaterMine.h"

#include "Math/cVector3.h"

#include <cstdint>

class MBulletClass;

class MBomb::MCreateMsg : public MNetEntCreateMsg
{
public:
    static constexpr int kOwnerBits = 13;
    // The world box of received positions, metres.
    static constexpr float kWorldXZ = 50000.0f;
    static constexpr float kWorldY = 1700.0f;

    MCreateMsg();
    explicit MCreateMsg(MsgTypeEnum type);
    // The server form, filled from the bomb.
    MCreateMsg(MsgTypeEnum type, const MBomb& bomb);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    MNetEntity* ClientReceiveCreate() override;
    // The kind's own fields copied into the new entity; nothing for a bomb.
    virtual void ClientReceiveCreateSpec(MBomb* bomb);
    // Whether the projectile type makes the entity this class carries.
    virtual bool AcceptsType(const MBulletClass& type) const;

    Orn::cVector3 mVelocity{0.0f, 0.0f, 0.0f};
    bool mFlying = false;
    uint16_t mOwnerId = 0;
};

class MBomb::KillBulletMsg : public MNetEntMsg
{
public:
    static constexpr float kPosRange = 22000.0f;
    static constexpr int kPosBits = 16;
    static constexpr float kDirRange = 2.0f;
    static constexpr int kDirBits = 10;

    KillBulletMsg();
    KillBulletMsg(int event, int underWater, const Orn::cVector3& pos, const Orn::cVector3& dir);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    int mEvent = 0;       // 3 bits
    int mUnderWater = 0;  // 2 bits
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mDir{0.0f, 0.0f, 0.0f};
};

// 183: a depth charge; after 182's fields its vertical drag and dive depth (raw floats).
class MDepthCharge::MDCCreateMsg : public MBomb::MCreateMsg
{
public:
    MDCCreateMsg();
    explicit MDCCreateMsg(const MDepthCharge& charge);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    void ClientReceiveCreateSpec(MBomb* bomb) override;
    bool AcceptsType(const MBulletClass& type) const override;

    float mDragVert = 0.0f;
    float mDiveDepth = 0.0f;
};

// 184: a torpedo; after 182's fields the commanded heading (raw float, 10000 none), the swim
// depth (12 bits over +-100 m) and the launch link (12 bits, 0 none).
class MTorpedo::MTCreateMsg : public MBomb::MCreateMsg
{
public:
    static constexpr float kDepthRange = 100.0f;
    static constexpr int kDepthBits = 12;

    MTCreateMsg();
    explicit MTCreateMsg(const MTorpedo& torpedo);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    void ClientReceiveCreateSpec(MBomb* bomb) override;
    bool AcceptsType(const MBulletClass& type) const override;

    float mHeading = MTorpedo::TORPEDO_NO_HEADING;
    float mSwimDepth = MTorpedo::sDefaultSwimDepth;
    uint16_t mLinkId = 0;
};

// 185: a paratrooper; after 182's fields its landing point (3 raw floats). It answers 182 too.
class MParatrooper::MPTCreateMsg : public MBomb::MCreateMsg
{
public:
    MPTCreateMsg();
    explicit MPTCreateMsg(const MParatrooper& paratrooper);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    void ClientReceiveCreateSpec(MBomb* bomb) override;
    bool AcceptsType(const MBulletClass& type) const override;

    Orn::cVector3 mLandingPos{0.0f, 0.0f, 0.0f};
};

// 113: a paratrooper's landing point (3 raw floats after the command head).
class MParatrooper::MPTLandingPosMsg : public TNetEntCmdMsg<MMultiMsg::MT_PARATROOPER_LANDINGPOS>
{
public:
    MPTLandingPosMsg();
    explicit MPTLandingPosMsg(const Orn::cVector3& pos);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
};

// 181: a mine arms itself; the entity head only.
class MWaterMine::DoArmMsg : public MNetEntMsg
{
public:
    DoArmMsg()
        : MNetEntMsg(MT_WATERMINE_ARM)
    {
        mSendMode = SM_GUARANTEED;
    }
    bool IsA(MsgTypeEnum type) const override { return type == MT_WATERMINE_ARM || MNetEntMsg::IsA(type); }
};

// A position carried into the world box.
Orn::cVector3 ClampToWorldBox(const Orn::cVector3& p);
// The ordnance classes in the message table, with who may send them.
void RegisterOrdnanceMsgs();
