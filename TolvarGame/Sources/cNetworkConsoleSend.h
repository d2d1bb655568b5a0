#pragma once
// The network layer's send object. Null: no addresses, so its send and receive threads never
// start; CloseThreads has nothing to join.

#include "System/tSingleton.h"

class cNetworkConsoleSend : public Orn::tSingletonDirect<cNetworkConsoleSend>
{
public:
    void CloseThreads() { m_ThreadsClosed = true; }
    bool m_ThreadsClosed = false;
};
