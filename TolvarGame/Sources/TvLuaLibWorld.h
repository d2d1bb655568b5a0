#pragma once
// What the world, dialogue, time and movie-camera script functions share. These functions are
// silent: bad input is logged as "<Name> failed: ..." and answered with the function's
// answer for a missing value (nil, false, 0, no results), never raised; the one exception is
// an argument the function must index that is no table, which raises as the interpreter's own
// indexing would have.
#include "TvLuaLib.h"
#include "cScriptParam.h"

#include "Math/cVector3.h"

class MNetEntMsg;
class MNetEntity;
class SGameEntity;
class cScriptParameters;
struct sMovCamTransition;

// The entity of an entity table, used as given: a value that is no table raises; a table that
// names no live entity (a killed one, a stale or forged "Ptr") fails quietly.
SGameEntity* WorldEntity(TvLuaCall& c, int i);
// An entity argument that is tested: null unless it names a live game entity; never fails.
SGameEntity* TestedEntity(TvLuaCall& c, int i);
// The numbers under "x", "y", "z" (a missing one reads 0): a value that is no table raises; a
// component that is not finite fails quietly.
bool WorldVector(TvLuaCall& c, int i, Orn::cVector3& out);
// The entity's world position, its world matrix brought up to date first.
Orn::cVector3 WorldPosition(SGameEntity& entity);

// The end of a body that asked a service: "not available" when the service did not act, then
// the recorded failure, else the results pushed.
int ServiceResult(TvLuaCall& c, bool done);
// Logs "not available" for a body that then answers its default.
void LogUnavailable(TvLuaCall& c);

// The session's network mode: 0 none, 1 server, 2 client (0 without a game object).
int WorldNetworkMode();
// This machine is the server of a network game.
bool IsServerGame();
// Hands an entity message to the entity's command routing; nothing before a mission is loaded.
void RouteToEntity(MNetEntity& entity, MNetEntMsg& msg, int mode);

// Every argument of the call as a script parameter (tables copied four levels deep).
void CollectParams(lua_State* L, cScriptParameters& out);
// A new array of the parameters from `from` on; null when there are none.
tScriptParamArray* CopyParams(const cScriptParameters& params, int from);
// The text of a parameter that is a string; null for any other kind.
const char* ParamText(const cScriptParameters& params, int i);

// The four transition arguments of a movie-camera mode from position j (counted from 0): the
// jump flag (true unless a boolean false), the travel time (0 unless a number), the callback
// name (empty unless a string) and the parameters after it.
void ReadTransition(TvLuaCall& c, int j, sMovCamTransition& out);

// The day time of hours, minutes and seconds on a 24-hour clock: summed in single precision,
// below 0 brought up and above 24 brought down by whole days (24 itself stays).
float FoldDayTime(int hours, int minutes, int seconds);
// Hours, minutes and seconds of a day time, each truncated in single precision.
struct DayTimeFields
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};
DayTimeFields SplitDayTime(float time);

// The reference point's offset at radius r, horizontal angle h and elevation e (radians) in
// the unit's frame: (-r sin h cos e, r sin e, r cos h cos e).
Orn::cVector3 MovCamPolarOffset(float r, float h, float e);
