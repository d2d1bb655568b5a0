#pragma once
// A networked entity without a body that carries each client's own sub-table of the script
// table "MultiScore" from the server: the server compares the player's sub-table with the copy
// saved at the last sync ("MultiScore_save") and sends the changed entries; the client stores
// them into its own sub-table. Values are set through the Lua C API, never by running text
// built from them, so a key or string of any content stays data.
//
// Only integer numbers and strings travel, under integer or name keys; a message holds at most
// 31 entries and the rest go in further messages of the same sync.

#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"
#include "cScriptParam.h"

#include <map>
#include <string>

struct lua_State;

class MNetTableSyncEntity : public MNetEntity
{
public:
    struct Value
    {
        bool mIsString = false;
        float mNumber = 0.0f;
        std::string mText;
        bool operator==(const Value& o) const
        {
            return mIsString == o.mIsString && mNumber == o.mNumber && mText == o.mText;
        }
    };
    using Map = std::map<cScriptParamMapKey, Value>;

    static constexpr int kMaxEntries = 31;
    // One sync a second at most, unless forced.
    static constexpr int kSyncTicks = 20;

    class MCreateMsg : public MNetEntCreateMsg
    {
    public:
        MCreateMsg();
        MCreateMsg(const MNetEntity& entity);
        bool IsA(MsgTypeEnum type) const override;
        MNetEntity* ClientReceiveCreate() override;
    };

    class MSyncMsg : public MNetEntSyncMsg
    {
    public:
        MSyncMsg();
        explicit MSyncMsg(Map entries);
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        bool IsA(MsgTypeEnum type) const override;
        Map mEntries;
    };

    explicit MNetTableSyncEntity(uint16_t id);

    bool IsA(EntityTypes type) const override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData* data) override;
    void ServerSendPrioritedSync(MPlayerData* data, int range) override;
    void ReceiveSync(MNetEntSyncMsg& msg) override;

    // Fresh "MultiScore" and "MultiScore_save", eight empty sub-tables each.
    static void ResetTables(lua_State* L);
    // The entries of MultiScore[slot] that differ from MultiScore_save[slot]; then the saved
    // copy is refreshed with the scripts' copy_table. False when the sub-table is missing.
    static bool CollectChanges(lua_State* L, int slot, Map& out);
    // Stores the entries into MultiScore[slot].
    static bool Apply(lua_State* L, int slot, const Map& entries);

    bool mForceSend = false;
};

void RegisterTableSyncMsgs();
