#pragma once
// Particle systems and their shared buffers. Null: no systems, no buffers.

#include "System/tSingleton.h"

namespace Orn
{

class cParticleSystemManager : public tSingletonDirect<cParticleSystemManager>
{
};

class TvParticleSystemHelper : public tSingletonDirect<TvParticleSystemHelper>
{
};

} // namespace Orn
