#pragma once

// Links between senders and receivers and the three notices carried along them: killed,
// dead meat and a generic message (code and pointer).
//
// One recursive lock guards every list, count and the in-use list, and is held through each
// whole delivery, so receivers may link, unlink, destroy objects or send further notices from
// inside a callback. A delivery snapshots the sender's links onto the shared in-use list and
// re-reads each entry by index; removing operations null the entries they invalidate, so a
// receiver unlinked or destroyed during a delivery is not called, and links made during it
// take part only from the next one. Nested deliveries cut the list back to where they found it.

#include "System/tSingleton.h"

#include <cstddef>
#include <vector>

class Connection;
class Receiver;
class Sender;

class InnerCommLockHolder : public Orn::tLockHolder<InnerCommLockHolder>
{
public:
    InnerCommLockHolder();
};

class InnerComm
{
public:
    // Owner of the in-use list shared by every delivery under way; entries may be null.
    class InUseTypeCont : public Orn::tSingleton<InUseTypeCont>
    {
    public:
        InUseTypeCont();
        ~InUseTypeCont() override;

        std::vector<Connection*> m_List;
    };

    static std::vector<Connection*>* mRecsInUse;

    // The lock every link operation holds (created on first use).
    static Orn::cCriticalSection* Lock();

    static void Connect(Sender* sender, Receiver* receiver);
    static void Disconnect(Sender* sender, Receiver* receiver);
    static void DisconnectSafe(Sender* sender, Receiver* receiver);
    static bool IsConnected(Sender* sender, Receiver* receiver);
    // Scans the shorter of the two ends' lists (the receiver's when they are equal).
    static Connection* FindConnection(Sender* sender, Receiver* receiver);
    // Keeps room for 256 in-use entries; removes no link.
    static void Clear();
    static void RemoveSender(Sender* sender);
    static void RemoveReceiver(Receiver* receiver);

    static void EntityKilled(Sender* sender);
    static void EntityDeadMeat(Sender* sender);
    static void Message(Sender* sender, unsigned int code, void* data);

    // Length and capacity of the in-use list (for the scene's end and for tests).
    static size_t InUseLength();
    static size_t InUseCapacity();

private:
    template <class F>
    static void DoMsg(Sender* sender, F deliver);

    static void Do_EntityKilled(Sender* sender, Receiver* receiver);
    static void Do_EntityDeadMeat(Sender* sender, Receiver* receiver);

    struct Do_Message
    {
        unsigned int m_Code;
        void* m_Data;
        void operator()(Sender* sender, Receiver* receiver) const;
    };

    static std::vector<Connection*>& InUse();
};
