#include "GVSpace.h"

GVSpace* gvSpace = nullptr;
