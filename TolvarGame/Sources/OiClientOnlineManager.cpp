#include "OiClientOnlineManager.h"

OiClientOnlineManager* onlineManager = nullptr;
