#include "Generators.h"
#include "NavPoint.h"

#include "EdGlobals.h"
#include "LoadSaveManager.h"
#include "MCameraPath.h"
#include "MGamePath.h"
#include "MPlaneSquadron.h"
#include "MVehicleClass.h"
#include "SScene.h"

#include "LuaAPI/cLua.h"
#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/cTaskManager.h"
#include "classlib/Debugging/CDebugLog.h"

#include <set>
#include <string>

// ---- Marker entities ------------------------------------------------------------------------

SceneMarkerEntity::SceneMarkerEntity(EntityTypes type, uint16_t requestedId)
    : SGameEntity(false, requestedId)
{
    mType = type;
}

bool SceneMarkerEntity::IsA(EntityTypes type) const
{
    return type == mType || SGameEntity::IsA(type);
}

// ---- Placement and start commands -----------------------------------------------------------

void SetHierarchySafe(SEntity* entity, CPropTree* props, SEntity* parent, const Orn::cMatrix4x4& matrix)
{
    if (entity == nullptr)
        return;
    if (Orn::cTaskManager::m_InParallel.load(std::memory_order_acquire) > 0)
    {
        if (props != nullptr)
            SetHierarchyParent(props, parent, matrix);
        return;
    }
    entity->SetHierarchy(parent, GetSceneGameLink().GetScene(), matrix);
}

void SetHierarchyParent(CPropTree* props, SEntity* parent, const Orn::cMatrix4x4& matrix)
{
    if (props == nullptr)
        return;
    props->Remove("SetHierarchy");
    props->Remove("HierarchyParent");
    props->Remove("HierarchyMatrix");
    props->AddBool("SetHierarchy", true);
    // The entity's own placement reads the parent's scene path as text.
    if (parent != nullptr)
        props->AddString("HierarchyParent", SScene::GetPath(parent).GetText());
    props->AddMatrix("HierarchyMatrix", matrix);
}

void DoCommand(SEntity* entity, CPropTree* props)
{
    const CPropValue* block = props != nullptr ? props->finditem("Command") : nullptr;
    const CPropTree* command = block != nullptr ? block->GetTree() : nullptr;
    if (command == nullptr || EdFiler == nullptr)
        return;
    const CPropValue* kind = command->finditem("Command");
    if (kind == nullptr)
        return;
    const CPropValue* target = command->finditem("CommandTarget");
    EdFiler->AddCommand(entity, kind->GetStr(), target != nullptr ? target->GetStr() : "");
}

// ---- Generators -----------------------------------------------------------------------------

namespace
{

std::set<std::string> g_RowsLogged;

void GenLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine(line);
}

// One line per row until the rows are registered again.
SEntity* RowNotAvailable(const char* row, const char* what)
{
    if (g_RowsLogged.insert(row).second)
        GenLog(std::string("scene generator \"") + row + "\": " + what + " not available; entities of this row are not created");
    return nullptr;
}

void NameEntity(SEntity* entity, const char* name)
{
    entity->mName = name != nullptr ? name : "";
}

// The unit of the class in "Type", placed, named and (for units that take orders) with its
// start command queued.
SEntity* GenerateVehicleUnit(const char* row, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix,
                             CPropTree* props, bool takesOrders)
{
    const CPropValue* type = props != nullptr ? props->finditem("Type") : nullptr;
    if (type == nullptr)
    {
        GenLog(std::string("scene generator \"") + row + "\": entity \"" + (name != nullptr ? name : "") +
               "\" names no vehicle class");
        return nullptr;
    }
    MVehicleClass* cls = MVehicleClass::Get(type->GetInt(), true);
    if (cls == nullptr)
    {
        // Most often a unit kind the game does not have yet (submarines, carriers, bases).
        const std::string key = std::string(row) + "#" + std::to_string(type->GetInt());
        if (g_RowsLogged.insert(key).second)
            GenLog(std::string("scene generator \"") + row + "\": vehicle class " + std::to_string(type->GetInt()) +
                   " cannot be built; entities of this row with that class are not created");
        return nullptr;
    }
    SGameEntity* unit = cls->Generate(0);
    if (unit == nullptr)
        return RowNotAvailable(row, "the unit kind of this class is");
    SetHierarchySafe(unit, props, parent, matrix);
    NameEntity(unit, name);
    if (takesOrders)
        DoCommand(unit, props);
    return unit;
}

#define SUNDERA_UNIT_GENERATOR(Function, Row, Orders)                                                         \
    SEntity* Function(int, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix, CPropTree* props, \
                      void*)                                                                                  \
    {                                                                                                         \
        return GenerateVehicleUnit(Row, name, parent, matrix, props, Orders);                                 \
    }

SUNDERA_UNIT_GENERATOR(MDestroyerGenerator, "DestroyerGen", true)
SUNDERA_UNIT_GENERATOR(MSubmarineGenerator, "SubmarineGen", true)
SUNDERA_UNIT_GENERATOR(MMotherShipGenerator, "MotherShipGen", true)
SUNDERA_UNIT_GENERATOR(MAirFieldGenerator, "AirField", true)
SUNDERA_UNIT_GENERATOR(MShipyardGenerator, "Shipyard", true)
SUNDERA_UNIT_GENERATOR(MTorpedoBoatGenerator, "TBoatGen", true)
SUNDERA_UNIT_GENERATOR(MLandingShipGenerator, "LandingShipGen", true)
SUNDERA_UNIT_GENERATOR(CommandBuildingGenerator, "CommandBuilding", false)
#undef SUNDERA_UNIT_GENERATOR

SEntity* LandFortGenerator(int, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix, CPropTree* props,
                           void*)
{
    const CPropValue* stationary = props != nullptr ? props->finditem("Stationary") : nullptr;
    if (stationary != nullptr && stationary->GetBool())
        return RowNotAvailable("LandFort", "the stationary fort object is");
    return GenerateVehicleUnit("LandFort", name, parent, matrix, props, false);
}

// A marker object: a plain game entity with the id the save manager keeps for its name.
SEntity* GenerateMarker(EntityTypes type, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix)
{
    uint16_t id = LoadSaveManager::GetStaticStuffID(Orn::tString<char>(name != nullptr ? name : ""));
    // The name's id is held by an earlier marker of that name (names repeat under different
    // parents, unnamed markers share ""): this one takes a fresh id rather than none.
    if (id != 0 && !SGameEntity::mLocalIdCont.IsFree(id))
        id = 0;
    SGameEntity* entity = type == ET_NAVPOINT ? static_cast<SGameEntity*>(new NavPoint(id))
                                              : new SceneMarkerEntity(type, id);
    entity->SetHierarchy(parent, GetSceneGameLink().GetScene(), matrix);
    NameEntity(entity, name);
    return entity;
}

#define SUNDERA_MARKER_GENERATOR(Function, Type)                                                              \
    SEntity* Function(int, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix, CPropTree*, void*) \
    {                                                                                                         \
        return GenerateMarker(Type, name, parent, matrix);                                                    \
    }

SUNDERA_MARKER_GENERATOR(NavPointGenerator, ET_NAVPOINT)
SUNDERA_MARKER_GENERATOR(MovieCamPosGenerator, ET_MOVIECAMPOS)
SUNDERA_MARKER_GENERATOR(MovieCamLookatGenerator, ET_MOVIECAMLOOKAT)
#undef SUNDERA_MARKER_GENERATOR

// A placed route; the loader's Init reads its points from the scene tree.
SEntity* NormalPathGenerator(int, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix, CPropTree* props,
                             void*)
{
    auto* path = new MGamePath();
    SetHierarchySafe(path, props, parent, matrix);
    NameEntity(path, name);
    return path;
}

// A route for the cinematic camera; its Init reads the points and their camera settings.
SEntity* CameraPathGenerator(int, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix, CPropTree* props,
                             void*)
{
    auto* path = new MCameraPath();
    SetHierarchySafe(path, props, parent, matrix);
    NameEntity(path, name);
    return path;
}

// A squadron; its planes are made from its properties as it joins the scene.
SEntity* PlaneSquadronGenerator(int, const char* name, SEntity* parent, const Orn::cMatrix4x4& matrix, CPropTree* props,
                                void*)
{
    auto* squadron = new MPlaneSquadron(0);
    SetHierarchySafe(squadron, props, parent, matrix);
    NameEntity(squadron, name);
    DoCommand(squadron, props);
    return squadron;
}

#define SUNDERA_ABSENT_GENERATOR(Function, Row, What)                                                         \
    SEntity* Function(int, const char*, SEntity*, const Orn::cMatrix4x4&, CPropTree*, void*)                  \
    {                                                                                                         \
        return RowNotAvailable(Row, What);                                                                    \
    }

SUNDERA_ABSENT_GENERATOR(LandingPointGenerator, "LandingPoint", "the beach landing point is")
SUNDERA_ABSENT_GENERATOR(LandscapeGenerator, "Landscape", "the landscape is")
SUNDERA_ABSENT_GENERATOR(LandConvoyGenerator, "LandConvoy", "the land convoy is")
SUNDERA_ABSENT_GENERATOR(SpawnPointGenerator, "SpawnPoint", "the spawn point is")
SUNDERA_ABSENT_GENERATOR(SimpleEffectGenerator, "SimpleEffect", "the simple effect is")
SUNDERA_ABSENT_GENERATOR(PeriodicEffectGenerator, "PeriodicEffect", "the periodic effect is")
#undef SUNDERA_ABSENT_GENERATOR

// A class name given as text or as an enumerated value; null otherwise.
const char* ClassNameOf(const CPropTree* props, const char* key)
{
    const CPropValue* value = props != nullptr ? props->finditem(key) : nullptr;
    if (value == nullptr || (value->GetType() != PROP_STRING && value->GetType() != PROP_ENUM))
        return nullptr;
    return value->GetStr();
}

SEntity* CloudGenerator(int, const char*, SEntity*, const Orn::cMatrix4x4&, CPropTree* props, void*)
{
    if (ClassNameOf(props, "CloudType") == nullptr)
        return nullptr;
    return RowNotAvailable("Cloud", "the background cloud class is");
}

SEntity* WreckGenerator(int, const char*, SEntity*, const Orn::cMatrix4x4&, CPropTree* props, void*)
{
    if (ClassNameOf(props, "WreckType") == nullptr)
        return nullptr;
    return RowNotAvailable("Wreck", "the background wreck class is");
}

SEntity* StationaryGenerator(int, const char*, SEntity*, const Orn::cMatrix4x4&, CPropTree* props, void*)
{
    if (ClassNameOf(props, "Type") == nullptr)
        return nullptr;
    return RowNotAvailable("Stationary", "the stationary object class is");
}

SEntity* WaterMineGenerator(int, const char*, SEntity*, const Orn::cMatrix4x4&, CPropTree* props, void*)
{
    if (props == nullptr || props->finditem("Type") == nullptr)
        return nullptr;
    return RowNotAvailable("WaterMine", "the ordnance class of water mines is");
}

SEntity* FreeCameraPosGen(int, const char*, SEntity*, const Orn::cMatrix4x4& matrix, CPropTree*, void*)
{
    GetSceneServices().SetFreeCameraStartPos(matrix);
    return nullptr;
}

// ---- Preloads -------------------------------------------------------------------------------

int PropInt(const CPropTree* props, const char* key, int fallback)
{
    const CPropValue* value = props != nullptr ? props->finditem(key) : nullptr;
    return value != nullptr ? value->GetInt() : fallback;
}

void MarkAndPrecache(int classId, int party)
{
    MVehicleClass::AddParty(classId, party);
    if (EdFiler != nullptr)
        EdFiler->AddToPreCacheVehicle(classId);
}

void LandFortPreload(CPropTree*) {}

void CloudPreloadFunc(CPropTree*)
{
    // The background cloud classes come with the background actors.
}

void MShipPreloadFunc(CPropTree* props)
{
    MVehiclePreloadFunc(props);
}

void MShipyardPreloadFunc(CPropTree* props)
{
    MVehiclePreloadFunc(props);
    const int party = PropInt(props, "Party", 0);
    for (int n = 1; n <= 20; ++n)
    {
        const CPropValue* stock = props->finditem(("Stock " + std::to_string(n)).c_str());
        const int type = PropInt(stock != nullptr ? stock->GetTree() : nullptr, "Type", 0);
        if (type != 0)
            MarkAndPrecache(type, party);
    }
}

void AirBasePlanePreload(CPropTree* props)
{
    const int party = PropInt(props, "Party", 0);
    for (int n = 1; n <= 12; ++n)
    {
        const CPropValue* stock = props->finditem(("PlaneStock " + std::to_string(n)).c_str());
        if (const CPropTree* tree = stock != nullptr ? stock->GetTree() : nullptr)
            MarkAndPrecache(PropInt(tree, "Type", 0), party);
    }
}

void MAirFieldPreloadFunc(CPropTree* props)
{
    MVehiclePreloadFunc(props);
    AirBasePlanePreload(props);
}

void MMotherShipPreloadFunc(CPropTree* props)
{
    MVehiclePreloadFunc(props);
    AirBasePlanePreload(props);
}

struct GeneratorRow
{
    const char* name;
    int type;
    CEdFiler::GeneratorFunc generator;
    CEdFiler::PreloadFunc preload;
};

const GeneratorRow kGeneratorRows[kGeneratorRowCount] = {
    {"DestroyerGen", ET_DESTROYER, MDestroyerGenerator, MShipPreloadFunc},
    {"SubmarineGen", ET_SUBMARINE, MSubmarineGenerator, MShipPreloadFunc},
    {"MotherShipGen", ET_MOTHERSHIP, MMotherShipGenerator, MMotherShipPreloadFunc},
    {"AirField", ET_AIRFIELD, MAirFieldGenerator, MAirFieldPreloadFunc},
    {"Shipyard", ET_SHIPYARD, MShipyardGenerator, MShipyardPreloadFunc},
    {"TBoatGen", ET_TORPEDOBOAT, MTorpedoBoatGenerator, MShipPreloadFunc},
    {"LandingShipGen", ET_LANDINGSHIP, MLandingShipGenerator, MShipPreloadFunc},
    {"PlaneSquadronGen", ET_PLANESQUADRON, PlaneSquadronGenerator, SquadronPreloadFunc},
    {"NavPoint", ET_NAVPOINT, NavPointGenerator, EmptyPreloadFunc},
    {"MovieCamPos", ET_MOVIECAMPOS, MovieCamPosGenerator, EmptyPreloadFunc},
    {"MovieCamLookat", ET_MOVIECAMLOOKAT, MovieCamLookatGenerator, EmptyPreloadFunc},
    {"LandingPoint", ET_LANDINGPOINT, LandingPointGenerator, EmptyPreloadFunc},
    {"Stationary", ET_STATIONARY, StationaryGenerator, EmptyPreloadFunc},
    {"Wreck", ET_FAKE_WRECK, WreckGenerator, EmptyPreloadFunc},
    {"Cloud", ET_FAKE_CLOUD, CloudGenerator, CloudPreloadFunc},
    {"WaterMine", ET_WATERMINE, WaterMineGenerator, EmptyPreloadFunc},
    {"Landscape", ET_LANDSCAPE, LandscapeGenerator, EmptyPreloadFunc},
    {"LandConvoy", ET_LANDCONVOY, LandConvoyGenerator, LandConvoyPreloadFunc},
    {"LandFort", ET_LANDFORT, LandFortGenerator, LandFortPreload},
    {"CommandBuilding", ET_COMMANDBUILDING, CommandBuildingGenerator, LandFortPreload},
    {"Path", ET_GAMEPATH, NormalPathGenerator, EmptyPreloadFunc},
    {"CameraPath", ET_CAMERAPATH, CameraPathGenerator, EmptyPreloadFunc},
    {"FreeCamPos", ET_FREECAMERAPOS, FreeCameraPosGen, EmptyPreloadFunc},
    {"SpawnPoint", ET_SPAWNPOINT, SpawnPointGenerator, SpawnPointPreloadFunc},
    {"SimpleEffect", ET_SIMPLEEFF, SimpleEffectGenerator, EmptyPreloadFunc},
    {"PeriodicEffect", ET_PERIODEFF, PeriodicEffectGenerator, EmptyPreloadFunc},
};

} // namespace

void RegisterGenerators()
{
    if (EdFiler == nullptr)
        return;
    g_RowsLogged.clear();
    for (const GeneratorRow& row : kGeneratorRows)
        EdFiler->RegisterEntityGenerator(row.name, row.type, row.generator, row.preload);
}

void EmptyPreloadFunc(CPropTree*) {}

void SquadronPreloadFunc(CPropTree* props)
{
    if (props == nullptr || props->finditem("Type") == nullptr)
        return;
    MarkAndPrecache(PropInt(props, "Type", 0), PropInt(props, "Party", 0));
}

int LaunchedClassOf(int classId)
{
    Orn::cLua* lua = GetSceneGameLink().GetScriptState();
    if (lua == nullptr || lua->GetState() == nullptr)
        return -1;
    bool found = false;
    const std::string path = "VehicleClass." + std::to_string(classId) + ".Catapult.LaunchedClass";
    const Orn::cLua::cVariable value = lua->GetGlobalTable().GetVariablePath(path.c_str(), found);
    return found && value.IsInt() ? value.GetInt() : -1;
}

void MVehiclePreloadFunc(CPropTree* props)
{
    if (props == nullptr || props->finditem("Type") == nullptr)
        return;
    const int type = PropInt(props, "Type", 0);
    const int party = PropInt(props, "Party", 0);
    MVehicleClass::AddParty(type, party);
    const CPropValue* launch = props->finditem("LaunchClassID");
    const int launched =
        launch != nullptr && launch->GetType() == PROP_INT && launch->GetInt() >= 0 ? launch->GetInt() : LaunchedClassOf(type);
    if (launched >= 0)
        MarkAndPrecache(launched, party);
}

void SpawnPointPreloadFunc(CPropTree* props)
{
    if (props == nullptr || GetSceneGameLink().GetCurrentMultiState() == 4)
        return;
    int n = 1;
    const char* const kLists[2] = {"JapanList", "AlliedList"};
    for (int list = 0; list < 2; ++list)
    {
        const int party = list == 0 ? 1 : 0;
        const CPropValue* value = props->finditem(kLists[list]);
        const CPropTree* tree = value != nullptr ? value->GetTree() : nullptr;
        if (tree == nullptr)
            continue;
        for (;; ++n)
        {
            const CPropValue* entry = tree->finditem(("Stock " + std::to_string(n)).c_str());
            const CPropTree* stock = entry != nullptr ? entry->GetTree() : nullptr;
            if (stock == nullptr)
                break;
            if (PropInt(stock, "Count", 0) == 0)
                continue;
            const int type = PropInt(stock, "Type", 0);
            MarkAndPrecache(type, party);
            const int launched = LaunchedClassOf(type);
            if (launched >= 0)
                MarkAndPrecache(launched, party);
        }
    }
}

void LandConvoyPreloadFunc(CPropTree* props)
{
    for (int n = 1; n <= 4 && props != nullptr; ++n)
    {
        const CPropValue* member = props->finditem(("Type" + std::to_string(n)).c_str());
        const int type = PropInt(member != nullptr ? member->GetTree() : nullptr, "Type", 0);
        if (type > 0)
            MVehicleClass::Get(type, true);
    }
}
