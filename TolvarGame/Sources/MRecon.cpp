#include "MRecon.h"

#include "GGame.h"
#include "GameHelpers.h"
#include "InnerComm.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MReconClass.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "PowerupManager.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvLuaWorldAccess.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

MRecon* MRecon::Recons[MRecon::kPartyCount] = {nullptr, nullptr, nullptr};
float MRecon::mReconTick = 0.0f;
void (*MRecon::sFillTable)(MRecon& recon) = nullptr;
bool (*MRecon::sSubmarineOnSurface)(const MNetEntity& submarine) = nullptr;

namespace
{

bool PassReconCheck(MNetEntity* observer, MNetEntity* subject, int mask, float dt, float* gain)
{
    auto* vehicle = dynamic_cast<MVehicle*>(observer);
    return vehicle != nullptr && MRecon::ReconCheck(vehicle, subject, mask, dt, gain);
}

// The power-up effect that widens an observer's sensors.
constexpr int kReconPowerupEffect = 12;
// Sensor kind bits fit in an int mask.
constexpr int kReconRawTypes = 32;

float ReconMultiplier(bool sonar)
{
    float value = 1.0f;
    if (!GetTvLuaWorldAccess().GetReconMultiplier(sonar, value))
        return 1.0f;
    return value;
}

float ReconPowerupMultiplier(const MVehicle& observer)
{
    const auto effect = static_cast<PowerupEffectType>(kReconPowerupEffect);
    if (powerupManager == nullptr || !PowerupManager::powerupsEnabled || !powerupManager->HasActive(effect))
        return 1.0f;
    return powerupManager->GetMultiplier(effect, &observer);
}

Orn::tRefPtr<MReconClass> ObserverReconClass(const MVehicle& observer)
{
    const MVehicleClass* type = observer.GetClass();
    return type != nullptr ? MReconClass::Get(type->m_ReconClass) : Orn::tRefPtr<MReconClass>();
}

// The subject's recon modifier, squared; 1 for anything that is not a vehicle.
float ReconTargetModifier(const MNetEntity* target)
{
    const auto* vehicle = target != nullptr && target->IsA(ET_VEHICLE) ? dynamic_cast<const MVehicle*>(target) : nullptr;
    const MVehicleClass* type = vehicle != nullptr ? vehicle->GetClass() : nullptr;
    return type != nullptr ? type->m_ReconModifierSq : 1.0f;
}

bool ReconMaskHas(int mask, int rawType)
{
    return rawType >= 0 && rawType < kReconRawTypes && (static_cast<unsigned>(mask) >> rawType & 1u) != 0;
}

// Horizontal offset of the target from the observer and its bearing off the observer's heading.
struct ReconGeometry
{
    float dist2 = 0.0f;
    float dx = 0.0f;
    float dz = 0.0f;
    float Deviation(const MVehicle& observer) const
    {
        return std::fabs(AngleSub(std::atan2(dx, dz), observer.GetHeading()));
    }
};

ReconGeometry ReconOffset(const MVehicle& observer, const Orn::cVector3& target)
{
    const Orn::cVector3 from = observer.ValidateWorld().GetTranslation();
    ReconGeometry g;
    g.dx = target.x - from.x;
    g.dz = target.z - from.z;
    g.dist2 = g.dx * g.dx + g.dz * g.dz;
    return g;
}

// d / R²; a zero range reaches nothing, not even the observer's own position.
float ReconNormalised(float dist2, float range2)
{
    if (!(range2 > 0.0f))
        return std::numeric_limits<float>::infinity();
    return dist2 / range2;
}

bool ReconAnyCellSees(const MReconClass& type, const MVehicle& observer, const ReconGeometry& g, float range2,
                      int mask)
{
    const float q = ReconMultiplier(true);
    const float d = ReconNormalised(g.dist2, range2);
    for (int o = 0; o < MReconClass::kTypeCount; ++o)
    {
        // Underwater observers listen: the sonar multiplier scales their ranges.
        const float dd = o == 4 ? ReconNormalised(g.dist2, range2 * q * q) : d;
        for (int s = 0; s < MReconClass::kTypeCount; ++s)
            for (const MReconClass::MReconEntry& e : type.mEntries[o][s])
                if (dd <= e.mDist2 && ReconMaskHas(mask, e.mRawType) &&
                    (!e.mHasAngle || g.Deviation(observer) <= e.mAngle))
                    return true;
    }
    return false;
}

enum ReconRelation
{
    REL_OWN = 0,
    REL_ENEMY = 1,
    REL_NEUTRAL = 2,
};

// The types a pass scans, in its order.
constexpr EntityTypes kReconPassTypes[] = {
    ET_DUMMYTARGET_VEHICLE, ET_DESTROYER,   ET_CRUISER,      ET_CARGO,         ET_LANDINGSHIP,
    ET_BATTLESHIP,          ET_SUBMARINE,   ET_MOTHERSHIP,   ET_TORPEDOBOAT,   ET_FIGHTER,
    ET_LEVELBOMBER,         ET_DIVEBOMBER,  ET_TORPEDOBOMBER, ET_SMALLRECONPLANE, ET_LARGERECONPLANE,
    ET_KAMIKAZEPLANE,       ET_LANDVEHICLE, ET_LANDFORT,     ET_AIRFIELD,      ET_SHIPYARD,
    ET_TORPEDO,             ET_WATERMINE,
};
// The plane types whose records make squadrons, in the order groups are filled.
constexpr EntityTypes kReconSquadronMembers[] = {
    ET_LEVELBOMBER, ET_FIGHTER, ET_DIVEBOMBER, ET_TORPEDOBOMBER, ET_LARGERECONPLANE, ET_SMALLRECONPLANE,
    ET_KAMIKAZEPLANE,
};
constexpr EntityTypes kReconConvoyMembers[] = {ET_LANDVEHICLE};

float ReconNow()
{
    return TvExtrapolated::CalcTimeSum;
}

bool ReconIsClient()
{
    return Game != nullptr && Game->m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_CLIENT;
}

int LocalPlayerParty()
{
    if (Game == nullptr)
        return -1;
    const MPlayerInfo* me = Game->m_MultiPlayer.GetPlayer(MNetEntity::LocalPlayerIndex());
    return me != nullptr ? static_cast<int>(me->m_Party) : -1;
}

bool ReconScannable(const SEntity* e)
{
    return e->mInitialised && !e->mKilled && !e->mKillRequested && e->mRemovalCount == 0 && !e->mDeadMeat &&
           e->IsA(ET_NETENTITY);
}

MRecon::RecList::iterator FindRec(MRecon::RecList& list, const MNetEntity* entity)
{
    return std::find_if(list.begin(), list.end(), [entity](const MRecon::MReconRec* r) { return r->mEntity == entity; });
}

void RemoveRec(MRecon::RecList& list, const MRecon::MReconRec* rec)
{
    list.remove(const_cast<MRecon::MReconRec*>(rec));
}

} // namespace

MRecon::CheckFn MRecon::sReconCheck = &PassReconCheck;

MRecon::MRecon(int party)
    : mLastReconTime(ReconNow())
    , mParty(party)
{
}

MRecon::~MRecon()
{
    if (mParty >= 0 && mParty < kPartyCount && Recons[mParty] == this)
        Recons[mParty] = nullptr;
    for (auto& relation : mRelationLists)
        for (RecList& list : relation)
        {
            for (MReconRec* rec : list)
                delete rec;
            list.clear();
        }
    for (RecList& list : mPreviousLists)
    {
        for (MReconRec* rec : list)
            delete rec;
        list.clear();
    }
    // The receiver's own destructor drops the links to the entities.
}

MRecon* MRecon::GetRecon(int party)
{
    if (party < 0 || party >= kPartyCount)
        return nullptr;
    if (Recons[party] == nullptr)
        Recons[party] = new MRecon(party);
    return Recons[party];
}

MRecon* MRecon::Existing(int party)
{
    return party >= 0 && party < kPartyCount ? Recons[party] : nullptr;
}

const MRecon::RecList* MRecon::EnemyList(int party)
{
    const MRecon* recon = Existing(party);
    return recon != nullptr ? &recon->mEnemyList : nullptr;
}

void MRecon::ClearRecons()
{
    for (MRecon*& recon : Recons)
        delete recon;
}

void MRecon::ResetStatics()
{
    ClearRecons();
    mReconTick = 0.0f;
    sReconCheck = &PassReconCheck;
    sFillTable = nullptr;
    sSubmarineOnSurface = nullptr;
}

void MRecon::Recon(float dt)
{
    mReconTick -= dt;
    if (mReconTick >= 0.0f)
        return;
    mReconTick = std::max(mReconTick + kPassSeconds, 0.0f);
    for (MRecon* recon : Recons)
    {
        if (recon == nullptr)
            continue;
        recon->DoRecon();
        if (recon->mTableDirty && sFillTable != nullptr)
            sFillTable(*recon);
        recon->mTableDirty = false;
    }
}

bool MRecon::ReconCheck(MVehicle* observer, MNetEntity* subject, int mask, float dt, float* gain)
{
    if (observer == nullptr || subject == nullptr)
        return false;
    const Orn::tRefPtr<MReconClass> type = ObserverReconClass(*observer);
    if (type.Get() == nullptr)
        return false;
    const float r = ReconMultiplier(false);
    const float m = ReconPowerupMultiplier(*observer);
    float range2 = r * r * ReconTargetModifier(subject) * m * m;
    if (subject->IsA(ET_SUBMARINE) && sSubmarineOnSurface != nullptr && !sSubmarineOnSurface(*subject))
    {
        const float q = ReconMultiplier(true);
        range2 *= q * q;
    }
    const ReconGeometry g = ReconOffset(*observer, subject->ValidateWorld().GetTranslation());
    const float d = ReconNormalised(g.dist2, range2);
    const int o = observer->ReconingType();
    const int s = subject->ReconingType();
    const int party = static_cast<int>(observer->mParty);
    const MReconDataParty* record = subject->GetParty(party);
    const float value = record != nullptr ? record->mValue : 0.0f;
    float best = 0.0f;
    bool seen = false;
    if (o >= 0 && o < MReconClass::kTypeCount && s >= 0 && s < MReconClass::kTypeCount)
        for (const MReconClass::MReconEntry& e : type->mEntries[o][s])
        {
            if (!(d <= e.mDist2) || !ReconMaskHas(mask, e.mRawType))
                continue;
            if (e.mHasAngle && g.Deviation(*observer) > e.mAngle)
                continue;
            // Each sensor raises the value only up to its own cap.
            float step = dt * e.mGain;
            if (step + value > e.mMaxValue)
                step = e.mMaxValue - value;
            seen = true;
            best = std::max(best, step);
        }
    if (gain != nullptr)
        *gain = best;
    return seen;
}

bool MRecon::UnitDoesSee(MVehicle* observer, MNetEntity* target, int mask)
{
    if (observer == nullptr || target == nullptr)
        return false;
    const Orn::tRefPtr<MReconClass> type = ObserverReconClass(*observer);
    if (type.Get() == nullptr)
        return false;
    const float r = ReconMultiplier(false);
    const float m = ReconPowerupMultiplier(*observer);
    const ReconGeometry g = ReconOffset(*observer, target->ValidateWorld().GetTranslation());
    return ReconAnyCellSees(*type, *observer, g, r * r * ReconTargetModifier(target) * m * m, mask);
}

bool MRecon::UnitDoesSeePoint(MVehicle* observer, const Orn::cVector3& point, int mask)
{
    if (observer == nullptr)
        return false;
    const Orn::tRefPtr<MReconClass> type = ObserverReconClass(*observer);
    if (type.Get() == nullptr)
        return false;
    const float r = ReconMultiplier(false);
    const float m = ReconPowerupMultiplier(*observer);
    return ReconAnyCellSees(*type, *observer, ReconOffset(*observer, point), r * r * m * m, mask);
}

void MRecon::ForceRecon()
{
    mReconTick = -0.0001f;
    Recon(0.0f);
}

void MRecon::ReconChange(int party)
{
    MRecon* recon = Existing(party);
    if (recon == nullptr)
        return;
    recon->mTableDirty = true;
    recon->MarkListsInvalid();
}

int MRecon::GetRelation(int viewer, int other)
{
    if (viewer == SEntity::PARTY_NEUTRAL)
        return other == SEntity::PARTY_NEUTRAL ? REL_OWN : REL_NEUTRAL;
    if (other == viewer)
        return REL_OWN;
    return other == SEntity::PARTY_NEUTRAL ? REL_NEUTRAL : REL_ENEMY;
}

void MRecon::MarkListsInvalid() const
{
    if (Game != nullptr && LocalPlayerParty() == mParty)
        Game->m_EntityListsValid = false;
}

void MRecon::DoRecon()
{
    const float now = ReconNow();
    mElapsed = now - mLastReconTime;
    mChanged = false;
    mLastReconTime = now;
    for (RecList* list : {&mOwnList, &mEnemyList, &mNeutralList, &mUnknownList, &mAllList})
        list->clear();
    for (int t = 0; t < ET_COUNT; ++t)
        for (RecList& relation : {std::ref(mRelationLists[REL_OWN][t]), std::ref(mRelationLists[REL_ENEMY][t]),
                                  std::ref(mRelationLists[REL_NEUTRAL][t])})
            mPreviousLists[t].splice(mPreviousLists[t].end(), relation);

    SScene* scene = SScene::GameScene;
    // Squadrons start every pass unseen; convoys keep their level until a member is seen.
    if (scene != nullptr)
        for (auto* node = scene->TypeList(ET_PLANESQUADRON).GetHead(); node != nullptr; node = node->m_Next)
            if (node->m_Item->IsA(ET_NETENTITY))
            {
                auto* squadron = static_cast<MNetEntity*>(node->m_Item);
                squadron->mParties[mParty].SetNoreconValue(squadron);
            }

    for (EntityTypes t : kReconPassTypes)
    {
        if (scene != nullptr)
            for (auto* node = scene->TypeList(t).GetHead(); node != nullptr; node = node->m_Next)
                if (ReconScannable(node->m_Item))
                    AddUnitToRecon(t, static_cast<MNetEntity*>(node->m_Item));
        DropLeftovers(mPreviousLists[t]);
    }

    for (int t = 0; t < ET_COUNT; ++t)
        mOwnList.insert(mOwnList.end(), mRelationLists[REL_OWN][t].begin(), mRelationLists[REL_OWN][t].end());
    for (int relation : {REL_ENEMY, REL_NEUTRAL})
        for (int t = 0; t < ET_COUNT; ++t)
            Filter(mRelationLists[relation][t], mOwnList);

    SortRelation(REL_ENEMY, mEnemyList);
    SortRelation(REL_NEUTRAL, mNeutralList);

    FillGroups(REL_OWN, kReconSquadronMembers, static_cast<int>(std::size(kReconSquadronMembers)), ET_PLANESQUADRON);
    const RecList& ownSquadrons = mRelationLists[REL_OWN][ET_PLANESQUADRON];
    mOwnList.insert(mOwnList.end(), ownSquadrons.begin(), ownSquadrons.end());
    FillGroups(REL_OWN, kReconConvoyMembers, static_cast<int>(std::size(kReconConvoyMembers)), ET_LANDCONVOY);
    const RecList& ownConvoys = mRelationLists[REL_OWN][ET_LANDCONVOY];
    mOwnList.insert(mOwnList.end(), ownConvoys.begin(), ownConvoys.end());

    // Groups none of whose members counted in this pass.
    DropLeftovers(mPreviousLists[ET_PLANESQUADRON]);
    DropLeftovers(mPreviousLists[ET_LANDCONVOY]);

    for (const RecList* list : {&mOwnList, &mEnemyList, &mNeutralList, &mUnknownList})
        mAllList.insert(mAllList.end(), list->begin(), list->end());
    if (mChanged)
    {
        MarkListsInvalid();
        mChanged = false;
    }
}

// The relation's groups from their members, then its records of every type by level:
// identified ones to the result list, detected ones to the unknown list.
void MRecon::SortRelation(int relation, RecList& result)
{
    FillGroups(relation, kReconSquadronMembers, static_cast<int>(std::size(kReconSquadronMembers)), ET_PLANESQUADRON);
    FillGroups(relation, kReconConvoyMembers, static_cast<int>(std::size(kReconConvoyMembers)), ET_LANDCONVOY);
    for (int t = 0; t < ET_COUNT; ++t)
        for (MReconRec* rec : mRelationLists[relation][t])
        {
            if (rec->mLevel == MReconDataParty::LEVEL_SPOTTED)
                mUnknownList.push_back(rec);
            else if (rec->mLevel >= MReconDataParty::LEVEL_IDENTIFIED)
                result.push_back(rec);
        }
}

void MRecon::AddUnitToRecon(EntityTypes type, MNetEntity* entity)
{
    const int relation = GetRelation(mParty, entity->mParty);
    RecList& previous = mPreviousLists[type];
    const auto it = FindRec(previous, entity);
    RecList& target = mRelationLists[relation][type];
    if (it != previous.end())
    {
        (*it)->mReconingType = entity->ReconingType();
        target.splice(target.end(), previous, it);
    }
    else
    {
        auto* rec = new MReconRec;
        rec->mEntity = entity;
        rec->mReconingType = entity->ReconingType();
        rec->mLevel = relation == REL_OWN ? MReconDataParty::LEVEL_IDENTIFIED : MReconDataParty::LEVEL_NONE;
        target.push_back(rec);
        mChanged = true;
        InnerComm::Connect(entity, this);
    }
    // Own units see themselves: they are the party's observers.
    if (relation == REL_OWN)
        entity->mParties[mParty].Recon(1.0f, true, nullptr, entity);
}

void MRecon::Filter(RecList& list, const RecList& observers)
{
    const bool client = ReconIsClient();
    for (MReconRec* rec : list)
    {
        MNetEntity* subject = rec->mEntity;
        MReconDataParty& record = subject->mParties[mParty];
        if (!client && !record.mOverride)
        {
            float best = 0.0f;
            MNetEntity* bestObserver = nullptr;
            bool seen = false;
            for (const MReconRec* observer : observers)
            {
                if (!observer->mEntity->IsA(ET_VEHICLE))
                    continue;
                float gain = 0.0f;
                if (sReconCheck != nullptr && sReconCheck(observer->mEntity, subject, 255, mElapsed, &gain))
                    seen = true;
                if (gain > best)
                {
                    best = gain;
                    bestObserver = observer->mEntity;
                }
            }
            // Observers do not add up: the best single one's gain counts.
            if (seen)
                record.Recon(best, true, bestObserver, subject);
            else
                record.SetNoreconValue(subject);
        }
        rec->mLevel = record.GetReconLevel();
    }
}

void MRecon::FillGroups(int relation, const EntityTypes* memberTypes, int typeCount, EntityTypes groupType)
{
    RecList& groups = mRelationLists[relation][groupType];
    RecList& previous = mPreviousLists[groupType];
    for (int k = 0; k < typeCount; ++k)
        for (MReconRec* member : mRelationLists[relation][memberTypes[k]])
        {
            if (member->mLevel <= 0)
                continue;
            SGameEntity* groupEntity = member->mEntity->SillyConceptEntity();
            if (groupEntity == nullptr || groupEntity == member->mEntity || !groupEntity->IsA(groupType) ||
                !groupEntity->IsA(ET_NETENTITY))
                continue;
            auto* group = static_cast<MNetEntity*>(groupEntity);
            MReconRec* rec = nullptr;
            if (auto it = FindRec(previous, group); it != previous.end())
            {
                rec = *it;
                rec->mLevel = 0;
                rec->mMembers.clear();
                groups.splice(groups.end(), previous, it);
            }
            else if (auto found = FindRec(groups, group); found != groups.end())
                rec = *found;
            else
            {
                rec = new MReconRec;
                rec->mEntity = group;
                rec->mReconingType = group->ReconingType();
                groups.push_back(rec);
                InnerComm::Connect(group, this);
            }
            rec->mMembers.push_back(member);
            rec->mLevel = std::max(rec->mLevel, member->mLevel);
        }
    // A group carries the best level of its counted members.
    for (MReconRec* rec : groups)
    {
        int level = 0;
        for (const MReconRec* member : rec->mMembers)
            level = std::max(level, member->mLevel);
        rec->mEntity->mParties[mParty].SetReconLevel(static_cast<MReconDataParty::Levels>(level), rec->mEntity);
    }
}

void MRecon::DropLeftovers(RecList& previous)
{
    for (MReconRec* rec : previous)
    {
        if (InnerComm::IsConnected(rec->mEntity, this))
            InnerComm::Disconnect(rec->mEntity, this);
        delete rec;
    }
    previous.clear();
}

void MRecon::EntityKilled(Sender* sender)
{
    if (Game != nullptr && Game->m_Destroyed)
        return;
    SEntity* entity = sender != nullptr ? sender->Sender2SEntity() : nullptr;
    if (entity == nullptr)
        return;
    for (int t = 0; t < ET_COUNT; ++t)
    {
        if (!entity->IsA(static_cast<EntityTypes>(t)))
            continue;
        for (int relation : {REL_OWN, REL_ENEMY, REL_NEUTRAL})
        {
            RecList& list = mRelationLists[relation][t];
            const auto it = FindRec(list, static_cast<const MNetEntity*>(static_cast<SGameEntity*>(entity)));
            if (it == list.end())
                continue;
            MReconRec* rec = *it;
            list.erase(it);
            for (RecList* result : {&mOwnList, &mEnemyList, &mNeutralList, &mUnknownList, &mAllList})
                RemoveRec(*result, rec);
            // A group's member list must not keep it either.
            for (auto& byRelation : mRelationLists)
                for (RecList* groups : {&byRelation[ET_PLANESQUADRON], &byRelation[ET_LANDCONVOY]})
                    for (MReconRec* group : *groups)
                        group->mMembers.erase(std::remove(group->mMembers.begin(), group->mMembers.end(), rec),
                                              group->mMembers.end());
            delete rec;
            MarkListsInvalid();
            break;
        }
    }
}
