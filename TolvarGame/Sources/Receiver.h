#pragma once

// The receiving end of notification links: killed, dead-meat and generic message notices
// arrive through the virtual operations below, in the order the links were made. The flag
// byte marks receivers that are MEntityPtrs, so that a sender destroyed without its killed
// notice can null the pointers that watch it.

#include "System/stlclonevector.h"

#include <cstdint>

class Connection;
class Sender;

class Receiver
{
public:
    Receiver();
    // Drops every link of this receiver (Disconnect), then frees the list.
    virtual ~Receiver();

    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    virtual void EntityKilled(Sender* sender);
    virtual void EntityDeadMeat(Sender* sender);
    virtual void Message(Sender* sender, unsigned int code, void* data);
    // Hooks kept for derived classes; no link operation calls them.
    virtual void Connected(Sender* sender);
    virtual void OnConnection(Sender* sender);

    // Removes every link of this receiver; deliveries under way call it no more.
    void Disconnect();

    Orn::stlclonevector<Connection*> m_Connections;
    // True for MEntityPtrs (set by their constructors).
    bool m_IsEntityPtr;
};
