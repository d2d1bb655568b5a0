#include "PlaneGlobals.h"

PlaneGlobals::PlaneGlobals() = default;

PlaneGlobals::~PlaneGlobals() = default;
