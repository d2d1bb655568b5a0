#pragma once
// Helpers of the ordnance tests: a scene that owns what the tests make, a carrier standing in
// for the plane or ship that drops ordnance, and data-only rows read by the real readers.

#include "MBomb.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SEntity.h"
#include "SGameEntity.h"
#include "SScene.h"

#include "LuaAPI/cLua.h"
#include "Math/cVector3.h"

#include <gtest/gtest.h>

#include <string>

namespace OrdnanceTest
{

// A networked vehicle of a chosen kind moving at a set velocity.
struct Carrier : MNetEntity
{
    Carrier(EntityTypes kind, const Orn::cVector3& v)
        : MNetEntity(0)
        , m_Kind(kind)
        , m_Velocity(v)
    {
        mType = kind;
    }
    bool IsA(EntityTypes t) const override { return t == ET_VEHICLE || t == m_Kind || MNetEntity::IsA(t); }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    Orn::cVector3 GetVelocity() const override { return m_Velocity; }
    float GetVelocityMagnitude() const override { return m_Velocity.Length(); }
    EntityTypes m_Kind;
    Orn::cVector3 m_Velocity;
};

// A unit carrying devices: a plane or a ship by its kind, moving at a set velocity.
class OrdnanceUnitKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "OrdnanceUnitKind"; }
};

class OrdnanceUnit : public MVehicle
{
public:
    OrdnanceUnit(MVehicleClass* type, EntityTypes kind, const Orn::cVector3& v)
        : MVehicle(0, type)
        , m_Kind(kind)
        , m_Velocity(v)
    {
        mInitialised = true;
    }
    bool IsA(EntityTypes t) const override { return t == m_Kind || MVehicle::IsA(t); }
    Orn::cVector3 GetVelocity() const override { return m_Velocity; }
    float GetVelocityMagnitude() const override { return m_Velocity.Length(); }
    bool IsReloadEnabled() const override { return m_Reload; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    EntityTypes m_Kind;
    Orn::cVector3 m_Velocity;
    bool m_Reload = true;
};

// Runs a table text in a data-only state and hands out its global "T".
class Row
{
public:
    explicit Row(const std::string& body);
    Orn::cLua::cVariable Get();

private:
    Orn::cLua m_Lua;
};

// A scene set as the game scene, fresh id containers and links, and a network mode the test
// sets; everything made in it dies with it.
class OrdnanceFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static int Mode();

    // A released bomb of the type at a place, flying with a velocity, no carrier.
    MBomb* FreeBomb(MBombClass& type, const Orn::cVector3& pos, const Orn::cVector3& velocity);

    SScene m_Scene;
    static inline int s_Mode = 0;
};

} // namespace OrdnanceTest
