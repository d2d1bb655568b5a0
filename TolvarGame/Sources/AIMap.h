#pragma once
// The scene-wide store of avoid zones that computer-steered ships keep out of, filed in
// layers by depth (a draught class in whole units). Built at scene load from the scene's
// paths named "AvoidZone...", emptied at scene end, read-only in between except for the corner
// distances the detour planner fills in lazily under the map's lock.
//
// Layer choice for a depth: the layer of that depth, else the last shallower one, else the
// first. With no layers every query finds no zone and the depth queries answer 0. At most 20
// depths: a further one is refused with a log line naming its path.
//
// Building also turns the zones of the ship classes' wall-zone depths into static physics
// colliders, one set per depth, carrying the collision group bits of the classes of that depth.

#include "MAvoidZoneLayer.h"

#include "Math/cVector3.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class AvoidHeightGrid;
class SEntity;

namespace Dyn
{
class Body;
class ConvexMeshResource;
class Scene;
} // namespace Dyn

namespace Orn
{
class cCriticalSection;
}

class AIMap : public Orn::tSingleton<AIMap>
{
public:
    static constexpr int kMaxLayers = 20;

    // A zone outline traced from a landscape, in the landscape entity's space (y = 0).
    struct AvoidZoneData
    {
        SEntity* landscape = nullptr;
        std::string name = "unnamed";
        std::vector<Orn::cVector3> points;
    };
    struct AvoidZoneGeneratorParams
    {
        float depth = 0.0f;            // terrain at or above -depth is blocked
        float sampleDistance = 0.0f;   // in: wanted spacing; per landscape: its element size
        int gridStep = 1;
        float shoreMargin = 0.0f;
        float smoothingDistance = 0.0f;
        float elementSize = 0.0f;
        std::vector<AvoidZoneData*> generatedZones; // the caller deletes them
    };
    // What tracing needs of a landscape; the landscape class provides it.
    class Landscape
    {
    public:
        virtual ~Landscape() = default;
        virtual SEntity* GetEntity() const = 0;
        virtual float GetMapElementSize() const = 0;
        // Map elements along x and along y.
        virtual int GetMapSizeX() const = 0;
        virtual int GetMapSizeY() const = 0;
        // 0 free water, 1..63 blocked.
        virtual void FillAvoidHeightMap(AvoidHeightGrid& grid, int step, const AvoidZoneGeneratorParams& params) = 0;
        // World x and z of a map position.
        virtual Orn::cVector2 MapSpaceToWorldSpace(float x, float y) const = 0;
    };
    // The scene's landscapes, for a generation over all of them; unset, there are none.
    static std::vector<Landscape*> (*sSceneLandscapes)();

    AIMap();
    ~AIMap() override;

    MAvoidZoneLayer* GetAvoidLayer(int depth);
    int GetHighestAvoidLayerDepth() const;
    int GetDeepestAvoidLayerDepth() const;
    int GetDeeperAvoidLayerDepth(int depth) const;
    int GetHigherAvoidLayerDepth(int depth) const;
    void CheckAvoidZoneDepth(int) const {}
    MAvoidZone* IsInsideAvoidZone(const Orn::cVector2& point, int depth) const;
    MAvoidZone* IsInsideAvoidZone(const Orn::cVector3& point, int depth) const;
    Orn::cVector2 GetOutsidePos(const Orn::cVector2& point, float offset, int depth) const;
    Orn::cVector3 GetOutsidePos(const Orn::cVector3& point, float offset, int depth) const;
    bool CheckHit(int depth, const Orn::cVector2& a, const Orn::cVector2& b, MAvoidZone*& zone, int& edge);
    bool CheckHit(int depth, const Orn::cVector2& a, const Orn::cVector2& b, Orn::cVector2& hit);
    bool CheckHit(int depth, const Orn::cVector3& a, const Orn::cVector3& b, MAvoidZone*& zone, int& edge);
    bool CheckHit(int depth, const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& hit);

    // Rebuilds layers and colliders from the game scene's paths.
    void Generate();
    void ClearAvoidLayers();
    void ClearColliders();
    void GenerateCollider(int depth, int groupBits);

    // The layer of exactly that depth, made (in depth order) when missing; null when all 20
    // slots are taken, with a log line naming what asked.
    MAvoidZoneLayer* AddAvoidLayer(int depth, const char* forWhat);
    // Files one path entity by its name; false when its name makes no avoid zone.
    bool AddPath(SEntity* path);

    // Traces avoid zones from a landscape's height map (null: every landscape of the scene),
    // dropping the landscape's old zones from the layer of the depth first.
    void GenerateAvoidZoneFromLandscape(Landscape* landscape, AvoidZoneGeneratorParams& params);
    // The next blocked area's outline, its cells erased; null when none is left or the outline
    // has fewer than 3 points.
    AvoidZoneData* SearchAvoidZone(Landscape& landscape, AvoidHeightGrid& grid, int step);
    // Drops outline points within a tolerance band, in place; point 0 always stays.
    void OptimizeAvoidPath(AvoidZoneData& zone, const AvoidZoneGeneratorParams& params);
    static void DoAvoidHeightMapStep(int& x, int& y, int direction);
    static int8_t GetAvoidHeightMapNeightValue(const AvoidHeightGrid& grid, int columns, int rows, int x, int y,
                                               int direction, int8_t outside);

    int GetLayerCount() const { return m_LayerCount; }
    MAvoidZoneLayer* GetLayerAt(int i) const { return i >= 0 && i < m_LayerCount ? m_Layers[i] : nullptr; }
    Orn::cCriticalSection* GetLock() const { return m_Lock.get(); }
    size_t GetColliderCount() const { return m_Colliders.size(); }
    Dyn::Body* GetCollider(size_t i) const { return m_Colliders[i]; }
    // The physics scene colliders go to; unset, the game object's.
    void SetColliderScene(Dyn::Scene* scene) { m_ColliderScene = scene; }

private:
    const MAvoidZoneLayer* ChooseLayer(int depth) const;
    Dyn::Scene* ColliderScene() const;

    std::unique_ptr<Orn::cCriticalSection> m_Lock;
    MAvoidZoneLayer* m_Layers[kMaxLayers] = {};
    int m_LayerCount = 0;
    std::vector<Dyn::Body*> m_Colliders;
    std::list<Dyn::ConvexMeshResource> m_ColliderMeshes;
    Dyn::Scene* m_ColliderScene = nullptr;
};
