#pragma once
// Raises and lowers a computer submarine's periscope at each navigator decision: up only at
// periscope depth, near the periscope level and while attacking; a human at the helm keeps
// his own. A damaged periscope is never touched.

class MShip;

namespace NavigatorBot
{

class NavigatorState;

class SubmarinePeriscopeHandler
{
public:
    explicit SubmarinePeriscopeHandler(MShip* submarine)
        : mSubmarine(submarine)
    {
    }
    void move(const NavigatorState* active);

private:
    void Set(int state) const;

    MShip* mSubmarine;
};

} // namespace NavigatorBot
