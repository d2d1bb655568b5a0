#pragma once

// All math value types and routines of the engine in one include.

#include "Math/cAABox.h"
#include "Math/cClipSegment.h"
#include "Math/cColA8R8G8B8.h"
#include "Math/cColRGBAf.h"
#include "Math/cEuler.h"
#include "Math/cFrustum.h"
#include "Math/cMatrix4x4.h"
#include "Math/cPlane.h"
#include "Math/cSphere.h"
#include "Math/cVSMat4x3.h"
#include "Math/cVector2.h"
#include "Math/cVector2i.h"
#include "Math/cVector3.h"
#include "Math/cVector4.h"
#include "Math/cVisibilityPlanes.h"
