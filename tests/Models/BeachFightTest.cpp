// Bullets and blasts against beach-fight soldiers through a recording stand-in for the
// background actors.
#include "BeachFightCollision.h"
#include "SEntity.h"
#include "TvPhysicalScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Soldier : SEntity
{
    Soldier(float x, float z, EntityTypes type = ET_FAKE_SOLDIER)
    {
        mType = type;
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {x, 0, z});
        SetLocal(m);
    }
};

class RecordingWorld : public BeachFightWorld
{
public:
    struct sGroup
    {
        Orn::cVector3 min, max;
        std::vector<BeachFighter> lists[kLists];
    };

    int GetGroupCount() override { return static_cast<int>(groups.size()); }
    void GetGroupBox(int group, Orn::cVector3& min, Orn::cVector3& max) override
    {
        min = groups[static_cast<size_t>(group)].min;
        max = groups[static_cast<size_t>(group)].max;
    }
    std::vector<BeachFighter>& GetList(int group, int list) override
    {
        return groups[static_cast<size_t>(group)].lists[list];
    }
    void OnFighterKilled(BeachFighter& fighter, const Orn::tString<char>& animation) override
    {
        log += std::string(fighter.actor->mName.GetText()) + ":" + animation.GetText() + " ";
    }
    void ForwardDamage(int group, float damage) override
    {
        log += "damage" + std::to_string(group) + "=" + std::to_string(static_cast<int>(damage)) + " ";
    }

    std::vector<sGroup> groups;
    std::string log;
};

class BeachFight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        attacker.animDie = {"die1"};
        attacker.damage = 5;
        defender.animDie = {"fall"};
        defender.defence = true;
        BeachFightCollision::SetWorld(&world);
    }
    void TearDown() override { BeachFightCollision::SetWorld(nullptr); }

    // A group spanning x and z from -100 to 100, or the given box.
    RecordingWorld::sGroup& Group(float offset = 0)
    {
        world.groups.push_back({{offset - 100, -10, -100}, {offset + 100, 10, 100}, {}});
        return world.groups.back();
    }

    void Put(RecordingWorld::sGroup& group, int list, const char* name, float x, float z,
             const BeachFighterClass* fighterClass, EntityTypes type = ET_FAKE_SOLDIER)
    {
        soldiers.push_back(std::make_unique<Soldier>(x, z, type));
        soldiers.back()->mName = name;
        group.lists[list].push_back({soldiers.back().get(), 0, 0.0f, fighterClass});
    }

    void Shoot(Orn::cVector3 start, Orn::cVector3 end)
    {
        MLineHitTest test;
        test.Add(start, end);
        BeachFightCollision::HitLine(test, 100.0f);
    }

    RecordingWorld world;
    BeachFighterClass attacker;
    BeachFighterClass defender;
    std::vector<std::unique_ptr<Soldier>> soldiers;
};

} // namespace

TEST_F(BeachFight, BulletsKillTheFirstSoldierTheyReach)
{
    struct Case {
        const char* what;
        Orn::cVector3 start, end;
        const char* log;
    };
    const Case kCases[] = {
        {"passing 1.9 m away", {1.9f, 0, -50}, {1.9f, 0, 50}, "a:die1 damage0=5 "},
        {"passing 2.1 m away", {2.1f, 0, -50}, {2.1f, 0, 50}, ""},
        {"starting inside", {0.5f, 0, 0}, {0.5f, 0, 50}, "a:die1 damage0=5 "},
        {"ending 0.5 m before", {0, 0, -50}, {0, 0, -2.5f}, ""},
        {"through both: the first listed dies", {0, 0, 50}, {0, 0, -50}, "a:die1 damage0=5 "},
        {"zero length inside", {0.5f, 0, 0}, {0.5f, 0, 0}, "a:die1 damage0=5 "},
        {"zero length outside", {5, 0, 0}, {5, 0, 0}, ""},
        {"outside every group", {500, 0, -50}, {500, 0, 50}, ""},
    };
    for (const Case& c : kCases)
    {
        world.groups.clear();
        world.log.clear();
        soldiers.clear();
        RecordingWorld::sGroup& g = Group();
        Put(g, 1, "a", 0, 0, &attacker);
        Put(g, 2, "b", 0, 20, &attacker);
        Shoot(c.start, c.end);
        EXPECT_EQ(world.log, c.log) << c.what;
    }
}

TEST_F(BeachFight, BlastsKillEverySoldierStrictlyInside)
{
    RecordingWorld::sGroup& near = Group();
    Put(near, 0, "in", 9.9f, 0, &attacker);
    Put(near, 1, "edge", 10, 0, &attacker);
    Put(near, 2, "def", 0, -5, &defender);
    Put(near, 2, "tree", 0, 1, &attacker, ET_DEVICE);  // not a soldier
    RecordingWorld::sGroup& other = Group(105);      // its box is 5 m away
    Put(other, 0, "far", 5, 0, &attacker);           // x = 5, within reach of its group only
    Group(300);
    BeachFightCollision::SphereIntersect({0, 0, 0}, 10.0f, 50.0f);
    EXPECT_EQ(world.log, "in:die1 damage0=5 def:fall far:die1 damage1=5 ");
    EXPECT_EQ(world.groups[0].lists[0][0].state, BeachFighter::kStateDead);
    EXPECT_FLOAT_EQ(world.groups[0].lists[0][0].timer, BeachFighter::kDeadTimer);
    EXPECT_EQ(world.groups[0].lists[1][0].state, 0);
    // The dead are not hit again and forward nothing more.
    world.log.clear();
    BeachFightCollision::SphereIntersect({0, 0, 0}, 10.0f, 50.0f);
    Shoot({9.9f, 0, -50}, {9.9f, 0, 50});
    EXPECT_EQ(world.log, "edge:die1 damage0=5 ");
}

TEST_F(BeachFight, ClassWithoutDeathAnimationsStillDies)
{
    BeachFighterClass silent;
    silent.damage = 2;
    RecordingWorld::sGroup& g = Group();
    Put(g, 0, "s", 0, 0, &silent);
    Shoot({0, 0, -50}, {0, 0, 50});
    EXPECT_EQ(world.log, "s: damage0=2 ");
}

TEST_F(BeachFight, NothingHappensWithoutFightsOrSegments)
{
    MLineHitTest empty;
    RecordingWorld::sGroup& g = Group();
    Put(g, 0, "a", 0, 0, &attacker);
    BeachFightCollision::HitLine(empty, 1.0f);
    BeachFightCollision::SetWorld(nullptr);
    Shoot({0, 0, -50}, {0, 0, 50});
    BeachFightCollision::SphereIntersect({0, 0, 0}, 10.0f, 1.0f);
    EXPECT_EQ(world.log, "");
}
