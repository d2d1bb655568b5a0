#include "MDamageDebug.h"

#include "InnerComm.h"
#include "SScene.h"
#include "TvFragile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class Fragile : public TvFragile
{
public:
    explicit Fragile(const char* name) : TvFragile(0) { mName = name; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

std::vector<std::string> g_Lines;

class DamageDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Lines.clear();
        DamageDebug::s_Output.print = [](float x, float y, const char* text) {
            g_Lines.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + " " + text);
        };
        DamageDebug::s_Output.waterRatio = [](TvFragile&) { return 0.25f; };
        ship = new Fragile("ship");
        ship->mType = ET_SHIP;
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        for (const char* name : {"gun", "crane"})
            (new Fragile(name))->SetHierarchy(ship, &scene, Orn::cMatrix4x4::Identity());
        auto* plain = new SGameEntity(false, 0);
        plain->SetHierarchy(ship, &scene, Orn::cMatrix4x4::Identity());
    }
    void TearDown() override
    {
        DamageDebug::ResetInstance();
        delete ship;
        DamageDebug::s_Output = DamageDebug::Output();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
    }
    SScene scene;
    Fragile* ship = nullptr;
};

TEST_F(DamageDebugTest, PrintsTheTreeWithFloodingOfShips)
{
    DamageDebug& d = DamageDebug::Instance();
    d.SetTarget(ship);
    d.Render();
    EXPECT_TRUE(g_Lines.empty());  // not shown yet
    d.m_Shown = true;
    d.Render();
    const std::vector<std::string> expected = {
        "540,52 ship", "550,65 flooded: 0.250", "560,80 gun", "560,95 crane",
    };
    EXPECT_EQ(g_Lines, expected);
}

TEST_F(DamageDebugTest, KilledTargetIsForgottenAndOldTargetsNoLongerMatter)
{
    DamageDebug& d = DamageDebug::Instance();
    d.m_Shown = true;
    auto* other = new Fragile("other");
    other->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    d.SetTarget(ship);
    d.SetTarget(other);
    InnerComm::EntityKilled(ship);
    EXPECT_EQ(d.GetTarget(), other);
    InnerComm::EntityKilled(other);
    EXPECT_EQ(d.GetTarget(), nullptr);
    d.Render();
    EXPECT_TRUE(g_Lines.empty());
    // A target that is not damageable prints nothing.
    auto* plain = new SGameEntity(false, 0);
    plain->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    d.SetTarget(plain);
    d.Render();
    EXPECT_TRUE(g_Lines.empty());
    d.SetTarget(nullptr);
    delete plain;
    delete other;
}

} // namespace
