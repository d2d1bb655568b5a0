// Formations read and shaped by scripts, hull numbers, invincibility and the inferior failure.
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "../Mission/MissionTestSupport.h"

#include "MFormation.h"
#include "ShipGlobals.h"
#include "TvFragile.h"

#include <string>

namespace
{

class NumberedHull : public TvFragile
{
public:
    NumberedHull() : TvFragile(0) { mName = "hull"; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

class UnitFlagFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override { StartHost(nullptr); }
    scripttest::OrderedUnit* Unit(const char* name) { return Place(new scripttest::OrderedUnit(ET_NETENTITY, 0, name)); }
};

} // namespace

TEST_F(UnitFlagFunctionsTest, FormationMembershipAndShape)
{
    auto* lead = Unit("lead");
    auto* a = Unit("a");
    auto* b = Unit("b");
    auto* c = Unit("c");
    auto* loner = Unit("loner");
    MFormation* formation = MFormation::CreateFormation(lead);
    for (auto* u : {a, b, c})
        formation->AddUnit(u);
    ASSERT_EQ(formation->mCount, 4);
    struct Case { std::string call; std::string expected; };
    const Case cases[] = {
        {"GetFormationShape(" + Key(loner) + ")", "-1"},     {"GetFormationShape(" + Key(a) + ")", "0"},
        {"IsInFormation(" + Key(a) + ")", "true"},            {"IsInFormation(" + Key(loner) + ")", "false"},
        {"IsFormationLeader(" + Key(lead) + ")", "true"},     {"IsFormationLeader(" + Key(a) + ")", "false"},
        {"IsFormationFollower(" + Key(a) + ")", "true"},      {"IsFormationFollower(" + Key(lead) + ")", "false"},
        {"GetFormationLeader(" + Key(b) + ") == " + Key(lead), "true"},
        {"GetFormationLeader(" + Key(loner) + ")", "nil"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Eval(k.call), k.expected) << k.call;

    // Shape 2 puts the followers along z at 1.5, -1.5 and 3 spacings; the leader stays at 0.
    const float savedSpacing = ShipGlobals::Instance().FormationShipDist;
    ShipGlobals::Instance().FormationShipDist = 100.0f;
    ASSERT_EQ(Run("SetFormationShape(" + Key(a) + ", 2)"), "");
    ShipGlobals::Instance().FormationShipDist = savedSpacing;
    const float d = 100.0f;
    EXPECT_FLOAT_EQ(formation->mUnits[1].mZ[0], 1.5f * d);
    EXPECT_EQ(formation->mUnits[0].mX[0], 0.0f);
    EXPECT_EQ(formation->mUnits[0].mZ[0], 0.0f);
    EXPECT_FLOAT_EQ(formation->mUnits[2].mZ[0], -1.5f * d);
    EXPECT_FLOAT_EQ(formation->mUnits[3].mZ[0], 3.0f * d);
    EXPECT_EQ(formation->mUnits[3].mX[0], 0.0f);
    EXPECT_EQ(Eval("GetFormationShape(" + Key(a) + ")"), "0") << "the shape value itself never changes";
    EXPECT_NE(Run("SetFormationShape(" + Key(a) + ", 4)"), "");
    ASSERT_EQ(Run("SetFormationShape(" + Key(loner) + ", 1) LeaveFormation(" + Key(loner) + ") DisbandFormation(" +
                  Key(loner) + ")"),
              "");
    for (auto* u : {c, b, a, lead})
        formation->RemoveUnit(u, false);
    EXPECT_EQ(lead->mFormation, nullptr);
}

TEST_F(UnitFlagFunctionsTest, InvincibilityHullNumbersAndInferiorFailure)
{
    auto* unit = Make(ET_DESTROYER, ET_SHIP, "ship");
    struct Case { const char* value; const char* expected; };
    const Case cases[] = {{"true", "true"}, {"0.5", "true"}, {"false", "false"}, {"0", "false"}, {"'abc'", "false"},
                          {"'0.25'", "true"}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(Run("SetInvincible(" + Key(unit) + ", " + c.value + ")"), "") << c.value;
        EXPECT_EQ(Eval("IsInvincible(" + Key(unit) + ")"), c.expected) << c.value;
    }
    auto* hull = Place(new NumberedHull());
    ASSERT_EQ(Run("SetNumbering(" + Key(hull) + ", 7)"), "");
    EXPECT_EQ(hull->m_Numbering, 7);
    EXPECT_EQ(Run("SetNumbering(" + Key(unit) + ", 7)"), "SetNumbering failed: argument 1 is not of the kind FRAGILE");

    auto* vehicle = Place(new missiontest::TestVehicle());
    vehicle->m_InferiorFailure = 1;
    EXPECT_EQ(Eval("InferiorIsDisabled(" + Key(vehicle) + ")"), "true");
    vehicle->m_InferiorFailure = 0;
    EXPECT_EQ(Eval("InferiorIsDisabled(" + Key(vehicle) + ")"), "false");
    EXPECT_NE(Run("GetPlaneSurelyLanded(" + Key(unit) + ")"), "");
    EXPECT_EQ(Run("FillPathPoints(" + Key(unit) + ")"), "FillPathPoints failed: argument 1 is no path");
}
