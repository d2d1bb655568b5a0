// What the parties know of a networked entity and how visible it is to the local player: the
// reaction to a party's new recon level, the enemy's level held for a while after it fell,
// visibility taken over from the parent, and the health colour the map and markers use.
#include "MNetEntity.h"

#include "GGame.h"
#include "MNetEntityMsgs.h"
#include "MRecon.h"
#include "TvExtrapolated.h"

void (*MNetEntity::sReconLevelChanged)(MNetEntity&, int, int, int) = nullptr;

namespace
{
float ReconNow()
{
    return TvExtrapolated::CalcTimeSum;
}

Orn::cColRGBAf HpBlend(const Orn::cColRGBAf& a, const Orn::cColRGBAf& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void MNetEntity::OnReconLevelChanged(SEntity::_Party party, MReconDataParty::Levels before,
                                     MReconDataParty::Levels after)
{
    const int p = static_cast<int>(party);
    MRecon::ReconChange(p);
    if (sReconLevelChanged != nullptr)
        sReconLevelChanged(*this, p, static_cast<int>(before), static_cast<int>(after));
    if (Game != nullptr && Game->m_MultiPlayer.IsServer())
    {
        // The party's human players on other machines learn the level from the server.
        MReconLevelMsg msg;
        msg.mParty = static_cast<uint32_t>(p);
        msg.mLevel = static_cast<uint32_t>(GetReconLevel(p));
        for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
        {
            MPlayerInfo* player = Game->m_MultiPlayer.GetPlayer(i);
            if (player->m_InUse && !player->m_SlotDefault && player->m_NetworkPlayer && player->m_Party == p)
                SendMsgToClient(player, msg);
        }
    }
    const MPlayerInfo* me = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(LocalPlayerIndex()) : nullptr;
    if (me != nullptr && me->m_Party == p)
        mTargetPlayerVisibility = after > MReconDataParty::LEVEL_SPOTTED ? 1.0f : 0.0f;
    const int own = static_cast<int>(mParty);
    if ((own == 0 || own == 1) && p == EnemyParty(own))
    {
        // A drop within the hold keeps the higher level, held anew from the drop.
        const float now = ReconNow();
        const bool holding = now < mEnemyReconChangeTime + kEnemyReconHoldSeconds;
        mEnemyReconChangeTime = now;
        if (after > MReconDataParty::LEVEL_NONE && (!holding || after >= mEnemyReconProlongLevel))
            mEnemyReconProlongLevel = static_cast<int32_t>(after);
    }
}

int MNetEntity::GetEnemyReconProlongHackLevel() const
{
    const int level = static_cast<int>(GetReconLevel(EnemyParty(static_cast<int>(mParty))));
    if (level < mEnemyReconProlongLevel && ReconNow() < mEnemyReconChangeTime + kEnemyReconHoldSeconds)
        return mEnemyReconProlongLevel;
    return level;
}

void MNetEntity::SetParentLocalAndTargetPlayerVisibility(float value)
{
    const SEntity* parent = GetParent(1);
    if (parent != nullptr && parent->IsA(ET_NETENTITY))
    {
        const auto* net = static_cast<const MNetEntity*>(parent);
        const bool forced = localPlayerVisibilityForcedGlobally || net->mVisibilityForced;
        mLocalPlayerVisibility = forced ? 1.0f : net->mLocalPlayerVisibility;
        mTargetPlayerVisibility = forced ? 1.0f : net->mTargetPlayerVisibility;
        return;
    }
    mLocalPlayerVisibility = value;
    mTargetPlayerVisibility = value;
}

Orn::cColRGBAf MNetEntity::GetHPPercentageColor(float fraction)
{
    // A fraction that is not a number shows as no health left.
    if (!(fraction == fraction))
        fraction = 0.0f;
    const Orn::cColRGBAf green{100.0f / 255.0f, 232.0f / 255.0f, 37.0f / 255.0f, 1.0f};
    const Orn::cColRGBAf yellow{253.0f / 255.0f, 240.0f / 255.0f, 32.0f / 255.0f, 1.0f};
    const Orn::cColRGBAf red{215.0f / 255.0f, 43.0f / 255.0f, 43.0f / 255.0f, 1.0f};
    if (fraction > 0.5f)
        return HpBlend(yellow, green, (fraction - 0.5f) * 2.0f);
    return HpBlend(red, yellow, fraction * 2.0f);
}
