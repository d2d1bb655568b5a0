#pragma once

namespace Orn
{

struct cSphere
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
};

} // namespace Orn
