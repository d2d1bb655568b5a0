#pragma once
// The briefing screen, as far as the start-up decision sets it: skip the briefings.

class GIBriefing
{
public:
    static inline bool skipBriefings = false;
};
