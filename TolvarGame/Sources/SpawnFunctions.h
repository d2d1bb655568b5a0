#pragma once
// Spawning during a mission: requests to bring groups of units into play at a free place near
// a reference, the search for such places, the spawn resources of players and parties, the
// spawn message 66, and the script functions that spawn.
//
// Requests wait in one queue of the mission's spawn manager; the server or single player
// attempts one per "SpawnAttemptDelay" (a request of a human player's slot first) and puts a
// request that found no place back at the end. Request numbers run 1..16000 and wrap, from one
// counter shared by every producer, skipping numbers still queued.
//
// The world is reached through Services (border, ground, avoid zones, player slots, scoring,
// the requesters' callbacks); an unset hook answers as an empty world would. Randomness comes
// from ThreadRandom stream 1.

#include "LuaAPI/cLua.h"
#include "MMultiMsg.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "ReferencePosition.h"
#include "EntityTypes.h"
#include "System/OrnString.h"

#include <cstdint>
#include <list>
#include <vector>

class CPropTree;
class MMultiPlayer;
class MNetEntity;
class MVehicleClass;
class SEntity;
class SGameEntity;
struct SpawnObstacle;
struct lua_State;

// Exclusion radii around units already in play: own party and any other, horizontal radii
// with their squares and vertical bands.
struct ExcludeRadii
{
    ExcludeRadii() = default;
    // Reads the five script keys present in the table (nil: nothing changes); missing keys and
    // values that are not finite numbers keep the current value.
    void Init(const Orn::cLua::cVariable& table);
    void UpdateSquares();

    float ownHorizontal = 100.0f;
    float enemyHorizontal = 2000.0f;
    float ownVertical = 100.0f;
    float enemyVertical = 500.0f;
    float formationHorizontal = 0.0f;
    float ownHorizontalSq = 10000.0f;
    float enemyHorizontalSq = 4000000.0f;
};

// The five ground test offsets: the centre and the corners of a 20 m square.
extern const Orn::cVector3 grundCsekkPoint[5];

bool IsValidSpawnPos(int party, const Orn::cVector3& pos, bool isPlane, MVehicleClass* cls, const ExcludeRadii& radii);
void CalcSegment(Orn::cVector3& near, Orn::cVector3& far, const Orn::cVector3& centre, float nearDist, float farDist,
                 float height, float angleMin, float angleMax);
// Always returns a position: (0, 10, 0) when nothing was found.
Orn::cVector3 FindSpawnPosForced(int party, const Orn::cVector3& centre, float nearDist, float farDist, float height,
                                 float angleMin, float angleMax, bool isPlane);
Orn::cVector3 FindClosestValid(int party, const Orn::cVector3& from, const Orn::cVector3& to, bool& found);
constexpr int kClosestValidCells = 256;
void FindClosestValidCheck(float length, const Orn::cVector3& from, const Orn::cVector3& dir, Orn::cVector3& centre,
                           float radius, uint8_t (&marks)[kClosestValidCells]);
bool CircleLineCross(const Orn::cVector3& from, const Orn::cVector3& dir, const Orn::cVector3& centre, float radius,
                     float& t0, float& t1);

// One member of a spawn request. Copies share the property tree; the request that finally
// holds the member deletes it (DeletePreparedProps).
class SpawnRequestMemberData
{
public:
    SpawnRequestMemberData(int party, MVehicleClass* cls, const Orn::tString<char>& name);
    // From a script table: defaults, then every key of the table; class from "Type", name
    // from "Name".
    SpawnRequestMemberData(int party, Orn::cLua::cVariable& table);
    SpawnRequestMemberData(const SpawnRequestMemberData& other) = default;
    SpawnRequestMemberData& operator=(const SpawnRequestMemberData& other) = default;

    void FillUpDefaults(int party);
    void FillFromLua(Orn::cLua::cVariable& table);

    MVehicleClass* vehicleClass = nullptr;
    Orn::tString<char> name;
    CPropTree* props = nullptr;
};

using SpawnCallback = void (*)(int playerIndex, MNetEntity* entity, void* data);

class SpawnRequest
{
public:
    SpawnRequest(const std::vector<SpawnRequestMemberData>& members, unsigned int requestId,
                 const ReferencePosition& reference, float angleMin, float angleMax, float distMin, float distMax,
                 int party, int playerIndex, const Orn::tString<char>& callbackName, const ExcludeRadii& radii,
                 const Orn::tString<char>& spawnId, SpawnCallback callback, void* callbackData);
    ~SpawnRequest();
    SpawnRequest(const SpawnRequest&) = delete;
    SpawnRequest& operator=(const SpawnRequest&) = delete;

    void AttemptSpawn();
    // False at the first member position that is not valid; else spawns there.
    bool AttemptSpawnOnLeaderPoint(const Orn::cMatrix4x4& leader);
    void Spawn(const Orn::cMatrix4x4& leader);
    void CallScriptOrHackCallback();
    void DeletePreparedProps();
    float GetResourceUsage() const;
    float GetResourceUsage(int player) const;
    // The candidate leader matrix at angle a and distance d around the frame w.
    static Orn::cMatrix4x4 Candidate(const Orn::cMatrix4x4& w, float a, float d);

    std::vector<SpawnRequestMemberData> members;
    ReferencePosition referencePosition;
    float angleMin;
    float angleMax;
    float distMin;
    float distMax;
    int party;
    unsigned int requestId;
    int playerIndex;
    Orn::tString<char> callbackName;
    std::vector<Orn::cVector3> formationOffsets;
    ExcludeRadii excludeRadii;
    Orn::tString<char> spawnId;
    bool spawned = false;
    SpawnCallback callback;
    void* callbackData;
    // The entities made by Spawn, leader first; read only within the turn that spawned.
    std::vector<MNetEntity*> spawnedEntities;

private:
    void ComputeFormation();
    // The member test at one leader matrix against a snapshot of the live vehicles.
    bool TryLeaderPoint(const Orn::cMatrix4x4& leader, const std::vector<SpawnObstacle>& obstacles);
};

class SpawnManager
{
public:
    static constexpr unsigned int kMaxRequestId = 16000;
    static constexpr float kNeverAttempted = -10000000000.0f;

    // 66: a spawn bought from a player's resource, between client and server.
    class MSpawnMsg : public MGuaranteedMsg
    {
    public:
        // Wire limits: four bits of list length, ten signed bits of class index.
        static constexpr size_t kMaxEntries = 15;
        static constexpr int kMaxClassIndex = 511;

        MSpawnMsg();
        MSpawnMsg(int player, const std::vector<MVehicleClass*>& classes, int skill, SEntity* spawnPoint,
                  const std::vector<int>& equipment, const std::vector<int>& wingCounts, MNetEntity* target);
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        bool IsA(MsgTypeEnum type) const override;
        // What a server accepts from a client: the sender's own slot, a spawn point, buildable
        // classes, lists of one length, wings of at least one.
        bool IsAcceptableFrom(int senderSlot) const;

        int playerIndex = -1;
        std::vector<int> classes;
        int skill = -1;
        uint16_t spawnPoint = 0;
        std::vector<int> equipment;
        std::vector<int> wingCounts;
        bool hasTarget = false;
        uint16_t target = 0;
        unsigned int requestId = 0;
    };

    // The world and the neighbours as the spawn code reaches them.
    struct Services
    {
        MMultiPlayer* (*Session)() = nullptr;
        // The game's multiplayer state; unset: 8 (single player).
        int (*MultiState)() = nullptr;
        // The border rectangle; unset: 20 km square around the origin.
        bool (*Border)(float& minX, float& maxX, float& minZ, float& maxZ) = nullptr;
        void (*BorderCross)(const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& cross,
                            Orn::cVector3& edgeStart, Orn::cVector3& edgeEnd, bool& crossed) = nullptr;
        // The point of the nearest border zone moved `distance` inside it, and a direction.
        bool (*ClosestBorder)(const Orn::cVector3& point, float distance, Orn::cVector3& at,
                              Orn::cVector3& direction) = nullptr;
        // Whether there is ground at the point, and its height.
        bool (*GroundHeight)(const Orn::cVector3& point, float& height) = nullptr;
        // Distance to the class's nearest avoid zone within `range`; 10000 without a layer.
        float (*AvoidDistance)(MVehicleClass* cls, float x, float z, float range) = nullptr;
        // The slot is in use and held by a human; the slot takes part in the battle.
        bool (*SlotHuman)(int slot) = nullptr;
        bool (*SlotTakesPart)(int slot) = nullptr;
        // A new, empty plane squadron (id 0); null when none can be made.
        SGameEntity* (*NewSquadron)() = nullptr;
        void (*JoinFormation)(MNetEntity* member, MNetEntity* leader) = nullptr;
        void (*ReportSpawnedUnit)(int player, MNetEntity* leader, bool counted) = nullptr;
        void (*ReportSpawnUses)(int player, EntityTypes type) = nullptr;
        void (*SupportManagerSpawned)(const std::vector<MNetEntity*>& entities) = nullptr;
        void (*CoordinatorSpawned)(const Orn::tString<char>& tag, const std::vector<MNetEntity*>& entities) = nullptr;
        // The player a live unit counts for; unset: its owner player.
        int (*UnitOwner)(SEntity* unit) = nullptr;
        // The unit a vehicle's resource counts through (a leading plane: its squadron); null to
        // skip it. Unset: the vehicle itself, planes skipped.
        SEntity* (*ResourceUnit)(SEntity* vehicle) = nullptr;
        // In a network game from mode 4 on: the player still has a ship or an airborne squadron.
        bool (*HasActiveUnit)(int player) = nullptr;
        float (*TravelSpeed)(MVehicleClass* cls) = nullptr;
        // A spawn point entity's "Angle" in degrees (default 230).
        float (*SpawnPointAngle)(SEntity* point) = nullptr;
        // Runs the generation of a hidden object by name at its place or at a position and
        // yaw (a yaw of 2 pi or more keeps the stored one); null when none is generated.
        SEntity* (*GenerateHidden)(const char* name, const char* newName, const Orn::cVector3* position,
                                   float yaw) = nullptr;
        // The party and the generator name of a hidden object; false when there is none.
        bool (*HiddenObject)(const char* name, int& party, Orn::tString<char>& generator) = nullptr;
        // One zero-time logic cycle, then the loader's queued start commands.
        void (*ZeroTimeCycle)() = nullptr;
        void (*StartCommands)() = nullptr;
    };
    static Services s_Services;

    static unsigned int nextRequestID;
    // The battle's resource; half of it is each party's.
    static float gameResource;

    SpawnManager();
    ~SpawnManager();
    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

    void Init() {}
    void Move(float dt);
    void MoveSpawnRequests();

    void AddSpawnRequest(const std::vector<SpawnRequestMemberData>& members, unsigned int requestId,
                         const ReferencePosition& reference, float angleMin, float angleMax, float distMin,
                         float distMax, int party, int playerIndex, const Orn::tString<char>& callbackName,
                         const ExcludeRadii& radii, const Orn::tString<char>& spawnId, SpawnCallback callback,
                         void* callbackData);
    void AddSimpleSpawnRequest(int playerIndex, MVehicleClass* cls, SEntity* target, int equipment,
                               bool reloadEnabled, MNetEntity* autoAttackTarget, const Orn::tString<char>& callbackName,
                               SpawnCallback callback, void* callbackData);
    void RemoveSpawnRequest(unsigned int requestId);
    void HandleEntityCreated(MNetEntity* entity);
    // A new request number: the counter (1 after 16000), skipping numbers still queued.
    unsigned int NewRequestId();
    static unsigned int TakeRequestId();

    bool SpawnNewIDIsRequested(const Orn::tString<char>& id) const;
    void SpawnNewIDRemove(const Orn::tString<char>& id);

    float GetPlayerResource(int player) const;
    float GetPlayerResourcePending(int player) const;
    float GetPlayerResourceAvailable(int player) const;
    float GetPartyResourcePending(int party) const;
    float GetPartyResourceAvailable(int party) const;
    void SpawnFromResource(int player, const std::vector<MVehicleClass*>& classes, SEntity* point, int skill,
                           const std::vector<int>& equipment, const std::vector<int>& wingCounts, MNetEntity* target,
                           const Orn::tString<char>& callback);
    void DoSpawnFromResource(MSpawnMsg* msg, const Orn::tString<char>& callback);
    // A spawn message from the network: a client's is checked against its sender's slot
    // first and dropped when it does not pass.
    static void ReceiveSpawnMsg(MSpawnMsg& msg, bool fromClient, int senderSlot);
    static void RegisterMsgs();

    const std::list<SpawnRequest*>& GetRequests() const { return m_Requests; }
    float m_LastAttemptTime = kNeverAttempted;

private:
    std::list<SpawnRequest*> m_Requests;
};

// The mission's spawn manager; null while none exists.
extern SpawnManager* spawnManager;
