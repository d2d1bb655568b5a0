#pragma once
// The frame every script function of the game stands in, and the converters between script
// values and game objects.
//
// Rules of the frame:
// - A function body reads its arguments through a TvLuaCall, acts, pushes its results and
//   returns `Done()`. It raises nothing itself: a checked read that fails records
//   "<Name> failed: <why>" and the body returns `Error()`, after which the registration
//   trampoline raises the message (LuaTV_Funcs.h). TvLuaCall owns no resource, so nothing
//   needs a destructor when the error unwinds.
// - Numbers and booleans read as the conversion table says (missing arguments read 0 and
//   false; a numeric text reads as its number; integers pass through a 32-bit float and are
//   truncated toward zero). A number that is not finite after narrowing fails the call: no
//   NaN or infinity reaches a unit.
// - An argument used as an entity, a table or a text fails the call when it is missing or of
//   the wrong kind. An entity table is resolved by its `ID` through the id pools; its `Ptr`
//   must be that very entity, the entity must not be finally killed (one that is dying is
//   still there: scripts read and sink their burning ships), and it must answer IsA for the
//   kind the function needs. A `Ptr` alone is never followed.
// - Engine tables are read with raw gets, and every value is checked for its kind before it
//   is indexed, so a metatable or a forged table cannot run script code inside a function.
#include "EntityTypes.h"

#include <cstdint>
#include <vector>

struct lua_State;
class CmdTarget;
class MCommand;
class MGameUnit;
class MGameUnitMoveOnPathMsg;
class MNetEntity;
class SEntity;
class SGameEntity;

namespace Orn
{
struct cVector3;
class cGuiElement;
} // namespace Orn

class TvLuaCall
{
public:
    // name: the script name, used in error messages (a literal: it is kept, not copied).
    TvLuaCall(lua_State* L, const char* name);

    lua_State* State() const { return m_L; }
    const char* Name() const { return m_Name; }
    // The number of arguments passed.
    int Size() const { return m_Args; }
    // Argument i (from 0) was passed, whatever its value.
    bool Passed(int i) const { return i >= 0 && i < m_Args; }

    // Reads of the conversion table. Float and Int fail the call on a value that is not
    // finite after narrowing; Int clamps finite values outside the int range.
    float Float(int i);
    int Int(int i);
    bool Bool(int i) const;
    // Nil was passed (an argument not passed at all is not nil).
    bool IsNil(int i) const;
    bool IsTable(int i) const;
    bool IsNumber(int i) const;  // a number (a numeric text is not)

    // Checked reads: on a missing or wrong value they record the failure and return
    // null / false / an empty result.
    // A text (a number converts to its text); never null when the call has not failed.
    const char* Text(int i);
    // A text or nil (null for nil); fails on other kinds.
    const char* OptText(int i);
    bool Table(int i);
    // The entity an entity table names, of the kind asked for.
    SGameEntity* Entity(int i, EntityTypes kind = ET_GAMEENTITY);
    MNetEntity* NetEntity(int i);
    // The game unit of an entity; fails when the entity has none.
    MGameUnit* Unit(int i);
    // An entity table whose entity is gone (killed, or its id freed) reads as null without
    // failing; anything else that is not an entity table fails.
    SGameEntity* EntityOrGone(int i, EntityTypes kind = ET_GAMEENTITY);
    // A vector table: finite numbers under "x", "y" and "z".
    bool Vector(int i, Orn::cVector3& out);
    // A command target table: an entity table (it has "ID") or a vector table.
    bool Target(int i, CmdTarget& out);

    // Records a failure of this call (the first one recorded is kept).
    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A failure that a silent entry raises all the same: an argument the call must index is
    // no table.
    void FailRaising(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Failed() const { return m_Failed; }
    // Hands the recorded failure to the trampoline; what the body returns on failure.
    int Error();
    // Fails with "not available" (an owner the call needs is not in the game) and returns Error().
    int NotAvailable();
    // For a body that answers its defaults on bad input: logs a recorded failure as
    // "<Name> failed: ...", drops what was pushed and clears the failure. True when there was one.
    bool LogFailure();

    // Results.
    void PushNil();
    void PushBool(bool b);
    void PushInt(int i);
    void PushFloat(float f);
    void PushString(const char* s);
    // The entity's own table from thisTable (a reference); nil for null or when none is stored.
    void PushEntity(const SGameEntity* entity);
    // A new table {x, y, z}.
    void PushVector(const Orn::cVector3& v);
    // The number of results pushed since the call began.
    int Done() const;

private:
    // The absolute stack index of argument i.
    static int Index(int i) { return i + 1; }

    lua_State* m_L;
    const char* m_Name;
    int m_Args;
    bool m_Failed = false;
    bool m_Raise = false;
    char m_Error[192];
};

// Argument i as an entity of the class T that answers IsA for the kind; else a recorded failure
// naming what was expected.
template <class T>
T* EntityAs(TvLuaCall& c, int i, EntityTypes kind, const char* what)
{
    T* e = dynamic_cast<T*>(c.Entity(i, kind));
    if (e == nullptr && !c.Failed())
        c.Fail("argument %d is no %s", i + 1, what);
    return e;
}

// Converters on a stack index (an Orn::cLua::cVariable gives its own with GetIndex()).
// The entity reads resolve by "ID" as the frame does: null for a value that names no entity
// that is not finally killed.
bool IsGameEntity(lua_State* L, int index);
bool IsNetEntity(lua_State* L, int index);
SGameEntity* MakeGameEntity(lua_State* L, int index);
MNetEntity* MakeNetEntity(lua_State* L, int index);
// The numbers under "x", "y" and "z" (case-sensitive; a missing one reads 0). Zero for a
// value that is not a table.
Orn::cVector3 MakeVector(lua_State* L, int index);
// A table whose pairs are exactly three string keys "x", "y", "z" (any case) with number values.
bool IsVector(lua_State* L, int index);
// Sets x, y and z of the table at the index.
void PushVector(lua_State* L, int index, const Orn::cVector3& v);
// A table with "ID": an entity target (empty when the entity is gone); else a point target.
// Empty for a value that is not a table.
CmdTarget MakeCmdTarget(lua_State* L, int index);
// The move-on-path order of a call whose argument 2 is the path: the follow and start modes
// come from the optional arguments 3 and 4 (1 and 5 when not passed). False, with the call
// failed, when the call had failed or a mode does not fit the message.
bool MakeMoveOnPathMsg(TvLuaCall& c, const SGameEntity* path, MGameUnitMoveOnPathMsg& msg);
// The first live entity of that name (case ignored) in the searched type lists of the game
// scene, in their order; null when none.
SGameEntity* FindEntity(const char* name);
// The types FindEntity searches, in order.
extern const EntityTypes kFindEntityTypes[14];
// Appends the entity of each value of the table, in traversal order: null for a value that
// names no live network entity. False (nothing appended) for a value that is not a table.
bool ExtractUnitTable(std::vector<MNetEntity*>& list, lua_State* L, int index);
// The entity's table from thisTable, pushed (nil when none is stored or the entity is null).
void PushScriptTable(lua_State* L, const SGameEntity* entity);

// GUI elements by dotted path "Layer.Child.Grandchild". The GUI reaches us through this hook
// pair; unset, every path gives null.
struct sTvGuiTree
{
    Orn::cGuiElement* (*Layer)(const char* name) = nullptr;
    // The direct child of that node name, compared ignoring case.
    Orn::cGuiElement* (*Child)(Orn::cGuiElement* parent, const char* name) = nullptr;
};
void SetGuiTree(const sTvGuiTree& tree);
Orn::cGuiElement* MakeGuiElement(const char* path);

// Owners that script functions reach through hooks until their classes exist in the game:
// each hook is set by its owner (or a test); a function whose hook is unset fails with
// "<Name> failed: not available" and changes nothing.
struct sTvLuaUnitServices
{
    // Sets (null: clears) an artillery unit's fire target, forced or chosen automatically.
    void (*SetFireTarget)(MGameUnit* unit, SGameEntity* target, bool forced) = nullptr;
    // Fires a child gun once when it is a depth-charge gun; false for any other child.
    bool (*FireDepthChargeGun)(SEntity* child) = nullptr;
    // The entity that launched a projectile; null for anything that is none.
    SEntity* (*ProjectileOwner)(SEntity* projectile) = nullptr;
    // Forces the ordnance type the planes of a squadron report (0: their own again); false
    // when the entity is no squadron.
    bool (*ForceEquippedOrdnance)(SGameEntity* squadron, int type) = nullptr;
};
sTvLuaUnitServices& TvLuaUnitServices();

// Ship and submarine operations, as the ship classes offer them to scripts (MShipLuaAccess,
// installed by the game at start-up). Unset, every function that needs them fails with
// "not available".
class TvLuaShipAccess
{
public:
    virtual ~TvLuaShipAccess() = default;
    // Maximum speed with the power-up multiplier; the base value is what Set writes.
    virtual float GetMaxSpeed(SGameEntity* ship) = 0;
    virtual void SetMaxSpeed(SGameEntity* ship, float speed) = 0;
    // The navigator's script speed and the simulation time it was ordered at.
    virtual void SetScriptSpeed(SGameEntity* ship, float speed, float time) = 0;
    virtual void EnableEngineSound(SGameEntity* ship, bool on) = 0;
    virtual void DisablePhysics(SGameEntity* ship) = 0;
    // Breaks the hull into its two halves; nothing when the model lacks either.
    virtual void BreakShip(SGameEntity* ship) = 0;
    virtual float Buoyancy(SGameEntity* ship) = 0;
    // The six leak cells in cell order: water amounts, or leak rates.
    virtual void LeakCells(SGameEntity* ship, bool rates, float cells[6]) = 0;
    virtual void Sink(SGameEntity* ship, const Orn::cVector3& point) = 0;
    // Issues the ship's leak message (strength in tens, 0-63; point in the ship's frame).
    virtual void SendLeak(SGameEntity* ship, uint32_t tens, const Orn::cVector3& point) = 0;
    // The class's largest pressure-point draught, at least 0.
    virtual float Draught(SGameEntity* ship) = 0;
    virtual void HullSize(SGameEntity* ship, float& length, float& width) = 0;
    // One scripted shot of the device class at the target; false when the class names no bullet.
    virtual bool FireFake(SGameEntity* shooter, int deviceClass, SGameEntity* target, const Orn::cVector3& from,
                          const Orn::cVector3& to, float speed, bool effect) = 0;
    virtual void SetForceSellableUnits(bool on) = 0;

    virtual float GetAir(SGameEntity* submarine) = 0;
    virtual void SetAir(SGameEntity* submarine, float air) = 0;
    virtual void SetUnlimitedAir(SGameEntity* submarine, bool on) = 0;
    virtual void ForcePeriscope(SGameEntity* submarine, bool on) = 0;
    // A periscope node that is not broken.
    virtual bool HasWorkingPeriscope(SGameEntity* submarine) = 0;
    // Orders a depth level 0-3 (kamikaze classes always take 1).
    virtual void SetDepthLevel(SGameEntity* submarine, int level) = 0;
    // The ordered level, 0 while the submarine needs air, launches a plane or is dead.
    virtual int GetReportedDepthLevel(SGameEntity* submarine) = 0;
    virtual bool IsOnSurface(SGameEntity* submarine) = 0;

    // Navigator parameters and switches.
    // The ship type's "MaxSpeed" (not the current maximum).
    virtual float GetClassMaxSpeed(SGameEntity* ship) = 0;
    virtual void SetAllowMaxDepth(SGameEntity* ship, bool allow) = 0;
    virtual void SetStopShortNearShips(SGameEntity* ship, bool on) = 0;
    // The ship game unit's avoidance switches (sent as unit attributes); turning land
    // avoidance off also drops the hull's avoid-zone collision.
    virtual void SetShipCollisionAvoidance(SGameEntity* ship, bool on) = 0;
    virtual void SetLandCollisionAvoidance(SGameEntity* ship, bool on) = 0;
    virtual void SetTorpedoAvoidance(SGameEntity* ship, bool on) = 0;
    virtual void SetAvoidAllShipCollisions(bool on) = 0;
    // The land-attacker rule of every navigator: keep firing (true) or stop short.
    virtual void SetDontStopFiring(bool on) = 0;
    virtual void EnableNavigator(SGameEntity* ship, bool on) = 0;
    // Fires a child gun once when it is a torpedo tube; false for any other child (a tube
    // that cannot fire answers true all the same).
    virtual bool ForceFireTorpedoTube(SEntity* child) = 0;
    // The firepower summary, recomputed first: the artillery, anti-aircraft, torpedo and
    // depth-charge ratios, then the manoeuvrability.
    virtual void GetFirepower(SGameEntity* ship, float out[5]) = 0;
    // Torpedoes aboard, tubes included (a negative count is none).
    virtual void SetTorpedoStock(SGameEntity* ship, int total) = 0;
};
void SetTvLuaShipAccess(TvLuaShipAccess* access);
TvLuaShipAccess* GetTvLuaShipAccess();

// Squadron operations, as the squadron class offers them to scripts. Unset, the functions that
// need them fail with "not available".
class TvLuaSquadronAccess
{
public:
    virtual ~TvLuaSquadronAccess() = default;
    // The first plane in wing order; null for a squadron without planes.
    virtual SGameEntity* Leader(SGameEntity* squadron) = 0;
    // A plane carries a kamikaze weapon in its bomb bay (reloads counted when asked).
    virtual bool HasKamikaze(SGameEntity* squadron, bool withReloads) = 0;
    // The attack kind the squadron would use against the target; null when none fits.
    virtual const MCommand* SelectAttackCommand(SGameEntity* squadron, SGameEntity* target, bool ordnance,
                                                bool guns) = 0;
    // Raises the attack-run state to the value, never lowering it; this machine only.
    virtual void AdvanceAttackRunState(SGameEntity* squadron, int state) = 0;
    // Issues the attack-run message with its start flag set.
    virtual void StartAttackRun(SGameEntity* squadron) = 0;
};
void SetTvLuaSquadronAccess(TvLuaSquadronAccess* access);
TvLuaSquadronAccess* GetTvLuaSquadronAccess();

// Kinds of game unit (MGameUnit::IsA): squadron units, artillery units (ships, forts, air
// fields, shipyards) and ship units.
constexpr int kTvUnitSquadron = 1;
constexpr int kTvUnitArtillery = 2;
constexpr int kTvUnitShip = 3;

// A GetRotation angle (radians) as script degrees in [0, 360).
float MotionDegrees(float radians);

// Called by the application at shutdown; there is nothing to dump.
void DumpLuaFns();
