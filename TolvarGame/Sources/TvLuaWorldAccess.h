#pragma once
// What the world, dialogue, time and movie-camera script functions ask of services that are
// not in the game yet: the dialogue and mission-info managers, the day-time manager, recon,
// the unit selector, the checkpoint store, squadrons, convoys and formations, clouds, air
// bases, the warning manager and the two cinematic cameras with their panels. Each owner (or a
// test) installs one object; every operation of the base answers false, "not available", and
// the script function then logs that and changes nothing.
#include "cScriptParam.h"

#include <string>
#include <vector>

class MovCamInterpolator;
class SEntity;
class SGameEntity;
class cScriptParameters;
struct lua_State;

namespace Orn
{
struct cVector3;
}

// The transition arguments of a movie-camera mode: jump at once or travel in a time, and the
// script function called on arrival (or, for the secondary target, when turned) with its
// parameters; an empty name leaves the pending callback as it was.
struct sMovCamTransition
{
    bool jump = true;
    float time = 0.0f;
    std::string callback;
    // Owned by the camera once handed over; null when the call brought none.
    tScriptParamArray* params = nullptr;
};

class TvLuaWorldAccess
{
public:
    virtual ~TvLuaWorldAccess() = default;

    // Dialogues. The table is the definition at the stack index of the state.
    virtual bool StartDialog(const char* name, lua_State* L, int table) { (void)name, (void)L, (void)table; return false; }
    // A client starts the server's dialogue from the messages of its sequence alone.
    virtual bool StartClientDialog(const std::string& name, const std::vector<std::string>& messages)
    {
        (void)name, (void)messages;
        return false;
    }
    virtual bool BreakDialog(const char* name) { (void)name; return false; }
    virtual bool KillDialog(const char* name) { (void)name; return false; }
    virtual bool GetActDialogIDs(std::vector<std::string>& names) { (void)names; return false; }

    // Narrative titles; the manager owns the parameters handed to it (null for none).
    enum eTitleMode
    {
        TITLE_ENQUEUE,
        TITLE_URGENT,
        TITLE_OVERRIDE,
    };
    virtual bool TitleQueueSize(int& size) { (void)size; return false; }
    virtual bool TitleAdd(eTitleMode mode, const char* title, const char* callback, tScriptParamArray* params)
    {
        (void)mode, (void)title, (void)callback;
        delete params;
        return false;
    }
    virtual bool TitleParty(int party, const char* title) { (void)party, (void)title; return false; }
    virtual bool TitlePlayer(int slot, const char* title) { (void)slot, (void)title; return false; }
    virtual bool TitleClear() { return false; }

    // The countdown of the mission-info manager and the counters panel's timer frame.
    virtual bool SetCountdown(const char* title, float value, float duration, const char* callback,
                              tScriptParamArray* params)
    {
        (void)title, (void)value, (void)duration, (void)callback;
        delete params;
        return false;
    }
    // Cancels; the time left (at least 0) through left.
    virtual bool CancelCountdown(float& left) { (void)left; return false; }
    virtual bool CountdownTimeLeft(float& left) { (void)left; return false; }
    // A client told of the server's cancellation hides the timer frame and nothing else.
    virtual bool HideCountdownFrame() { return false; }

    // Day time (hours of a 24-hour clock, 0 to 24), weather and the simplified recon multipliers.
    virtual bool SetDayTime(float hours) { (void)hours; return false; }
    virtual bool GetDayTime(float& hours) { (void)hours; return false; }
    virtual bool SetWeather(const char* name) { (void)name; return false; }
    virtual bool SetReconMultiplier(bool sonar, float value) { (void)sonar, (void)value; return false; }
    virtual bool GetReconMultiplier(bool sonar, float& value) { (void)sonar, (void)value; return false; }
    // The warning manager's skip-movie callback (empty disarms it).
    virtual bool SetSkipMovie(const char* callback) { (void)callback; return false; }

    // Recon and the unit selector.
    virtual bool SetForcedReconLevel(SGameEntity* unit, int level, int party) { (void)unit, (void)level, (void)party; return false; }
    virtual bool ClearForcedReconLevel(SGameEntity* unit, int party) { (void)unit, (void)party; return false; }
    virtual bool ForceRecon() { return false; }
    // Null unit: the selector's highlighted entry.
    virtual bool SelectUnit(SGameEntity* unit) { (void)unit; return false; }
    virtual bool IsUnitSelectable(SGameEntity* unit, bool& selectable) { (void)unit, (void)selectable; return false; }
    virtual bool IsLimboGuiActive(bool& active) { (void)active; return false; }

    // The id of the "Effects" entry of that name; false when no entry has it.
    virtual bool FindEffect(const char* name, int& id) { (void)name, (void)id; return false; }

    // Units of other subsystems.
    // A squadron's planes (last first) or a convoy's members killed with the reason; false for
    // any other entity.
    virtual bool KillGroup(SGameEntity* group, int reason) { (void)group, (void)reason; return false; }
    // A plane starts its spin; false for an entity that is no plane.
    virtual bool StartSpin(SGameEntity* plane) { (void)plane; return false; }
    // The formation of the unit takes the shape (1-3); false when it has none.
    virtual bool SetFormationShape(SGameEntity* unit, int shape) { (void)unit, (void)shape; return false; }
    // The other members of the formation the unit leads, in member order; false when it leads none.
    virtual bool FormationFollowers(SGameEntity* leader, std::vector<SGameEntity*>& followers)
    {
        (void)leader, (void)followers;
        return false;
    }
    // The matrix interpolator of the game scene.
    virtual bool AddMatrixInterpolator(SGameEntity* entity, const Orn::cVector3& offset, const Orn::cVector3& angles,
                                       float duration, float start)
    {
        (void)entity, (void)offset, (void)angles, (void)duration, (void)start;
        return false;
    }
    // The owner of a command building (the scripted flag set); false for any other entity.
    virtual bool SetCommandBuildingOwner(SGameEntity* building, int owner) { (void)building, (void)owner; return false; }
    // The cloud instance of a fake cloud.
    virtual bool SetCloudVisibility(SEntity* cloud, float visibility) { (void)cloud, (void)visibility; return false; }
    // The orders of the air base of a carrier or an air field; false when it has none.
    virtual bool GetAirbaseOrders(SGameEntity* base, bool& a, bool& b, int& order) { (void)base, (void)a, (void)b, (void)order; return false; }
    virtual bool SetAirbaseOrders(SGameEntity* base, bool a, bool b, int order) { (void)base, (void)a, (void)b, (void)order; return false; }

    // A ship's repair controls: the body-repair switch (routed to every machine), the
    // failure-repair switch, the priority (routed) and the body-repair effectivity.
    enum eRepairControl
    {
        REPAIR_BODY,
        REPAIR_FAILURES,
        REPAIR_PRIORITY,
        REPAIR_EFFECTIVITY,
    };
    virtual bool ShipRepairControl(SGameEntity* ship, eRepairControl what, float value)
    {
        (void)ship, (void)what, (void)value;
        return false;
    }

    // The checkpoint store: the stored checkpoint of the current mission pushed as a new table
    // (nil when none); the table at the stack index saved.
    virtual bool LoadCheckpoint(lua_State* L) { (void)L; return false; }
    virtual bool SaveCheckpoint(lua_State* L, int table) { (void)L, (void)table; return false; }

    // The older movie camera, through its panel's usable camera (which activates the panel).
    virtual bool MovCamHandTargeted(SGameEntity* target, bool follow, bool second) { (void)target, (void)follow, (void)second; return false; }
    virtual bool MovCamHandDeck(SGameEntity* target, int deck) { (void)target, (void)deck; return false; }
    // The index of a named movie-camera position of the unit's class; -1 when none.
    virtual int MovCamDeckIndex(SGameEntity* target, const char* name) { (void)target, (void)name; return -1; }
    virtual bool MovCamHandOverview(SGameEntity* target, sMovCamTransition& t) { (void)target; delete t.params; return false; }
    virtual bool MovCamRefPos(SGameEntity* target, const Orn::cVector3& offset, sMovCamTransition& t)
    {
        (void)target, (void)offset;
        delete t.params;
        return false;
    }
    virtual bool MovCamRefPosRadius(SGameEntity* target, float radius, sMovCamTransition& t)
    {
        (void)target, (void)radius;
        delete t.params;
        return false;
    }
    // A walk over the path's points first..last (indexes into the path, either order).
    virtual bool MovCamPathWalk(SGameEntity* path, int first, int last, float reserved, sMovCamTransition& t)
    {
        (void)path, (void)first, (void)last, (void)reserved;
        delete t.params;
        return false;
    }
    // Number of points of a path entity; false when the entity is no path.
    virtual bool PathPointCount(SGameEntity* path, int& count) { (void)path, (void)count; return false; }
    // A walk through the point table at the stack index; the last point's world position out.
    virtual bool MovCamPathWalkTable(lua_State* L, int table, float reserved, sMovCamTransition& t,
                                     Orn::cVector3& last)
    {
        (void)L, (void)table, (void)reserved, (void)last;
        delete t.params;
        return false;
    }
    // A client's walk from where its camera is to one world position (the server's walk).
    virtual bool MovCamWalkTo(const Orn::cVector3& position, float reserved, sMovCamTransition& t)
    {
        (void)position, (void)reserved;
        delete t.params;
        return false;
    }
    virtual bool MovCamZelkor(SGameEntity* first, SGameEntity* second, float distance, float height, sMovCamTransition& t)
    {
        (void)first, (void)second, (void)distance, (void)height;
        delete t.params;
        return false;
    }
    virtual bool MovCamDorviWeak(SGameEntity* first, const Orn::cVector3& a, SGameEntity* second,
                                 const Orn::cVector3& b, sMovCamTransition& t)
    {
        (void)first, (void)a, (void)second, (void)b;
        delete t.params;
        return false;
    }
    virtual bool MovCamDorvi(SGameEntity* first, const Orn::cVector3& a, SGameEntity* second, const Orn::cVector3& b)
    {
        (void)first, (void)a, (void)second, (void)b;
        return false;
    }
    virtual bool MovCamSecondaryTarget(SGameEntity* target, sMovCamTransition& t) { (void)target; delete t.params; return false; }
    virtual bool MovCamSetZoom(float zoom) { (void)zoom; return false; }
    // The camera owns the interpolator from here on (it is deleted when not taken).
    virtual bool MovCamAddInterpolator(MovCamInterpolator* interpolator);
    virtual bool MovCamPickSnittDeck(const char* group, SGameEntity* target, SGameEntity* second)
    {
        (void)group, (void)target, (void)second;
        return false;
    }
    // The movie camera panel's tuning values; a reset restores the value's default.
    enum eMovCamTuning
    {
        TUNE_SPEED_LIMITS,
        TUNE_ACCEL_TIME,
        TUNE_DEVIATION,
        TUNE_OVERVIEW_HEIGHT,
    };
    virtual bool MovCamTune(eMovCamTuning value, float a, float b) { (void)value, (void)a, (void)b; return false; }
    virtual bool MovCamResetTuning(eMovCamTuning value) { (void)value; return false; }

    // The newer movie camera: positions from a table at the stack index, and its field of view.
    virtual bool MovCamNewAddPositions(lua_State* L, int table) { (void)L, (void)table; return false; }
    virtual bool MovCamNewSetFOV(float radians) { (void)radians; return false; }
};

void SetTvLuaWorldAccess(TvLuaWorldAccess* access);
// Never null: a base object that answers "not available" stands in while nothing is installed.
TvLuaWorldAccess& GetTvLuaWorldAccess();
