#include "TheOnlyFlag.h"

TheOnlyFlag* gpFlag30Deg = nullptr;
TheOnlyFlag* gpFlagM30Deg = nullptr;
TheOnlyFlag* gpFlagNormal = nullptr;
