#pragma once
// The entity generator rows of scene files and their preloads, and the three helpers every
// generator uses: immediate or deferred placement of a new entity, and its start command.
//
// A row whose object class the game does not have yet answers none and logs one line naming
// the row (once until the rows are registered again). Marker objects (navigation points, movie
// camera points) and unit paths are plain game entities of their row's type; a path's point
// list is read by the path code from the entity's own properties.

#include "CEdFiler.h"
#include "SGameEntity.h"

class CPropTree;
class SEntity;

// A plain game entity of one scene-object type, named and placed by its generator.
class SceneMarkerEntity : public SGameEntity
{
public:
    SceneMarkerEntity(EntityTypes type, uint16_t requestedId);
    bool IsA(EntityTypes type) const override;
};

// Fills the loader's registry with the 26 rows, in table order; again replaces in place.
void RegisterGenerators();
// The number of rows of the table.
constexpr int kGeneratorRowCount = 26;

// Places the entity now, or inside parallel work records the placement in its tree.
void SetHierarchySafe(SEntity* entity, CPropTree* props, SEntity* parent, const Orn::cMatrix4x4& matrix);
// Writes the deferred placement: "SetHierarchy", "HierarchyParent" (with a parent only),
// "HierarchyMatrix"; earlier entries are removed first.
void SetHierarchyParent(CPropTree* props, SEntity* parent, const Orn::cMatrix4x4& matrix);
// Queues the start command of the entity's "Command" block with the loader.
void DoCommand(SEntity* entity, CPropTree* props);

// Preloads, also used by the spawn code.
void EmptyPreloadFunc(CPropTree* props);
void SquadronPreloadFunc(CPropTree* props);
void MVehiclePreloadFunc(CPropTree* props);
void SpawnPointPreloadFunc(CPropTree* props);
void LandConvoyPreloadFunc(CPropTree* props);
// The class a unit class's catapult launches ("VehicleClass.<id>.Catapult.LaunchedClass"); -1 none.
int LaunchedClassOf(int classId);
