#include "ReferencePosition.h"

#include "InnerComm.h"
#include "SEntity.h"

ReferencePosition::ReferencePosition(const Orn::cMatrix4x4& world)
    : m_Matrix(world)
{
}

ReferencePosition::ReferencePosition(SEntity* entity)
{
    Follow(entity);
}

ReferencePosition::ReferencePosition(const ReferencePosition& other)
    : Receiver()
    , m_Matrix(other.m_Matrix)
{
    Follow(other.m_Entity);
}

ReferencePosition& ReferencePosition::operator=(const ReferencePosition& other)
{
    if (&other == this)
        return *this;
    // Only the new entity is followed: an earlier one's kill notice must not freeze this.
    if (m_Entity != nullptr && m_Entity != other.m_Entity)
        InnerComm::Disconnect(m_Entity, this);
    m_Matrix = other.m_Matrix;
    Follow(other.m_Entity);
    return *this;
}

ReferencePosition::~ReferencePosition() = default;

void ReferencePosition::Follow(SEntity* entity)
{
    m_Entity = entity;
    if (entity != nullptr && !InnerComm::IsConnected(entity, this))
        InnerComm::Connect(entity, this);
}

const Orn::cMatrix4x4& ReferencePosition::World() const
{
    return m_Entity != nullptr ? m_Entity->ValidateWorld() : m_Matrix;
}

void ReferencePosition::EntityKilled(Sender* sender)
{
    if (m_Entity == nullptr || sender != static_cast<Sender*>(m_Entity))
        return;
    m_Matrix = m_Entity->ValidateWorld();
    m_Entity = nullptr;
}
