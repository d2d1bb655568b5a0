#pragma once

// The sending end of notification links. Every entity is a Sender (its first base); a few
// non-entity objects send notices too and keep the null Sender2SEntity. The links live in
// m_Connections, in the order they were made, and are read and changed only under
// InnerComm's lock.

#include "System/stlclonevector.h"

class Connection;
class Receiver;
class SEntity;

class Sender
{
public:
    Sender();
    // Removes every link at once without telling the receivers (MEntityPtrs watching this
    // sender are nulled, so none of them later touches the freed object).
    virtual ~Sender();

    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // The entity behind this sender; null for senders that are not entities.
    virtual SEntity* Sender2SEntity();
    // Hook kept for derived classes; no link operation calls it.
    virtual void OnConnection(Receiver* receiver);

    Orn::stlclonevector<Connection*> m_Connections;
};
