#pragma once
// A torpedo running at a navigator's own ship, as its controller sees it: noticed only after
// the crew's observation time, considered only within its prediction horizon, and with its
// speed misjudged by the crew's speed error; all three are drawn once when it is first seen.

#include "MEntityPtr.h"
#include "NavigatorController.h"

#include "Math/cVector2.h"

class MNetEntity;
class MTorpedo;

namespace NavigatorBot
{

class Controller::IncomingTorpedo
{
public:
    IncomingTorpedo(float halfWidth, float length, float predictDist, MNetEntity* torpedo, float observeTime,
                    float speedError);
    // Position, direction, speed and heading from the torpedo; false once the entry is done.
    bool UpdatePosition();
    MTorpedo* Torpedo() const;

    float halfWidth;
    float halfLength;
    float length;
    float predictDist;
    float observeTime;
    float lifeTime;
    float speed = 0.0f;
    float speedError;
    float heading = 0.0f;
    Orn::cVector2 dir;
    Orn::cVector2 pos;
    MEntityPtr<MNetEntity> torpedo;
    bool done = false;
};

} // namespace NavigatorBot
