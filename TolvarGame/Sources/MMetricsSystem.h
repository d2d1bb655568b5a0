#pragma once
// Metrics of the online service. Null: no service is reachable, so nothing is sent.

#include "System/tSingleton.h"

class MMetricsSystem : public Orn::tSingletonDirect<MMetricsSystem>
{
public:
    ~MMetricsSystem() override = default;
    virtual void Update(float seconds) { (void)seconds; }
};
