#pragma once
// The cloud factory. Null: it makes no clouds.

#include "System/tSingleton.h"

namespace Orn
{

class cCloudCreator : public tSingletonDirect<cCloudCreator>
{
public:
    ~cCloudCreator() override = default;
};

class cCloudCreatorDX9 : public cCloudCreator
{
};

} // namespace Orn
