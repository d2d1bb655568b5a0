#include "MPlaneDynamics.h"

#include "PlaneGlobals.h"

PlaneGlobalsDynamics MPlaneDynamics::sPGD;

MPlaneDynamics::MPlaneDynamics(MPlaneDynamicsHost* plane)
    : mPlane(plane)
    , mClass(plane != nullptr ? plane->GetFlightValues() : nullptr)
    , mForces(new MForceAccumulator())
{
}

MPlaneDynamics::~MPlaneDynamics()
{
    delete mForces;
}
