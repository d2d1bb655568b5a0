#pragma once
// The part of a unit that carries a repair zone: ships and land forts derive from it as a
// second base. The owner's PostInit calls RepairInit, which may make the zone; every step the
// owner calls RepairMove so the zone follows it; the part deletes the zone with itself.
//
// The zone itself belongs to the repair-zone code, reached through ZoneLink; unwired, no zone
// is ever made.

#include <cstdint>

namespace Orn
{
struct cVector3;
}

class InitEnv;
class MNetEntity;
class MRepairZone;
class SScene;

class MRepairZoneEntity
{
public:
    // The repair part of an owner's creation message.
    struct MCreateMsg
    {
        void Create(const MRepairZoneEntity* entity);
        bool m_HasZone = false;
        uint16_t m_AreaId = 0;  // the area path's entity id; valid only with a zone
    };

    struct ZoneLink
    {
        // The zone of a placement naming a "RepairZoneArea" (kind 1) or of a creation message
        // with a zone (kind 2); null otherwise.
        MRepairZone* (*create)(MNetEntity* owner, SScene* scene, InitEnv* env) = nullptr;
        void (*move)(MRepairZone* zone, float dt) = nullptr;
        void (*destroy)(MRepairZone* zone) = nullptr;
        uint16_t (*areaId)(const MRepairZone* zone) = nullptr;
        // Whether a kind-2 environment's creation message carries a zone.
        bool (*messageHasZone)(InitEnv* env) = nullptr;
        // The first registered zone that serves a unit of the party at the point; null when
        // none does.
        MRepairZone* (*findZone)(const MNetEntity* unit, int party, const Orn::cVector3& point) = nullptr;
    };
    static ZoneLink s_ZoneLink;

    MRepairZoneEntity() = default;
    virtual ~MRepairZoneEntity();
    MRepairZoneEntity(const MRepairZoneEntity&) = delete;
    MRepairZoneEntity& operator=(const MRepairZoneEntity&) = delete;

    void RepairInit(MNetEntity* owner, SScene* scene, InitEnv* env);
    void RepairMove(float dt);

    MNetEntity* GetRepairOwner() const { return m_Owner; }
    MRepairZone* GetRepairZone() const { return m_Zone; }

private:
    MNetEntity* m_Owner = nullptr;
    MRepairZone* m_Zone = nullptr;
};
