#pragma once
// One half of a ship broken in two: an entity of its own with a rigid body that sinks by a
// small model of its own (water flowing in at a point that wanders to the piece's centre,
// buoyancy and drag at a few sections along it, a starting spin). The two halves share one
// copy of the ship's model: the first half to go leaves it to the other, the second kills it.
// While afloat a piece burns, bubbles and leaks oil; bullets find it through its box. Once both
// ends are below the kill depth it removes itself, after spreading floating wreckage once.
//
// Every live piece is on one list (newest first); the piece's fires are put out when they go
// under. Main thread only.

#include "SEntity.h"
#include "TvExtrapolated.h"
#include "TvPhysicalScene.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

#include <vector>

class MConvexObject;
class MShip;
class MShipClass;
class TvEfx;
namespace Dyn
{
class Body;
class Scene;
} // namespace Dyn
namespace Orn
{
class c3dNode;
}

// The set-up of one piece.
struct ShipPartsDesc
{
    MShip* ship = nullptr;
    // The ship's own model node of this half.
    Orn::c3dNode* hullNode = nullptr;
    // World point where the inflowing water first acts.
    Orn::cVector3 sinkPoint{0.0f, 0.0f, 0.0f};
    // Sign of the starting spin: -1, 0 or +1.
    float spinSign = 0.0f;
    // The copy of the whole ship model both halves share.
    Orn::c3dNode* wreckModel = nullptr;
    // The half's collider in the ship's model: the body's shape and where its origin sits.
    MConvexObject* collider = nullptr;
};

class ShipParts : public SEntity, public TvExtrapolated, public MHitPrim, public MHitObject
{
public:
    ShipParts();
    ~ShipParts() override;

    void OnRealKill() override;
    void SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local) override;
    void Move(float dt) override;
    void MoveExtrapolate(float t) override;
    void MoveCalcMovement(float dt) override;
    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) override;
    bool SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit& hit) override;
    using MHitObject::HitLine;
    using MHitObject::SphereIntersect;

    // Body in the given physics scene (the game's when null), hit box in the physical scene.
    void Init(const ShipPartsDesc& desc, Dyn::Scene* physics = nullptr);
    // This half's node in the shared copy; lights the ship type's death fires on it.
    void Set3DObject(Orn::c3dNode* node);
    void GenerateBubbleEffect();
    void GenerateOilEffect();
    void KillWreck();

    // The head of the list of every live piece.
    static inline ShipParts* m_ShipParts = nullptr;

    std::vector<Orn::cVector3> firePoints;
    std::vector<Orn::tRefPtr<TvEfx>> fires;
    ShipParts* sibling = nullptr;
    ShipParts* nextPiece = nullptr;
    ShipParts* prevPiece = nullptr;
    MShipClass* shipClass = nullptr;
    Orn::c3dNode* wreckModel = nullptr;
    Orn::c3dNode* model = nullptr;
    Dyn::Body* body = nullptr;
    Orn::cVector3 size{0.0f, 0.0f, 0.0f};
    Orn::cVector3 centre{0.0f, 0.0f, 0.0f};
    Orn::cVector3 sinkPoint{0.0f, 0.0f, 0.0f};
    float waterWeight = 0.0f;
    bool killed = false;
    float collisionTime = 60.0f;
    float age = 0.0f;
    EntityTypes shipType = ET_NULL;
    bool wreckageSpawned = false;

private:
    Dyn::Scene* m_Physics = nullptr;
};
