#pragma once

// One link between a sender and a receiver, counted by the Connect calls not yet matched by
// a Disconnect. At most one exists per pair; it is listed once in each end's list and is
// deleted when it leaves them. Touched only under InnerComm's lock.

#include "System/stlclonevector.h"

#include <cstdint>

class Receiver;
class Sender;

class Connection
{
public:
    Connection(Sender* sender, Receiver* receiver);
    virtual ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A new link with count 1, appended to the sender's list and then to the receiver's.
    static Connection* Create(Sender* sender, Receiver* receiver);
    // Takes the link out of both lists and deletes it. The flag (true when one end is being
    // removed as a whole) changes nothing.
    static void Terminate(Connection* connection, bool whole);

    Sender* m_Sender;
    Receiver* m_Receiver;
    int32_t m_RefCount;
};

// Removes every occurrence of the connection from the list, keeping the order of the rest.
void RemoveConnection(Orn::stlclonevector<Connection*>& list, Connection* connection);
