#pragma once
// "kamikaze_attack": a suicide boat's pursuit. It chases a lead-corrected aim point along the
// controller's path; once that path is final and the target near, it makes a straight final
// run with land avoidance off. It only gives way to ships of its own party, so it never
// swerves from an enemy.

#include "MShipNavigatorBot.h"

namespace NavigatorBot
{

class SNS_Kamikaze : public NS_NavigateBase
{
public:
    using NS_NavigateBase::NS_NavigateBase;
    void enter() override;
    void move(float dt) override;
    bool isAttackState() const override { return true; }
    const MCommand* unitCommand() const override;

    bool mFinalRun = false;
};

} // namespace NavigatorBot
