#include "InnerComm.h"

#include "Connection.h"
#include "MEntityPtr.h"
#include "Receiver.h"
#include "Sender.h"

#include "System/cCriticalSection.h"

#include <cstdint>

std::vector<Connection*>* InnerComm::mRecsInUse = nullptr;

// The in-use list is made first, so it is registered before the lock holder and outlives it.
InnerCommLockHolder::InnerCommLockHolder()
{
    InnerComm::InUseTypeCont::InstancePtr();
}

InnerComm::InUseTypeCont::InUseTypeCont()
{
    mRecsInUse = &m_List;
}

InnerComm::InUseTypeCont::~InUseTypeCont()
{
    if (mRecsInUse == &m_List)
        mRecsInUse = nullptr;
}

Orn::cCriticalSection* InnerComm::Lock()
{
    return InnerCommLockHolder::Instance().m_Lock;
}

std::vector<Connection*>& InnerComm::InUse()
{
    return InUseTypeCont::Instance().m_List;
}

void InnerComm::Connect(Sender* sender, Receiver* receiver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    if (Connection* connection = FindConnection(sender, receiver))
        ++connection->m_RefCount;
    else
        Connection::Create(sender, receiver);
}

void InnerComm::Disconnect(Sender* sender, Receiver* receiver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    Connection* connection = FindConnection(sender, receiver);
    if (connection == nullptr)
        return;
    // Pending entries go whatever the count: an unlinked pair is not called again by any
    // delivery under way, even when other references keep the link.
    for (Connection*& entry : InUse())
        if (entry == connection)
            entry = nullptr;
    if (--connection->m_RefCount == 0)
        Connection::Terminate(connection, false);
}

void InnerComm::DisconnectSafe(Sender* sender, Receiver* receiver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    if (IsConnected(sender, receiver))
        Disconnect(sender, receiver);
}

bool InnerComm::IsConnected(Sender* sender, Receiver* receiver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    return FindConnection(sender, receiver) != nullptr;
}

Connection* InnerComm::FindConnection(Sender* sender, Receiver* receiver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    if (sender->m_Connections.Count() < receiver->m_Connections.Count())
    {
        for (Connection* connection : sender->m_Connections)
            if (connection->m_Receiver == receiver)
                return connection;
        return nullptr;
    }
    for (Connection* connection : receiver->m_Connections)
        if (connection->m_Sender == sender)
            return connection;
    return nullptr;
}

void InnerComm::Clear()
{
    Orn::cCriticalSectionLocker locker(Lock());
    InUse().reserve(256);
}

void InnerComm::RemoveSender(Sender* sender)
{
    Orn::cCriticalSectionLocker locker(Lock());
    for (Connection*& entry : InUse())
        if (entry != nullptr && entry->m_Sender == sender)
            entry = nullptr;
    const Orn::stlclonevector<Connection*> links(sender->m_Connections);
    sender->m_Connections.Clear();
    for (Connection* connection : links)
    {
        // A watching pointer forgets the sender now; left set, its later Disconnect would read
        // the freed sender's list.
        Receiver* receiver = connection->m_Receiver;
        if (receiver->m_IsEntityPtr)
            static_cast<MEntityPtrLink*>(receiver)->ForgetSender(sender);
        Connection::Terminate(connection, true);
    }
}

void InnerComm::RemoveReceiver(Receiver* receiver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    for (Connection*& entry : InUse())
        if (entry != nullptr && entry->m_Receiver == receiver)
            entry = nullptr;
    const Orn::stlclonevector<Connection*> links(receiver->m_Connections);
    receiver->m_Connections.Clear();
    for (Connection* connection : links)
        Connection::Terminate(connection, true);
}

template <class F>
void InnerComm::DoMsg(Sender* sender, F deliver)
{
    Orn::cCriticalSectionLocker locker(Lock());
    std::vector<Connection*>& inUse = InUse();
    const size_t base = inUse.size();
    for (Connection* connection : sender->m_Connections)
        inUse.push_back(connection);
    const size_t count = inUse.size() - base;
    for (size_t i = 0; i < count; ++i)
    {
        // Read afresh: a callback may have grown (moved) the list or nulled this entry.
        Connection* connection = InUse()[base + i];
        if (connection != nullptr)
            deliver(sender, connection->m_Receiver);
    }
    InUse().resize(base, nullptr);
}

void InnerComm::Do_EntityKilled(Sender* sender, Receiver* receiver)
{
    receiver->EntityKilled(sender);
}

void InnerComm::Do_EntityDeadMeat(Sender* sender, Receiver* receiver)
{
    receiver->EntityDeadMeat(sender);
}

void InnerComm::Do_Message::operator()(Sender* sender, Receiver* receiver) const
{
    receiver->Message(sender, m_Code, m_Data);
}

void InnerComm::EntityKilled(Sender* sender)
{
    DoMsg(sender, &Do_EntityKilled);
}

void InnerComm::EntityDeadMeat(Sender* sender)
{
    DoMsg(sender, &Do_EntityDeadMeat);
}

void InnerComm::Message(Sender* sender, unsigned int code, void* data)
{
    DoMsg(sender, Do_Message{code, data});
}

size_t InnerComm::InUseLength()
{
    Orn::cCriticalSectionLocker locker(Lock());
    return InUse().size();
}

size_t InnerComm::InUseCapacity()
{
    Orn::cCriticalSectionLocker locker(Lock());
    return InUse().capacity();
}
