#pragma once
// The type description shared by all units of one class id, built once from the entry of that
// id in the script table VehicleClass: dimensions, mass, cost, gun platforms and their fire
// windows, equipment variants, launch data, effects, cockpit, flag slots, recon figures and
// the movie camera's places on the unit. Every unit kind's description derives from it and
// reads its own keys after ProcessParams.
//
// The registry (the static members below) builds descriptions by class id through a creator
// table keyed by the "Type" text, in a fixed first-match order; later subsystems and test
// programs fill the table with RegisterKind. Class ids and indices are 0..2047 (index = id);
// others are refused. The registry reads VehicleClass from the game's script state, marks
// built entries ("ID", "Got") and UnloadLua drops the entries never built, through the Lua
// API. Reload re-runs the data script and re-marks the entries of the descriptions still held.
//
// Outside references (effects, recon class, textures, the cockpit model) are kept by id or
// name; the systems that own them resolve them.

#include "CLIST.h"
#include "MPlatform.h"
#include "MUnitCategory.h"
#include "TvFragileClass.h"

#include <list>
#include <map>
#include <vector>

class MAux;
class SGameEntity;

// One item of an equipment variant: a device mounted on a platform.
struct EqPlace
{
    int m_Platform = 0;
    int m_DeviceClass = 0;
    int m_Ammo = 0;
    float m_ReloadTime = 0.0f;
};

// Minimum and maximum horizontal, then vertical, angle of a movie camera place.
struct ViewAngleRange
{
    float m_MinHorz = -3.14159265f;
    float m_MaxHorz = 3.14159265f;
    float m_MinVert = -1.57079633f;
    float m_MaxVert = 1.57079633f;
};

struct MovieCameraPosition
{
    Orn::tString<char> m_Name;
    Orn::cMatrix4x4 m_Placement = Orn::cMatrix4x4::Identity();
    ViewAngleRange m_Range;
    bool m_PureSnitt = false;
};

class MVehicleClass : public TvFragileClass, public UnitCategory
{
public:
    // Sizes that data may ask for; larger keys are refused before anything is allocated.
    static constexpr int kMaxClassId = 2047;
    static constexpr int kMaxPlatform = 255;
    static constexpr int kMaxFlags = 64;
    static constexpr int kMaxMoviePositions = 256;
    static constexpr int kSpecRoleBomberPilot = 34;
    static constexpr int kEffectCount = 9;
    // "EngineSoundEfx", "ContFireEfx", "DeadMeatEfx", "WindEfx", "TooFastEfx", "HajoCsavarEfx",
    // "OrrHullamEfx", "ElevatorEfx", "SonarPing".
    static const char* const kEffectKeys[kEffectCount];

    struct FlagData
    {
        float SizeHorizontal = 0.0f;
        float SizeVertical = 0.0f;
        Orn::tString<char> ForcedTexture;
    };

    struct MovieCameraPositions
    {
        std::vector<MovieCameraPosition> m_Positions;
        struct NoCase
        {
            bool operator()(const Orn::tString<char>& a, const Orn::tString<char>& b) const;
        };
        std::map<Orn::tString<char>, std::vector<int>, NoCase> m_Cuts;
    };

    // Builds a description of one kind (a new object holding one reference).
    using Creator = MVehicleClass* (*)();

    MVehicleClass();
    ~MVehicleClass() override;

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    void Prepare(bool enemy) override;
    bool Check() override;
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override;
    // Every platform with a "slot" record of its number in the model gets the record's frame as
    // its mount matrix; the others keep theirs.
    void PrepareGameObjectTemplate() override;
    // The frame of a record's first three points: origin P0, ahead P2 - P0, up (P2 - P0) x
    // (P1 - P0), made orthonormal ahead first. False for a record with fewer points.
    static bool FrameOfRecord(const MAux* aux, Orn::cMatrix4x4& m);
    // Builds a unit of this class; kinds that can be generated override it.
    virtual SGameEntity* Generate(unsigned short id);

    int GetEquipmentCount() const { return static_cast<int>(m_Equipments.size()); }
    // Variant n (1-based); 0 gives none; outside 1..count the default variant, when valid.
    CLIST<EqPlace>* GetEquipment(int n) const;
    MPlatform* GetPlatform(int number) const;

    // Registry.
    static MVehicleClass* Get(int index, bool registerParty);
    static MVehicleClass* Find(const Orn::tString<char>& name);
    static int GetClassIndex(const MVehicleClass* description);
    static void AddParty(int index, int party);
    static bool IsEnemyParty(int id);
    static Orn::tString<char> GetOpakName(int index);
    static void AddClassOrderID(int index);
    static void AddClassOrderID_(int id);
    static void AddClassOrderInitAllID(int index);
    static void MergeClassOrderLists();
    static void UnloadLib();
    static bool UnloadLua();
    // Runs the data script again in the game's script state and re-marks the entries of the
    // descriptions the registry holds, so UnloadLua keeps them.
    static bool ReloadLua();

    // The creator of a "Type" row; false for a text that is no row of the table.
    static bool RegisterKind(const char* type, Creator creator);
    // Where the registry reads VehicleClass; unset, the game object's script state.
    static void SetScriptState(Orn::cLua* lua);
    // The local player's party for IsEnemyParty; below 0 or unset: no local player.
    static void SetLocalPartyQuery(int (*localParty)());
    // Device classes of the platforms' guns (a counted reference or null); unset, none.
    static void SetDeviceClassFactory(Orn::cRefCounter* (*create)(int id));
    // Everything back to program start: descriptions, parties, order lists, kinds, hooks.
    static void ResetRegistry();

    static constexpr const char* kDataScript = "SCRIPTS/datatables/autoload/VehicleClasses.lua";
    static std::vector<int> sClassOrder;
    static std::list<int> sClassOrderInitAll;
    static int m_Creatingorpreparing;
    static bool m_ClassLogEnabled;

    int m_ClassId;
    Orn::tString<char> m_TypeStr;
    int m_NumEngines;
    Orn::tString<char> m_CockpitMesh;
    MGameObjectTemplate* m_CockpitTemplate;
    Orn::cVector3 m_CockpitCameraPos;
    int m_SpecRole;
    std::vector<MPlatform*> m_Platforms;
    float m_Length;
    float m_Width;
    float m_Height;
    float m_TotalHeight;
    float m_Mass;
    int m_ReconClass;  // -1 none
    float m_ReconModifierSq;
    MovieCameraPositions* m_MovieCameraPositions;
    int m_LaunchedClass;
    int m_LaunchEquipment;
    int m_LaunchStock;
    int m_MaxLaunchedPlanes;
    bool m_Repairable;
    Orn::tString<char> m_Icon;
    std::vector<std::vector<int>> m_GunDelayGroups;
    int m_Effects[kEffectCount];  // effect ids; 0 none
    Orn::tString<char> m_Ambient;
    std::vector<FlagData> m_Flags;
    int m_Cost;
    std::vector<CLIST<EqPlace>*> m_Equipments;
    int m_DefaultEquipment;

private:
    void ReadCatapult(const Orn::cLua::cVariable& table);
    void ReadPlatforms(const Orn::cLua::cVariable& table);
    void ReadEquipments(const Orn::cLua::cVariable& table);
    void ReadMovieCameraPositions(const Orn::cLua::cVariable& table);
    void ReadFlags(const Orn::cLua::cVariable& table);
};
