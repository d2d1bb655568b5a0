#pragma once
// A path that exists on every machine of a session. Its points change only when a message is
// processed: Set, Add, Insert and Delete send the edit (217-220) through the entity's command
// routing instead of touching the list, and DoCmdSwitch applies it where it arrives. A client
// builds the path from its creation message (216), which carries the points after an 8-bit
// count; the server sends no more than 255 of them. It has no periodic state.
//
// Received edits are checked before anything is written: an index beyond the list (the count
// itself allowed for an insert) is refused with a log line.

#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"
#include "PathBaseEntity.h"

#include <cstdint>
#include <vector>

class MNetPath : public MNetEntity, public PathBaseEntity
{
public:
    static constexpr size_t kMaxSentPoints = 255;

    class MCreateMsg : public MNetEntCreateMsg
    {
    public:
        MCreateMsg();
        explicit MCreateMsg(MNetPath* path);
        bool IsA(MsgTypeEnum type) const override;
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        MNetEntity* ClientReceiveCreate() override;

        std::vector<Orn::cVector3> mPoints;
    };

    // The edits: an index (set, insert, delete) and a position (set, add, insert).
    class MEditMsg : public MNetEntCmdMsg
    {
    public:
        explicit MEditMsg(MsgTypeEnum type);
        bool IsA(MsgTypeEnum type) const override;
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        bool HasIndex() const { return GetType() != MT_PATH_ADD; }
        bool HasPos() const { return GetType() != MT_PATH_DELETE; }

        uint32_t mIndex = 0;
        Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    };
    template <MMultiMsg::MsgTypeEnum Type>
    class MEdit : public MEditMsg
    {
    public:
        MEdit()
            : MEditMsg(Type)
        {
        }
    };
    using MSetMsg = MEdit<MMultiMsg::MT_PATH_SET>;
    using MAddMsg = MEdit<MMultiMsg::MT_PATH_ADD>;
    using MInsertMsg = MEdit<MMultiMsg::MT_PATH_INSERT>;
    using MDeleteMsg = MEdit<MMultiMsg::MT_PATH_DELETE>;

    explicit MNetPath(uint16_t id);
    ~MNetPath() override = default;

    bool IsA(EntityTypes type) const override;
    const char* GetDesc() override { return "NetPath"; }
    uint16_t GetEntId() const override { return mId; }

    // The edits travel as messages; the list is not touched here.
    void Set(int i, const Orn::cVector3& pos) override;
    void Add(const Orn::cVector3& pos) override;
    void Insert(int i, const Orn::cVector3& pos) override;
    void Delete(int i) override;

    // True for the edit messages (applied or refused), false for any other type.
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}

    void Init() override;
    // A creation message's points join the list directly: the receiver ends with the sender's
    // points in the sender's order, with no edit messages in between.
    void _Init(InitEnv* env) override;
    void Save(SaveInterface& s) override;
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
};

// Registers 216-220 with the message factory and declares who may send them.
void RegisterNetPathMsgs();
