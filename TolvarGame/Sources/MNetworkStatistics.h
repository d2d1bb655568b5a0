#pragma once
// Network statistics. Null: nothing is counted.

#include "System/tSingleton.h"

class MNetworkStatistics : public Orn::tSingletonDirect<MNetworkStatistics>
{
};
