// The weapon, HUD, interface, map, camera and special-case functions given bad input, with and without their
// owners: each answers or raises its named failure, and never crashes, hangs or leaves values
// on the stack.
#include "BattleScriptFixture.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "TvLuaInterfaceAccess.h"

#include "Math/cMatrix4x4.h"

#include <string>
#include <vector>

namespace
{

// Owners that answer everything, with a degenerate camera.
class AnsweringInterface : public TvLuaInterfaceAccess
{
public:
    bool IsGuiVisible(Orn::cGuiElement*, bool& visible) override { return visible = true; }
    bool GetMapCursor(float&, float&) override { return true; }
    bool ForceMapCursor(const Orn::cVector3*) override { return true; }
    bool GetMapZoom(int&) override { return true; }
    bool SetTerrainPartVisibility(const char*, bool) override { return true; }
    bool ForceArrows(SGameEntity*, bool) override { return true; }
    bool SetMapUnitHighlight(SGameEntity*, bool) override { return true; }
    bool MapSceneNodes(std::vector<Orn::c3dNode*>&) override { return true; }
    bool GunControlState(int& state) override
    {
        state = 99;
        return true;
    }
    bool LastShotTime(MGameUnit*, int, float& time) override
    {
        time = -1e10f;
        return true;
    }
    bool GameCamera(Orn::cMatrix4x4& world, float& fov) override
    {
        world = Orn::cMatrix4x4::Identity();
        world.SetRow(2, Orn::cVector3{0, 0, 0});
        fov = 0.0f;
        return true;
    }
    bool BaseFov(float& fov) override { return (fov = 0.7f) > 0.0f; }
    bool MovieCameraSetPosRot(const Orn::cVector3&, const Orn::cVector3&) override { return true; }
    bool MovieCameraSetZoom(float) override { return true; }
    bool ShowUnitHP(int, const std::vector<SGameEntity*>&, const std::string&) override { return true; }
    bool HideUnitHP(int) override { return true; }
    bool ShowScore(int, int, const std::string&, const std::string&, int, int) override { return true; }
    bool HideScore(int, int) override { return true; }
};

const char* const kSweptNames[] = {
    "GetPlayerActWeapon", "GunForceFire", "GunForceFireWithAngle", "HasFired", "GetPlaneEquipment",
    "GetPlaneIsReloading", "GetPayloads", "GetPayload", "GetShipTorpedoes", "GetSquadTorpedoes", "GetGuns",
    "SetHP", "OverrideHP", "DisplayUnitHP", "HideUnitHP", "DisplayScores", "HideScoreDisplay",
    "IsGUIActive", "SetGUIHighlight", "GetMapCursorPos", "ForceMapCursorPos", "GetMapZoom",
    "MapHideNodeByName", "ForceArrows", "MapUnitHighlight", "SetVisibilityTerrainNode",
    "GetVisibilityTerrainNode", "GetCameraRelPosW", "GetCameraRelPosL", "GetCameraState",
    "MovCam_SetPosRotZoom", "GetDistFromCrosshair", "GetEntitySpeed", "GetKamikazeByDummy",
    "HackSensitiveUnit", "InsertFishSchool", "GetTargetInfoTarget", "GetRawText", "GetFormationPositions",
    "random", "GetMeasure", "AddWatch", "RemoveWatch", "NetworkLog", "DoFileOutsideOPAK",
    "SetNumbering", "SetFormationShape", "GetFormationShape", "SetPlaneGears", "ForcePlaneGears",
    "GetPlaneSurelyLanded", "GetPlaneLandingAborted", "SetInvincible", "IsInvincible", "InferiorIsDisabled",
    "IsInFormation", "IsFormationLeader", "IsFormationFollower", "GetFormationLeader", "JoinFormation",
    "LeaveFormation", "DisbandFormation", "FillPathPoints", "GetGuiName", "AddDamage", "GetHpPercentage",
    "SetFailure", "GetFailure", "ClearFailure", "SetControlFactor", "GetControlFactor", "SetDamagedGFXLevel",
    "GetDamagedGFXLevel", "GetGun", "GameCameraLookAtTarget", "Scoring_GrantBonus",
};

class InterfaceBadInputTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override
    {
        StartBattle();
        unit = MakeUnit(ET_DESTROYER, 0, "Unit");
        other = MakeUnit(ET_DESTROYER, 0, "Other");
        const std::string u = Key(unit);
        ASSERT_EQ(Run("unit = " + u + " stale = {ID = " + u + ".ID, Ptr = " + Key(other) + ".Ptr} gone = {ID = " +
                      u + ".ID} plain = {ID = 'x', Ptr = 5}"),
                  "");
    }
    void Sweep()
    {
        const char* values[] = {"nil", "5", "'x'", "{}", "stale", "gone", "plain", "unit", "0/0", "1e30", "-1e30",
                                "true", "function() end", "{unit, 5, 'x'}"};
        for (const char* name : kSweptNames)
            for (const char* v : values)
            {
                const std::string value(v);
                for (const std::string& args : {std::string(), value, value + ", " + value + ", " + value,
                                                "unit, " + value + ", " + value + ", " + value + ", " + value + ", " + value,
                                                value + ", unit, " + value + ", " + value})
                {
                    const std::string call = std::string(name) + "(" + args + ")";
                    const std::string error = Run(call);
                    if (!error.empty())
                    {
                        EXPECT_NE(error.find(std::string(name) + " failed: "), std::string::npos)
                            << call << " raised " << error;
                    }
                    EXPECT_EQ(lua_gettop(host.GetState()), 0) << call;
                }
            }
    }
    scripttest::OrderedUnit* unit = nullptr;
    scripttest::OrderedUnit* other = nullptr;
};

} // namespace

TEST_F(InterfaceBadInputTest, WithoutOwnersEveryFunctionAnswersOrFailsByName)
{
    Sweep();
    EXPECT_EQ(Run("GetMapZoom()"), "GetMapZoom failed: not available");
}

TEST_F(InterfaceBadInputTest, WithOwnersEveryFunctionAnswersOrFailsByName)
{
    AnsweringInterface owners;
    SetTvLuaInterfaceAccess(&owners);
    Sweep();
    // A degenerate camera gives numbers, never NaN.
    EXPECT_EQ(Eval("GetDistFromCrosshair(unit)"), "0");
    EXPECT_EQ(Eval("GetCameraState().Zoom"), "0");
    EXPECT_EQ(Eval("GetPlayerActWeapon()"), "invalid");
    SetTvLuaInterfaceAccess(nullptr);
}
