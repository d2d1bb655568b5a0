#pragma once
// The space view. Its listener for the sound system comes with the view itself; outside a
// mission there is none.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

class GVSpace
{
public:
    void GetSoundReferences(Orn::cMatrix4x4& listener, Orn::cVector3& velocity) const
    {
        (void)listener;
        (void)velocity;
    }
};

extern GVSpace* gvSpace;
