#include "TvFragile.h"

#include "DamageCategories.h"
#include "EntityHit.h"
#include "GGame.h"
#include "MGameMesh.h"
#include "MGameObject.h"
#include "PowerupManager.h"
#include "SScene.h"
#include "TvFragileMsgs.h"
#include "System/LoadInterface.h"
#include "System/CPropTree.h"
#include "System/SaveInterface.h"

#include <cfloat>

TvFragile::GameLink TvFragile::s_GameLink;

cEntityHit::sProjectileFactors TvFragile::HitFactors(const cEntityHit& hit)
{
    if (hit.bullet == nullptr || s_GameLink.projectileFactors == nullptr)
        return cEntityHit::sProjectileFactors{};
    return s_GameLink.projectileFactors(hit);
}

TvFragile::TvFragile(unsigned short id)
    : MNetEntity(id)
    , TvExtrapolated(this, ORDER_0)
    , m_FragileClass(nullptr)
    , m_DamagedGFXLevel(0)
    , m_Numbering(-1)
    , m_GameMesh(nullptr)
    // Above 1 so that the first check after any damage runs.
    , m_LastDamageEfxFraction(99.9f)
    , m_Armour(0.0f)
    , m_MaxHP(0.0f)
    , m_HP(0.0f)
    // Not 0 or 255: the server's first SetHP sends unless the value is exactly 63.
    , m_LastSentHP(63)
    , m_RepairEnabled(false)
{
    mType = ET_FRAGILE;
}

TvFragile::~TvFragile()
{
    delete m_GameMesh;
}

int TvFragile::NetworkMode() const
{
    if (s_GameLink.networkMode != nullptr)
        return s_GameLink.networkMode();
    return Game != nullptr ? Game->m_MultiPlayer.GetNetworkMode() : MMultiPlayer::NETWORK_NONE;
}

int TvFragile::GetGameObjectCloneOptions()
{
    return 6;
}

bool TvFragile::SetFailure(const Orn::tString<char>&, const Orn::cLua::cVariable*)
{
    return false;
}

bool TvFragile::GetFailure(const Orn::tString<char>&, const Orn::cLua::cVariable*, bool&)
{
    return false;
}

bool TvFragile::ClearFailure(const Orn::tString<char>&, const Orn::cLua::cVariable*)
{
    return false;
}

bool TvFragile::SetControlFactor(const Orn::tString<char>&, int, float)
{
    return false;
}

bool TvFragile::GetControlFactor(const Orn::tString<char>&, int, float&)
{
    return false;
}

void TvFragile::CheckDeadMeat()
{
}

float TvFragile::DifficultyMultiplier() const
{
    int index = 2;  // every party in a network game
    if (NetworkMode() == MMultiPlayer::NETWORK_NONE)
    {
        // In single player only the player's own party is scaled.
        const int localParty = s_GameLink.localParty != nullptr ? s_GameLink.localParty() : -1;
        if (static_cast<int>(mParty) != localParty)
            return 1.0f;
        index = s_GameLink.difficulty != nullptr ? s_GameLink.difficulty() : 0;
    }
    return s_GameLink.damageMultiplier != nullptr ? s_GameLink.damageMultiplier(index) : 1.0f;
}

void TvFragile::AddDamage(float amount)
{
    ProcessDamageChange(amount * DifficultyMultiplier());
}

void TvFragile::ProcessDamageChange(float amount)
{
    if (NetworkMode() == MMultiPlayer::NETWORK_CLIENT || mKilled)
        return;
    if (amount > 0.0f)
    {
        if (m_HP <= 0.0f)
            return;
        if (mInvincible > 0.0f)
        {
            const float floor = (1.0f - (1.0f - mInvincible)) * m_MaxHP;
            if (m_HP <= floor)
                return;
            if (m_HP - amount < floor)
                amount = m_HP - floor;
        }
    }
    const float old = m_HP;
    SetHP(m_HP - amount);
    if (s_GameLink.reportHPEvent != nullptr && m_HP != old && m_MaxHP > 0.0f)
    {
        const float scale = 1.0f / m_MaxHP;
        s_GameLink.reportHPEvent(*this, m_HP < old ? "damage" : "repair", old * scale, m_HP * scale);
    }
}

void TvFragile::SetHP(float value)
{
    if (value == m_HP)
        return;
    if (value < 0.0f)
        value = 0.0f;
    if (value > m_MaxHP)
        value = m_MaxHP;
    m_HP = value;
    if (m_HP > m_MaxHP - 1.0f)
        mSingleAttacker = -1;
    const int mode = NetworkMode();
    if (mode == MMultiPlayer::NETWORK_CLIENT)
        return;
    ManageFailures();
    if (mode != MMultiPlayer::NETWORK_SERVER)
        return;
    int v = static_cast<int>(GetHPPercentage() * 256.0f);
    if (v > 255)
        v = 255;
    if (v < 0)
        v = 0;
    if (v == m_LastSentHP)
        return;
    m_LastSentHP = v;
    if (s_GameLink.sendHP != nullptr)
    {
        s_GameLink.sendHP(*this, static_cast<uint8_t>(v));
        return;
    }
    DoCmd(MSetHPMsg(static_cast<uint8_t>(v)), 4);
}

void TvFragile::ReceiveHP(uint8_t value)
{
    SetHP(static_cast<float>(value) * m_MaxHP * (1.0f / 255.0f));
}

void TvFragile::MaxRepair()
{
    SetHP(m_MaxHP);
}

void TvFragile::ManageFailures()
{
    if (m_HP <= 0.0f)
        SetDeadMeat(true);
}

float TvFragile::RecalcHPPercentage()
{
    // A type without hit points reads as destroyed rather than dividing by zero.
    return m_MaxHP > 0.0f ? m_HP / m_MaxHP : 0.0f;
}

void TvFragile::ForceDamagedGFXLevel(int level)
{
    if (level > m_DamagedGFXLevel && m_FragileClass != nullptr && m_FragileClass->m_ExplosionType >= 0 &&
        s_GameLink.createShipPartGroup != nullptr)
    {
        ValidateWorld();
        s_GameLink.createShipPartGroup(WPosition(), m_FragileClass->m_ExplosionType);
    }
    m_DamagedGFXLevel = level;
    if (m_GameMesh != nullptr)
        m_GameMesh->SetDamagedGFXLevel(level);
}

void TvFragile::SetDamagedGFXLevel(int level)
{
    if (level == m_DamagedGFXLevel)
        return;
    ForceDamagedGFXLevel(level);
    if (NetworkMode() != MMultiPlayer::NETWORK_SERVER)
        return;
    if (s_GameLink.sendDamagedGFXLevel != nullptr)
        s_GameLink.sendDamagedGFXLevel(*this, level);
    else
        SendMsgToAllClients(MDamagedGFXLevelCmdMsg(level));
}

bool TvFragile::DoCmdSwitch(const MNetEntMsg& msg)
{
    switch (msg.GetType())
    {
    case MMultiMsg::MT_DAMAGEDGFXLEVEL:
        SetDamagedGFXLevel(static_cast<const MDamagedGFXLevelCmdMsg&>(msg).mLevel);
        return true;
    case MMultiMsg::MT_ROLEOWNER:
    case MMultiMsg::MT_ROLEAVAILABLE:
        return true;
    case MMultiMsg::MT_FRAGILE_SETHP:
        ReceiveHP(static_cast<const MSetHPMsg&>(msg).mValue);
        return true;
    default:
        return false;
    }
}

void TvFragile::SetNumbering(int number)
{
    if (number != m_Numbering)
        m_Numbering = number;
}

void TvFragile::ShowEmberkek(bool show)
{
    if (s_GameLink.showFigure != nullptr)
        for (MGameObject* figure : m_Emberkek)
            s_GameLink.showFigure(figure, show);
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_FRAGILE))
            static_cast<TvFragile*>(c)->ShowEmberkek(show);
}

void TvFragile::RemoveEmberkek()
{
    if (s_GameLink.destroyFigure != nullptr)
        for (MGameObject* figure : m_Emberkek)
            s_GameLink.destroyFigure(figure);
    m_Emberkek.clear();
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_FRAGILE))
            static_cast<TvFragile*>(c)->RemoveEmberkek();
}

TvFragile::SectionDamageDsc* TvFragile::GetDamageSection(int category, int index)
{
    for (SectionDamageDsc& d : m_SectionDsc)
        if (d.m_Section != nullptr && d.m_Section->m_Category == category && d.m_Section->m_Index == index)
            return &d;
    return nullptr;
}

MGameMesh* TvFragile::GameMesh()
{
    return m_GameMesh;
}

MHitObject* TvFragile::GetHitObject()
{
    return m_GameMesh;
}

bool TvFragile::IsA(EntityTypes type) const
{
    switch (type)
    {
    case ET_NULL:
    case ET_GAMEENTITY:
    case ET_NETENTITY:
    case ET_FRAGILE:
        return true;
    default:
        return type == mType;
    }
}

TvExtrapolated* TvFragile::GetExtrapolated()
{
    return this;
}

void TvFragile::OnSetDeadMeat()
{
    ShowEmberkek(false);
    MNetEntity::OnSetDeadMeat();
}

void TvFragile::OnRealKill()
{
    RemoveEmberkek();
    MNetEntity::OnRealKill();
}

void TvFragile::Init()
{
    MNetEntity::Init();
    if (m_FragileClass != nullptr)
    {
        m_Armour = m_FragileClass->m_Armour;
        m_MaxHP = m_FragileClass->m_HP;
        m_HP = m_FragileClass->m_HP;
    }
    mHPFraction = 1.0f;
    m_RepairEnabled = true;
    m_SectionDsc.clear();
    if (m_FragileClass == nullptr)
        return;
    m_SectionDsc.resize(m_FragileClass->m_Sections.size());
    for (size_t i = 0; i < m_SectionDsc.size(); ++i)
        m_SectionDsc[i].m_Section = &m_FragileClass->m_Sections[i];
    // Without a model there is nothing to number or to show damaged.
    if (m_FragileClass->m_Template == nullptr)
        return;
    // The model instance the unit is hit-tested with.
    if (m_GameMesh == nullptr)
    {
        Orn::cSceneObject* instance =
            m_FragileClass->m_Template->CreateInstance(static_cast<unsigned long>(GetGameObjectCloneOptions()),
                                                      IsA(ET_LANDFORT) ? 0.95f : 1.0f);
        if (auto* object = dynamic_cast<MGameObject*>(instance))
            m_GameMesh = new MGameMesh(this, object);
        else if (instance != nullptr)
            instance->Release();
    }
    ForceDamagedGFXLevel(0);
    int numbering = 1;
    if (mInitEnv != nullptr)
        if (CPropTree* tree = mInitEnv->GetPropTree())
            if (const CPropValue* value = tree->finditem("Numbering"))
                numbering = value->GetInt();
    SetNumbering(numbering);
}

void TvFragile::PostInit()
{
    MNetEntity::PostInit();
}

void TvFragile::LoadFragileRecord(LoadInterface& l)
{
    l.EnterTable("_fragile");
    int level = 0;
    l.LoadValue("damagedGFXLevel", level, 0);
    if (level != 0)
        ForceDamagedGFXLevel(level);
    l.ExitTable();
}

void TvFragile::Save(SaveInterface& s)
{
    MNetEntity::Save(s);
    s.PushTable("_fragile");
    if (m_DamagedGFXLevel != 0)
        s.SaveValue("damagedGFXLevel", m_DamagedGFXLevel);
    s.PushTable("damage");
    s.ExitTable();
    s.ExitTable();
}

float TvFragile::ArmourMultiplier()
{
    if (!PowerupManager::powerupsEnabled || powerupManager == nullptr || !powerupManager->HasActive(PET_ARMOUR))
        return 1.0f;
    const SEntity* owner = this;
    if (IsA(ET_GUN))
        if (SEntity* unit = SearchParentType(ET_VEHICLE))
            owner = unit;
    return powerupManager->GetMultiplier(PET_ARMOUR, static_cast<const MNetEntity*>(owner));
}

bool TvFragile::OnHitSpec(cEntityHit& hit)
{
    const cEntityHit::sProjectileFactors factors = HitFactors(hit);
    const float power = ArmourMultiplier();
    const float underwater =
        (m_FragileClass != nullptr ? m_FragileClass->GetUnderwaterArmour() : m_Armour) * power;
    const float armour = m_Armour * power;

    if (hit.zoneIndex != -1)
    {
        const bool below = IsA(ET_SHIP) && hit.pos.y < 0.0f;
        const float d = hit.GetHitDamage(below ? underwater : armour, factors);
        if (d > 0.0f)
        {
            hit.damageDone = d;
            AddDamage(d);
        }
    }

    float best = -FLT_MAX;
    bool found = false;
    for (int i = 0; i < hit.contacts.GetCount(); ++i)
    {
        const cEntityHit::sContact& c = hit.contacts[i];
        if (c.index == -1)
            continue;
        const float b =
            hit.GetBlastDamage(c.category == DamageCategories::DC_UNDERWATER ? underwater : armour, i, factors);
        if (b > best)
        {
            best = b;
            found = true;
        }
    }
    if (found && best > 0.0f)
    {
        hit.damageDone = best;
        AddDamage(best);
    }
    return true;
}

void TvFragile::Add2TypeList()
{
    MNetEntity::Add2TypeList();
    if (mScene != nullptr)
        mScene->TypeList(ET_FRAGILE).AddTail(this);
}

void TvFragile::RemoveFromTypeList()
{
    MNetEntity::RemoveFromTypeList();
    if (mScene != nullptr)
        mScene->TypeList(ET_FRAGILE).Remove(this);
}
