#include "Connection.h"

#include "Receiver.h"
#include "Sender.h"

Connection::Connection(Sender* sender, Receiver* receiver)
    : m_Sender(sender)
    , m_Receiver(receiver)
    , m_RefCount(1)
{
}

Connection::~Connection() = default;

Connection* Connection::Create(Sender* sender, Receiver* receiver)
{
    Connection* connection = new Connection(sender, receiver);
    sender->m_Connections.PushBack(connection);
    receiver->m_Connections.PushBack(connection);
    return connection;
}

void Connection::Terminate(Connection* connection, bool)
{
    RemoveConnection(connection->m_Sender->m_Connections, connection);
    RemoveConnection(connection->m_Receiver->m_Connections, connection);
    delete connection;
}

void RemoveConnection(Orn::stlclonevector<Connection*>& list, Connection* connection)
{
    list.RemoveAll(connection);
}
