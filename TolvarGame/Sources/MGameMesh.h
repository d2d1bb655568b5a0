#pragma once
// A unit's model instance as its hit object: every geometry mesh of the model becomes a hit
// primitive, so that the hit-test scene finds the unit and reports the damage section struck.
// Meshes on nodes of damage level 2 and up ("damage2", "damage3", ... notes) take part in no
// test. A device's game mesh hangs under the hit object of its nearest inserted ancestor.
// The game mesh owns its model instance (one reference) and takes itself out of the scene
// when it goes.

#include "TvPhysicalScene.h"

#include <memory>
#include <vector>

class MGameObject;
class MGeomMeshHitPrim;
class SEntity;
namespace Orn
{
class c3dNode;
}

class MGameMesh : public MHitObject
{
public:
    // The owner may be null: such a mesh makes no primitives and is never inserted.
    MGameMesh(SEntity* owner, MGameObject* object);
    ~MGameMesh() override;
    MGameMesh(const MGameMesh&) = delete;
    MGameMesh& operator=(const MGameMesh&) = delete;

    void InsertHitObject();
    void RemoveHitObject();
    // 1 when the model has a geometry mesh; the hit object's box then holds them all.
    int CreateHitPrims();
    MHitObject* FindHitParent();
    // Shows the nodes of one damage level and hides (and lifts away) those of the others.
    void SetDamagedGFXLevel(int level);

    MGameObject* GetGameObject() const { return m_Object; }
    bool IsHitInserted() const { return m_HitInserted; }
    size_t GetMainPrimCount() const { return m_MainPrims.size(); }

private:
    void FindDamageLevels();

    MGameObject* m_Object;
    SEntity* m_OwnerEntity;
    std::vector<std::unique_ptr<MGeomMeshHitPrim>> m_MainPrims;
    std::vector<std::unique_ptr<MGeomMeshHitPrim>> m_DamagePrims;
    std::vector<std::vector<Orn::c3dNode*>> m_DamageLevels;
    bool m_HitInserted = false;
};
