#include "MEntityPtr.h"

#include "InnerComm.h"

MEntityPtrLink::MEntityPtrLink(Sender* watched)
    : m_Watched(watched)
{
    m_IsEntityPtr = true;
    if (m_Watched != nullptr)
        InnerComm::Connect(m_Watched, this);
}

MEntityPtrLink::~MEntityPtrLink()
{
    if (m_Watched != nullptr)
        InnerComm::Disconnect(m_Watched, this);
}

void MEntityPtrLink::Watch(Sender* watched)
{
    if (watched == m_Watched)
        return;
    if (m_Watched != nullptr)
        InnerComm::Disconnect(m_Watched, this);
    m_Watched = watched;
    if (m_Watched != nullptr)
        InnerComm::Connect(m_Watched, this);
}

// The pointer is null before the link goes, so receivers later in the same delivery and all
// code after it read null.
void MEntityPtrLink::EntityKilled(Sender* sender)
{
    if (sender != m_Watched)
        return;
    m_Watched = nullptr;
    InnerComm::Disconnect(sender, this);
}
