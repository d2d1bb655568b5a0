#pragma once
// A recording stand-in for the ship classes behind the script functions.
#include "SGameEntity.h"
#include "TvLuaLib.h"

#include "Math/cVector3.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace scripttest
{

// Records what the script functions ask of ships; state per entity.
class FakeShips : public TvLuaShipAccess
{
public:
    struct Ship
    {
        float maxSpeed = 0.0f;
        float scriptSpeed = -1.0f;
        float scriptTime = -1.0f;
        float air = 1.0f;
        int level = 0;
        bool periscope = true;
    };
    float GetMaxSpeed(SGameEntity* s) override { return ships[s].maxSpeed * multiplier; }
    void SetMaxSpeed(SGameEntity* s, float v) override { ships[s].maxSpeed = v; }
    void SetScriptSpeed(SGameEntity* s, float v, float t) override
    {
        ships[s].scriptSpeed = v;
        ships[s].scriptTime = t;
    }
    void EnableEngineSound(SGameEntity*, bool) override {}
    void DisablePhysics(SGameEntity*) override {}
    void BreakShip(SGameEntity*) override {}
    float Buoyancy(SGameEntity*) override { return buoyancy; }
    void LeakCells(SGameEntity*, bool rates, float out[6]) override
    {
        for (int i = 0; i < 6; ++i)
            out[i] = rates ? leaks[i] : water[i];
    }
    void Sink(SGameEntity*, const Orn::cVector3& p) override { log.push_back("sink " + Point(p)); }
    void SendLeak(SGameEntity*, uint32_t tens, const Orn::cVector3& p) override
    {
        log.push_back("leak " + std::to_string(tens) + " " + Point(p));
    }
    float Draught(SGameEntity*) override { return -2.0f; }
    void HullSize(SGameEntity*, float& length, float& width) override
    {
        length = 100.0f;
        width = 10.0f;
    }
    bool FireFake(SGameEntity*, int id, SGameEntity*, const Orn::cVector3&, const Orn::cVector3&, float, bool) override
    {
        log.push_back("fire " + std::to_string(id));
        return true;
    }
    void SetForceSellableUnits(bool) override {}
    float GetAir(SGameEntity* s) override { return ships[s].air; }
    void SetAir(SGameEntity* s, float a) override { ships[s].air = a; }
    void SetUnlimitedAir(SGameEntity*, bool) override {}
    void ForcePeriscope(SGameEntity*, bool) override {}
    bool HasWorkingPeriscope(SGameEntity* s) override { return ships[s].periscope; }
    void SetDepthLevel(SGameEntity* s, int level) override { ships[s].level = level; }
    int GetReportedDepthLevel(SGameEntity* s) override { return ships[s].level; }
    bool IsOnSurface(SGameEntity* s) override { return ships[s].level == 0; }
    float GetClassMaxSpeed(SGameEntity*) override { return classMaxSpeed; }
    void SetAllowMaxDepth(SGameEntity* s, bool on) override { Switch(s, "maxdepth", on); }
    void SetStopShortNearShips(SGameEntity* s, bool on) override { Switch(s, "stopshort", on); }
    void SetShipCollisionAvoidance(SGameEntity* s, bool on) override { Switch(s, "shipavoid", on); }
    void SetLandCollisionAvoidance(SGameEntity* s, bool on) override { Switch(s, "landavoid", on); }
    void SetTorpedoAvoidance(SGameEntity* s, bool on) override { Switch(s, "torpedoavoid", on); }
    void SetAvoidAllShipCollisions(bool on) override { Switch(nullptr, "allavoid", on); }
    void SetDontStopFiring(bool on) override { Switch(nullptr, "dontstop", on); }
    void EnableNavigator(SGameEntity* s, bool on) override { Switch(s, "navigator", on); }
    bool ForceFireTorpedoTube(SEntity* child) override
    {
        const std::string name = child->GetName();
        if (name.rfind("tube", 0) != 0)
            return false;
        log.push_back("fire " + name);
        return true;
    }
    void GetFirepower(SGameEntity*, float out[5]) override
    {
        for (int k = 0; k < 5; ++k)
            out[k] = firepower[k];
    }
    void SetTorpedoStock(SGameEntity* s, int total) override
    {
        log.push_back("stock " + std::to_string(total) + " " + s->GetName());
    }
    void Switch(SGameEntity* s, const char* what, bool on)
    {
        log.push_back(std::string(what) + (on ? " on" : " off") + (s != nullptr ? " " + std::string(s->GetName()) : ""));
    }

    static std::string Point(const Orn::cVector3& p)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%g,%g,%g", p.x, p.y, p.z);
        return text;
    }
    std::map<SGameEntity*, Ship> ships;
    float multiplier = 1.0f;
    float classMaxSpeed = 12.0f;
    float buoyancy = 15000.0f;
    float water[6] = {0, 0, 0, 0, 0, 0};
    float leaks[6] = {0, 0, 0, 0, 0, 0};
    float firepower[5] = {0, 0, 0, 0, 0};
    std::vector<std::string> log;
};

} // namespace scripttest
