#include "Sender.h"

#include "InnerComm.h"

#include "System/cCriticalSection.h"

Sender::Sender()
    : m_Connections(Orn::NoStorage{})
{
}

Sender::~Sender()
{
    Orn::cCriticalSectionLocker locker(InnerComm::Lock());
    if (m_Connections.Count() != 0)
        InnerComm::RemoveSender(this);
}

SEntity* Sender::Sender2SEntity()
{
    return nullptr;
}

void Sender::OnConnection(Receiver*)
{
}
