#pragma once
// Units for the order tests: a game unit of a chosen kind on a networked entity that records
// the orders reaching it.
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvLuaLib.h"

#include <cstdio>
#include <string>
#include <vector>

namespace scripttest
{

// A game unit whose kind is chosen: 0 plain, 1 squadron, 2 artillery, 3 ship. Squadrons stay
// free to move under every stance but free fire.
class KindUnit : public MGameUnit
{
public:
    KindUnit(TvExtrapolated* x, int kind)
        : MGameUnit(x)
        , mKind(kind)
    {
    }
    void CheckCommandsReady() override {}
    bool IsA(MGameUnitType type) const override
    {
        return type == 0 || type == mKind || (mKind == kTvUnitShip && type == kTvUnitArtillery);
    }
    bool StanceIsFreeMove(MFireStance stance) override
    {
        if (mKind == kTvUnitSquadron)
            return stance == StanceHoldFire || stance == StanceFreeAttack || stance == StanceFreeMove;
        return MGameUnit::StanceIsFreeMove(stance);
    }
    SGameEntity* GetFireTarget() const override
    {
        return mKind >= kTvUnitArtillery ? mFireTarget : MGameUnit::GetFireTarget();
    }
    int mKind;
    SGameEntity* mFireTarget = nullptr;
    bool mForced = false;
};

// A networked unit that records the orders that reach it.
class OrderedUnit : public MNetEntity, public TvExtrapolated
{
public:
    OrderedUnit(EntityTypes type, int kind, const char* name)
        : MNetEntity(0)
        , TvExtrapolated(this, ORDER_0)
        , mUnit(this, kind)
    {
        mType = type;
        mName = name;
    }
    bool IsA(EntityTypes t) const override
    {
        return (t == ET_SHIP && mType == ET_DESTROYER) || (extraKind != ET_NULL && t == extraKind) || MNetEntity::IsA(t);
    }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    void OrderProcessing(MCmdMsg& msg) override
    {
        const CmdTarget& t = msg.mTarget;
        char text[96];
        std::snprintf(text, sizeof(text), "%s %d %d%d %u %g,%g,%g", msg.GetStr(), msg.mOrderFlag ? 1 : 0,
                      t.mHasEntity ? 1 : 0, t.mHasPoint ? 1 : 0, t.mEntityId, t.mPoint.x, t.mPoint.y, t.mPoint.z);
        orders.push_back(text);
        radii.push_back(t.mRadius);
        // Replace, as the ships' and squadrons' processing does.
        if (msg.mOrderFlag)
            mUnit.InternalClearAllPrimaryCommands();
        if (MCommand* kind = msg.GetCommand())
            mUnit.InternalAddPrimaryCommand(kind, t);
    }
    void Add2TypeList() override
    {
        MNetEntity::Add2TypeList();
        mScene->TypeList(mType).AddTail(this);
    }
    void RemoveFromTypeList() override
    {
        MNetEntity::RemoveFromTypeList();
        mScene->TypeList(mType).Remove(this);
    }
    MGameUnit* GetGameUnitData() override { return &mUnit; }

    KindUnit mUnit;
    std::vector<std::string> orders;
    std::vector<float> radii;
    // A further type the entity answers to (a squadron's plane type).
    EntityTypes extraKind = ET_NULL;
};

} // namespace scripttest
