#include "MRepairZoneEntity.h"

#include "SEntity.h"

MRepairZoneEntity::ZoneLink MRepairZoneEntity::s_ZoneLink;

MRepairZoneEntity::~MRepairZoneEntity()
{
    if (m_Zone != nullptr && s_ZoneLink.destroy != nullptr)
        s_ZoneLink.destroy(m_Zone);
    m_Zone = nullptr;
}

void MRepairZoneEntity::RepairInit(MNetEntity* owner, SScene* scene, InitEnv* env)
{
    m_Owner = owner;
    if (env == nullptr || m_Zone != nullptr || s_ZoneLink.create == nullptr)
        return;
    const bool fromTree = env->mKind == InitEnv::KIND_PROPTREE;
    const bool fromMessage = env->mKind == InitEnv::KIND_CREATEMSG && s_ZoneLink.messageHasZone != nullptr
                             && s_ZoneLink.messageHasZone(env);
    if (fromTree || fromMessage)
        m_Zone = s_ZoneLink.create(owner, scene, env);
}

void MRepairZoneEntity::RepairMove(float dt)
{
    if (m_Zone != nullptr && s_ZoneLink.move != nullptr)
        s_ZoneLink.move(m_Zone, dt);
}

void MRepairZoneEntity::MCreateMsg::Create(const MRepairZoneEntity* entity)
{
    m_HasZone = entity != nullptr && entity->m_Zone != nullptr;
    m_AreaId = m_HasZone && s_ZoneLink.areaId != nullptr ? s_ZoneLink.areaId(entity->m_Zone) : 0;
}
