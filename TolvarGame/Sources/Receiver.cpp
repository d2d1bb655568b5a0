#include "Receiver.h"

#include "InnerComm.h"

#include "System/cCriticalSection.h"

Receiver::Receiver()
    : m_Connections(Orn::NoStorage{})
    , m_IsEntityPtr(false)
{
}

Receiver::~Receiver()
{
    Orn::cCriticalSectionLocker locker(InnerComm::Lock());
    Disconnect();
}

void Receiver::EntityKilled(Sender*)
{
}

void Receiver::EntityDeadMeat(Sender*)
{
}

void Receiver::Message(Sender*, unsigned int, void*)
{
}

void Receiver::Connected(Sender*)
{
}

void Receiver::OnConnection(Sender*)
{
}

void Receiver::Disconnect()
{
    bool linked;
    {
        Orn::cCriticalSectionLocker locker(InnerComm::Lock());
        linked = m_Connections.Count() != 0;
    }
    if (linked)
        InnerComm::RemoveReceiver(this);
}
