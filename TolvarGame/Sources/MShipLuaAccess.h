#pragma once
// The ship classes as the script functions see them: every operation on a ship's own state
// (speeds, sound, hull size and draught, leaks sent as messages, breaking, the command unit's
// avoidance switches) acts on the real ship unit, and the navigator's switches on the ship's
// navigator. What belongs to submarines, guns and the leak manager's water is handed to the
// owners' access (SetOthers) once they
// provide one; until then those operations change nothing and answer the neutral values (no
// buoyancy, dry cells, air 1, depth level 0, on the surface, no periscope, no shot).
// An entity that is no ship unit is left alone.

#include "TvLuaLib.h"

class MShip;

class MShipLuaAccess : public TvLuaShipAccess
{
public:
    // The access the game installs for its scripts.
    static MShipLuaAccess& Instance();
    void SetOthers(TvLuaShipAccess* others) { m_Others = others; }

    float GetMaxSpeed(SGameEntity* ship) override;
    void SetMaxSpeed(SGameEntity* ship, float speed) override;
    void SetScriptSpeed(SGameEntity* ship, float speed, float time) override;
    void EnableEngineSound(SGameEntity* ship, bool on) override;
    void DisablePhysics(SGameEntity* ship) override;
    void BreakShip(SGameEntity* ship) override;
    float Buoyancy(SGameEntity* ship) override;
    void LeakCells(SGameEntity* ship, bool rates, float cells[6]) override;
    void Sink(SGameEntity* ship, const Orn::cVector3& point) override;
    void SendLeak(SGameEntity* ship, uint32_t tens, const Orn::cVector3& point) override;
    float Draught(SGameEntity* ship) override;
    void HullSize(SGameEntity* ship, float& length, float& width) override;
    bool FireFake(SGameEntity* shooter, int deviceClass, SGameEntity* target, const Orn::cVector3& from,
                  const Orn::cVector3& to, float speed, bool effect) override;
    void SetForceSellableUnits(bool on) override;

    float GetAir(SGameEntity* submarine) override;
    void SetAir(SGameEntity* submarine, float air) override;
    void SetUnlimitedAir(SGameEntity* submarine, bool on) override;
    void ForcePeriscope(SGameEntity* submarine, bool on) override;
    bool HasWorkingPeriscope(SGameEntity* submarine) override;
    void SetDepthLevel(SGameEntity* submarine, int level) override;
    int GetReportedDepthLevel(SGameEntity* submarine) override;
    bool IsOnSurface(SGameEntity* submarine) override;

    float GetClassMaxSpeed(SGameEntity* ship) override;
    void SetAllowMaxDepth(SGameEntity* ship, bool allow) override;
    void SetStopShortNearShips(SGameEntity* ship, bool on) override;
    void SetShipCollisionAvoidance(SGameEntity* ship, bool on) override;
    void SetLandCollisionAvoidance(SGameEntity* ship, bool on) override;
    void SetTorpedoAvoidance(SGameEntity* ship, bool on) override;
    void SetAvoidAllShipCollisions(bool on) override;
    void SetDontStopFiring(bool on) override;
    void EnableNavigator(SGameEntity* ship, bool on) override;
    bool ForceFireTorpedoTube(SEntity* child) override;
    void GetFirepower(SGameEntity* ship, float out[5]) override;
    void SetTorpedoStock(SGameEntity* ship, int total) override;

private:
    static MShip* AsShip(SGameEntity* entity);

    TvLuaShipAccess* m_Others = nullptr;
};
