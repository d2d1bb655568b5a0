#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using scripttest::NamedEntity;
using scripttest::OrderedUnit;

// An entity with a velocity of its own choosing; its speed is the velocity's length unless set.
class MovingEntity : public NamedEntity
{
public:
    MovingEntity(EntityTypes type, EntityTypes base, const char* name)
        : NamedEntity(type, base, name, false)
    {
    }
    Orn::cVector3 GetVelocity() const override { return velocity; }
    float GetVelocityMagnitude() const override { return speed >= 0.0f ? speed : velocity.Length(); }
    Orn::cVector3 velocity{0.0f, 0.0f, 0.0f};
    float speed = -1.0f;
};

// A networked unit that records the headings its relocate messages bring.
class TurnedUnit : public OrderedUnit
{
public:
    using OrderedUnit::OrderedUnit;
    void Rerotate(float angle) override { headings.push_back(angle); }
    std::vector<float> headings;
};

// A matrix whose z axis is the forward direction, y the world up made perpendicular to it.
Orn::cMatrix4x4 Facing(const Orn::cVector3& forward, const Orn::cVector3& position, float scale = 1.0f)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    const Orn::cVector3 z = forward / forward.Length();
    Orn::cVector3 y = Orn::cVector3{0.0f, 1.0f, 0.0f} - z * z.y;
    y = y / y.Length();
    const Orn::cVector3 x{y.y * z.z - y.z * z.y, y.z * z.x - y.x * z.z, y.x * z.y - y.y * z.x};
    m.SetRow(0, x);
    m.SetRow(1, y);
    m.SetRow(2, z * scale);
    m.SetRow(3, position);
    return m;
}

class MotionFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        MNetEntity::ResetStatics();
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        StartHost(nullptr);
        unit = Place("Unit", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
        other = Place("Other", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 200.0f});
    }
    void TearDown() override
    {
        ScriptFixture::TearDown();
        game.reset();
        MNetEntity::ResetStatics();
    }
    MovingEntity* Place(const char* name, const Orn::cVector3& forward, const Orn::cVector3& at, float scale = 1.0f)
    {
        auto* e = new MovingEntity(ET_DESTROYER, ET_SHIP, name);
        e->SetHierarchy(nullptr, &scene, Facing(forward, at, scale));
        SEntity::InitEntity(e, false);
        return e;
    }
    // A vector result of a call, as "x,y,z" with three decimals.
    std::string Vec(const std::string& call)
    {
        return Eval("(function() local v = " + call +
                    " return string.format('%.3f,%.3f,%.3f', v.x, v.y, v.z) end)()");
    }
    std::unique_ptr<GGame> game;
    MovingEntity* unit = nullptr;
    MovingEntity* other = nullptr;
};

TEST_F(MotionFunctionsTest, PositionDirectionAndRotationReadTheWorldMatrix)
{
    MovingEntity* west = Place("West", {-1.0f, 0.0f, 0.0f}, {10.0f, 2.0f, -5.0f});
    MovingEntity* scaled = Place("Scaled", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 3.0f);
    MovingEntity* diving = Place("Diving", {0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    const std::string w = Key(west);
    struct Case { std::string call; std::string expected; };
    const Case kCases[] = {
        {"GetPosition(" + w + ")", "10.000,2.000,-5.000"},
        {"GetDirection(" + w + ")", "-1.000,0.000,0.000"},
        {"GetDirection(" + Key(scaled) + ")", "0.000,0.000,3.000"},
        {"RelativePosition(" + w + ", {x=0, y=0, z=0})", "10.000,2.000,-5.000"},
        // Forward 4 and right 1 of a unit facing west: west 4, and south (its right) 1.
        {"RelativePosition(" + w + ", {x=1, y=0, z=4})", "6.000,2.000,-4.000"},
        {"RelativePosition(" + w + ", {x=0, y=3, z=0})", "10.000,5.000,-5.000"},
        // Level and facing the world z axis: every angle 0, not 360.
        {"GetRotation(" + Key(unit) + ")", "0.000,0.000,0.000"},
        {"GetRotation(" + w + ")", "0.000,270.000,0.000"},
        // Nose down 45 degrees.
        {"GetRotation(" + Key(diving) + ")", "45.000,0.000,0.000"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Vec(c.call), c.expected) << c.call;
}

TEST_F(MotionFunctionsTest, ClosingSpeedAndArrivalTime)
{
    MovingEntity* east = Place("East", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    struct Case
    {
        MovingEntity* reference;
        Orn::cVector3 referenceVelocity;
        float referenceSpeed;  // below 0: the velocity's length
        Orn::cVector3 otherVelocity;
        const char* speed;
        const char* eta;
    };
    const Case kCases[] = {
        {unit, {0, 0, 0}, -1.0f, {0, 0, 0}, "0.000", "nil"},
        {unit, {0, 0, 10}, -1.0f, {0, 0, 0}, "10.000", "20.000"},
        // The reference's speed counts whatever way it moves.
        {unit, {0, 0, -10}, -1.0f, {0, 0, 0}, "10.000", "20.000"},
        // The other moving backward in the reference's frame closes at a negative speed.
        {unit, {0, 0, 0}, -1.0f, {0, 0, -5}, "-5.000", "nil"},
        {unit, {0, 0, 0}, -1.0f, {0, 0, 4}, "4.000", "50.000"},
        // Along the reference's own forward axis, not the world's.
        {east, {0, 0, 0}, -1.0f, {3, 0, 7}, "3.000", "66.667"},
        // Too slow to count as closing.
        {unit, {0, 0, 0}, 0.0005f, {0, 0, 0}, "0.001", "nil"},
    };
    for (const Case& c : kCases)
    {
        c.reference->velocity = c.referenceVelocity;
        c.reference->speed = c.referenceSpeed;
        other->velocity = c.otherVelocity;
        const std::string args = "(" + Key(c.reference) + ", " + Key(other) + ")";
        EXPECT_EQ(Eval("string.format('%.3f', GetRelativeSpeed" + args + ")"), c.speed) << c.reference->GetName();
        EXPECT_EQ(Eval("(function() local t = GetETA" + args +
                       " return t and string.format('%.3f', t) or 'nil' end)()"),
                  c.eta)
            << c.reference->GetName() << " " << c.speed;
        c.reference->velocity = {0, 0, 0};
        c.reference->speed = -1.0f;
    }
}

TEST_F(MotionFunctionsTest, TurningFacesTheTargetAndKeepsThePlace)
{
    MovingEntity* beacon = Place("Beacon", {0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 0.0f});
    const std::string u = Key(unit);
    struct Case { std::string call; std::string direction; };
    const Case kCases[] = {
        // Ahead and higher: level without the pitch flag, pitched up with it, level again with
        // a fourth argument.
        {"EntityTurnToPosition(" + u + ", {x=0, y=10, z=10})", "0.000,0.000,1.000"},
        {"EntityTurnToPosition(" + u + ", {x=0, y=10, z=10}, true)", "0.000,0.707,0.707"},
        {"EntityTurnToPosition(" + u + ", {x=0, y=10, z=10}, true, 1)", "0.000,0.000,1.000"},
        {"EntityTurnToPosition(" + u + ", {x=-5, y=0, z=0})", "-1.000,0.000,0.000"},
        // Straight above with pitch off has no direction: the unit keeps the last one.
        {"EntityTurnToPosition(" + u + ", {x=0, y=50, z=0})", "-1.000,0.000,0.000"},
        {"EntityTurnToEntity(" + u + ", " + Key(beacon) + ")", "1.000,0.000,0.000"},
        {"EntityTurnToEntity(" + u + ", " + u + ")", "1.000,0.000,0.000"},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(Vec("GetDirection(" + u + ")"), c.direction) << c.call;
        EXPECT_EQ(Vec("GetPosition(" + u + ")"), "0.000,0.000,0.000") << c.call;
        // The axes stay an orthonormal frame.
        const Orn::cMatrix4x4& m = unit->ValidateWorld();
        EXPECT_NEAR(m.GetRow(0).Dot(m.GetRow(2)), 0.0f, 1e-5f) << c.call;
        EXPECT_NEAR(m.GetRow(1).Length(), 1.0f, 1e-5f) << c.call;
    }
}

TEST_F(MotionFunctionsTest, InANetworkGameANetworkedUnitTurnsByARelocateMessage)
{
    auto* ship = new TurnedUnit(ET_DESTROYER, kTvUnitShip, "Networked");
    ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    SEntity::InitEntity(ship, false);
    game->m_MultiPlayer.InitSkirmish();
    ASSERT_NE(game->m_MultiPlayer.GetNetworkMode(), MMultiPlayer::NETWORK_NONE);

    ASSERT_EQ(Run("EntityTurnToPosition(" + Key(ship) + ", {x=10, y=5, z=0}, true)"), "");
    ASSERT_EQ(Run("EntityTurnToPosition(" + Key(unit) + ", {x=10, y=0, z=0})"), "");
    game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
    // Toward +x is a heading of 90 degrees, sent negated; pitch is not carried.
    ASSERT_EQ(ship->headings.size(), 1u);
    EXPECT_NEAR(ship->headings[0], -1.5707964f, 1e-5f);
    EXPECT_EQ(Vec("GetDirection(" + Key(ship) + ")"), "0.000,0.000,1.000");
    // An entity that is not networked turns at once all the same.
    EXPECT_EQ(Vec("GetDirection(" + Key(unit) + ")"), "1.000,0.000,0.000");
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_NONE);
}

TEST_F(MotionFunctionsTest, BadArgumentsFailTheCallAndChangeNothing)
{
    MovingEntity* dead = Place("Dead", {0.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 0.0f});
    const std::string gone = Key(dead);
    Run("gone = " + gone);
    dead->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    const std::string u = Key(unit);
    const char* const kFunctions[] = {"GetPosition", "GetDirection", "GetRotation", "RelativePosition",
                                      "GetRelativeSpeed", "GetETA", "EntityTurnToEntity",
                                      "EntityTurnToPosition"};
    const std::string kBadFirst[] = {"", "nil", "5", "'x'", "{}", "{ID=123456}", "gone",
                                     "{ID=" + u + ".ID, Ptr=" + Key(other) + ".Ptr}"};
    for (const char* f : kFunctions)
        for (const std::string& bad : kBadFirst)
        {
            // No arguments at all, or a bad first one before a good second.
            const std::string call = std::string(f) + "(" + (bad.empty() ? "" : bad + ", " + Key(other)) + ")";
            EXPECT_EQ(Run(call).find(std::string(f) + " failed:"), 0u) << call;
        }
    const std::string kBadSecond[] = {
        "GetRelativeSpeed(" + u + ")", "GetETA(" + u + ", gone)", "EntityTurnToEntity(" + u + ", {x=1, y=0, z=1})",
        "EntityTurnToPosition(" + u + ", {x=0/0, y=0, z=1})", "EntityTurnToPosition(" + u + ", 'x')",
        "RelativePosition(" + u + ")", "RelativePosition(" + u + ", {x=1, y=1/0, z=0})",
    };
    for (const std::string& call : kBadSecond)
        EXPECT_EQ(Run(call).find(call.substr(0, call.find('(')) + " failed:"), 0u) << call;
    EXPECT_EQ(Vec("GetDirection(" + u + ")"), "0.000,0.000,1.000");
    // A squadron's planes are not reachable yet.
    NamedEntity* wing = Make(ET_PLANESQUADRON, ET_PLANESQUADRON, "Wing");
    EXPECT_EQ(Run("EntityTurnToPosition(" + Key(wing) + ", {x=1, y=0, z=0})"),
              "EntityTurnToPosition failed: not available");
}

} // namespace
