#pragma once
// The title view, as far as the start-up decision sets it: skip the title screen.

class GVTitle
{
public:
    static inline bool skipTitle = false;
};
