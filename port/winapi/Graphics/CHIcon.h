#pragma once

#include "winapi/System/CHObject.h"

// An icon handle draws nothing; it is a placeholder.
class CHIcon : public CHObject {
public:
    CHIcon() : CHObject(kHandleIcon) {}
};
