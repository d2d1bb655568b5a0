#pragma once
// A place in the world: a fixed world matrix, or the current place of an entity. When the
// entity is killed the place freezes at the entity's last world matrix, so a pending spawn
// request still has somewhere to go.

#include "Math/cMatrix4x4.h"
#include "Receiver.h"

class SEntity;

class ReferencePosition : public Receiver
{
public:
    explicit ReferencePosition(const Orn::cMatrix4x4& world);
    explicit ReferencePosition(SEntity* entity);
    ReferencePosition(const ReferencePosition& other);
    ReferencePosition& operator=(const ReferencePosition& other);
    ~ReferencePosition() override;

    // The entity's world matrix brought up to date, or the fixed one.
    const Orn::cMatrix4x4& World() const;
    void EntityKilled(Sender* sender) override;

    SEntity* GetEntity() const { return m_Entity; }

private:
    void Follow(SEntity* entity);

    SEntity* m_Entity = nullptr;
    Orn::cMatrix4x4 m_Matrix = Orn::cMatrix4x4::Identity();
};
