// The plane tuning table read from in-memory files through the real loader: value kinds, derived
// values, gaps in the file, content-package amendments and the rebuild after an erase.
#include "PlaneGlobals.h"

#include "LuaAPI/cLua.h"
#include "MPlaneDynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

std::map<std::string, std::string> g_TuningFiles;
std::vector<std::string> g_TuningPackages;
std::vector<std::string> g_TuningLog;

bool ReadTuningFile(const char* path, std::string& out)
{
    auto it = g_TuningFiles.find(path);
    if (it == g_TuningFiles.end())
        return false;
    out = it->second;
    return true;
}

void TuningPackages(const char* path, std::vector<std::string>& out)
{
    if (std::string(path) == PlaneGlobals::kFileName)
        out.insert(out.end(), g_TuningPackages.begin(), g_TuningPackages.end());
}

void NoTuningFolder(const char*, std::vector<std::string>&) {}

bool TuningLogged(const std::string& text)
{
    for (const std::string& line : g_TuningLog)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// A file that holds every group table and every pair and vector key (all zeros), built from the
// key table itself, and nothing else.
std::string SkeletonFile()
{
    std::string text = "PlaneGlobals = {}\n";
    std::map<std::string, bool> made;
    size_t count = 0;
    const PlaneGlobals::sKey* keys = PlaneGlobals::Keys(count);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string path = keys[i].m_Path;
        if (!path.empty())
        {
            for (size_t dot = 0; dot != std::string::npos;)
            {
                dot = path.find('.', dot + 1);
                const std::string prefix = path.substr(0, dot);
                if (!made[prefix])
                {
                    text += "PlaneGlobals." + prefix + " = {}\n";
                    made[prefix] = true;
                }
            }
        }
        const PlaneGlobals::eKeyKind kind = keys[i].m_Kind;
        const std::string where = "PlaneGlobals" + (path.empty() ? std::string() : "." + path) + ".";
        if (kind == PlaneGlobals::kKey_PAIR || kind == PlaneGlobals::kKey_PAIR_SWAPPED)
            text += where + keys[i].m_Name + " = {0, 0}\n";
        else if (kind == PlaneGlobals::kKey_VECTOR)
            text += where + keys[i].m_Name + " = {0, 0, 0}\n";
    }
    return text;
}

float FieldAt(const PlaneGlobalsRecord& r, size_t offset, int i = 0)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&r) + offset)[i];
}

class PlaneGlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedFs = Orn::cLua::GetFileSystem();
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadTuningFile;
        fs.GetContentFileNames = TuningPackages;
        fs.ListFolder = NoTuningFolder;
        Orn::cLua::SetFileSystem(fs);
        Orn::cLua::SetFundamentals(" ", 1);
        Orn::cLua::SetLogFunction([](const char* message) { g_TuningLog.emplace_back(message); });
        g_TuningFiles.clear();
        g_TuningPackages.clear();
        g_TuningLog.clear();
        PlaneGlobals::ResetInstance();
    }

    void TearDown() override
    {
        PlaneGlobals::ResetInstance();
        Orn::cLua::SetLogFunction(nullptr);
        Orn::cLua::SetFundamentals(nullptr, 0);
        Orn::cLua::SetFileSystem(m_SavedFs);
    }

    // Builds a fresh record from the skeleton plus the amendment.
    const PlaneGlobals& Load(const std::string& amendment)
    {
        g_TuningFiles[PlaneGlobals::kFileName] = SkeletonFile() + amendment;
        PlaneGlobals::ResetInstance();
        return PlaneGlobals::Instance();
    }

    Orn::sLuaFileSystem m_SavedFs;
};

TEST_F(PlaneGlobalsTest, EmptyGroupsReadAsTheirKindsAbsentValue)
{
    const PlaneGlobals& g = Load("");
    EXPECT_TRUE(g_TuningLog.empty()) << g_TuningLog.front();
    size_t count = 0;
    const PlaneGlobals::sKey* keys = PlaneGlobals::Keys(count);
    EXPECT_GT(count, 390u);
    for (size_t i = 0; i < count; ++i)
    {
        const PlaneGlobals::sKey& k = keys[i];
        const unsigned char* at = reinterpret_cast<const unsigned char*>(static_cast<const PlaneGlobalsRecord*>(&g)) + k.m_Offset;
        const float f = k.m_Kind == PlaneGlobals::kKey_BOOLEAN ? 0.0f : *reinterpret_cast<const float*>(at);
        switch (k.m_Kind)
        {
        case PlaneGlobals::kKey_NUMBER_DEFAULT:
            EXPECT_EQ(f, k.m_Default) << k.m_Path << "." << k.m_Name;
            break;
        case PlaneGlobals::kKey_INTEGER:
            EXPECT_EQ(*reinterpret_cast<const int32_t*>(at), 0) << k.m_Name;
            break;
        case PlaneGlobals::kKey_BOOLEAN:
            EXPECT_FALSE(*reinterpret_cast<const bool*>(at)) << k.m_Name;
            break;
        case PlaneGlobals::kKey_INV_SQUARE:
            EXPECT_EQ(f, std::numeric_limits<float>::infinity()) << k.m_Name;
            break;
        case PlaneGlobals::kKey_COSINE:
            EXPECT_EQ(f, 1.0f) << k.m_Name;
            break;
        case PlaneGlobals::kKey_ARC_COSINE:
            EXPECT_NEAR(f, 1.5707964f, 1e-6f) << k.m_Name;
            break;
        default:
            EXPECT_EQ(f, 0.0f) << k.m_Path << "." << k.m_Name;
            break;
        }
    }
    EXPECT_EQ(g.Dynamics.SafeControlSpdMul, 0.0f);
    EXPECT_EQ(g.General.SoftRollCtrlRest, 0.0f);
    // The kamikaze groups and a few other defaults, stated apart from the key table.
    const float rocket[] = {1200, 2000, 1400, 500, 1000, 0.2f, 180};
    const float fighter[] = {1200, 1200, 1200, 600, 500, 0, 100};
    const float rocketGot[] = {g.RocketLike.CruisingAlt, g.RocketLike.DropDist, g.RocketLike.AttackRange,
                               g.RocketLike.AttackAlt, g.RocketLike.TurboRange, g.RocketLike.TurboAngle,
                               g.RocketLike.ReferenceSpeed};
    const float fighterGot[] = {g.FighterLike.CruisingAlt, g.FighterLike.DropDist, g.FighterLike.AttackRange,
                                g.FighterLike.AttackAlt, g.FighterLike.TurboRange, g.FighterLike.TurboAngle,
                                g.FighterLike.ReferenceSpeed};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_FLOAT_EQ(rocketGot[i], rocket[i]) << i;
        EXPECT_FLOAT_EQ(fighterGot[i], fighter[i]) << i;
    }
    EXPECT_FLOAT_EQ(g.PlaneCamera.CockpitViewVMax, 1.0f);
    EXPECT_FLOAT_EQ(g.PlaneCamera.CockpitViewVMin, 0.7f);
    EXPECT_FLOAT_EQ(g.MultiPlayer.SyncUploadLimitKBitPerSec, 1024.0f);
    EXPECT_FLOAT_EQ(g.DepthCharge.TargetLostTime, 20.0f);
    EXPECT_FLOAT_EQ(g.Dogfight.FighterAimMulVersusAI, 1.8f);
}

TEST_F(PlaneGlobalsTest, ValueKindsAndDerivedValues)
{
    struct Case
    {
        const char* lua;
        size_t offset;
        float first;
        float second;  // NaN: a single value
    };
    const float kOne = std::numeric_limits<float>::quiet_NaN();
    const Case kCases[] = {
        {"PlaneGlobals.Dynamics.Ceiling = '2.5'", offsetof(PlaneGlobalsRecord, Dynamics.Ceiling), 2.5f, kOne},
        {"PlaneGlobals.Dynamics.Ceiling = true", offsetof(PlaneGlobalsRecord, Dynamics.Ceiling), 0.0f, kOne},
        {"PlaneGlobals.PlaneCamera.CockpitFOVMul = '2.5'", offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitFOVMul), 0.65f, kOne},
        {"PlaneGlobals.PlaneCamera.CockpitFOVMul = true", offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitFOVMul), 0.65f, kOne},
        {"PlaneGlobals.PlaneCamera.CockpitFOVMul = 3", offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitFOVMul), 3.0f, kOne},
        {"PlaneGlobals.Dynamics.WheelFrictionSpeed = {10}", offsetof(PlaneGlobalsRecord, Dynamics.WheelFrictionSpeed), 10.0f, 0.0f},
        {"PlaneGlobals.Dynamics.RunwayYawTurnSpdLimit = {10, 30}", offsetof(PlaneGlobalsRecord, Dynamics.RunwayYawTurnSpdLimit), 10.0f, 30.0f},
        {"PlaneGlobals.Dynamics.DeadMeat.RotationMin = 0.3", offsetof(PlaneGlobalsRecord, Dynamics.RotationRange), 0.3f, 0.3f},
        {"PlaneGlobals.BombCamera.CameraPosSmooth = 4", offsetof(PlaneGlobalsRecord, BombCamera.CameraPosSmooth), 4.0f, 4.0f},
        {"PlaneGlobals.BombCamera.TorpedoNearAlt = {1, 2}", offsetof(PlaneGlobalsRecord, BombCamera.TorpedoNearAlt), 2.0f, 1.0f},
        {"PlaneGlobals.Dynamics.Water.DecelSpeed = 2", offsetof(PlaneGlobalsRecord, Dynamics.DecelSpeedInvSq), 0.25f, kOne},
        {"PlaneGlobals.Dynamics.Water.MaxCtrlAngle = 3.14159265", offsetof(PlaneGlobalsRecord, Dynamics.MaxCtrlAngleCos), -1.0f, kOne},
        {"PlaneGlobals.Pilot.Follow.MaxFollowSpdTargetDir = 0.5", offsetof(PlaneGlobalsRecord, Follow.MaxFollowSpdTargetAngle), 1.0471976f, kOne},
        {"PlaneGlobals.Pilot.Follow.MaxFollowSpdTargetDir = 1.5", offsetof(PlaneGlobalsRecord, Follow.MaxFollowSpdTargetAngle), 0.0f, kOne},
        {"PlaneGlobals.Pilot.Follow.MinFollowSpdTargetDir = -3", offsetof(PlaneGlobalsRecord, Follow.MinFollowSpdTargetAngle), 3.14159265f, kOne},
        {"PlaneGlobals.Pilot.General.SoftRollCtrl = 2 PlaneGlobals.Pilot.General.SoftRollMul = 0.25",
         offsetof(PlaneGlobalsRecord, General.SoftRollCtrlRest), 1.5f, kOne},
        {"PlaneGlobals.Pilot.Torpedo.MoveOnCruisingAlt = 0", offsetof(PlaneGlobalsRecord, Torpedo.MoveOnCruisingAlt), 1.0f, kOne},
        {"PlaneGlobals.Dynamics.SpdMultipliers.TurboMultiplier = 1.7", offsetof(PlaneGlobalsRecord, Follow.FollowTurboMultiplier), 1.7f, kOne},
    };
    for (const Case& c : kCases)
    {
        const PlaneGlobals& g = Load(c.lua);
        EXPECT_FLOAT_EQ(FieldAt(g, c.offset), c.first) << c.lua;
        if (!std::isnan(c.second))
        {
            EXPECT_FLOAT_EQ(FieldAt(g, c.offset, 1), c.second) << c.lua;
        }
    }

    struct IntCase
    {
        const char* value;
        int32_t expected;
    };
    for (const IntCase& c : {IntCase{"2.9", 2}, IntCase{"-2.9", -2}, IntCase{"'7.5'", 7}})
        EXPECT_EQ(Load(std::string("PlaneGlobals.Dynamics.RotationLimit = ") + c.value).Dynamics.RotationLimit, c.expected)
            << c.value;

    for (const char* truth : {"'x'", "0", "{}"})
        EXPECT_TRUE(Load(std::string("PlaneGlobals.Pilot.Follow.SymmetricalPosition = ") + truth).Follow.SymmetricalPosition)
            << truth;
    EXPECT_FALSE(Load("PlaneGlobals.Pilot.Follow.SymmetricalPosition = false").Follow.SymmetricalPosition);

    const PlaneGlobals& v = Load("PlaneGlobals.Pilot.Follow.BomberDisplacement = {1, '2', 3}");
    EXPECT_EQ(v.Follow.BomberDisplacement.x, 1.0f);
    EXPECT_EQ(v.Follow.BomberDisplacement.y, 2.0f);
    EXPECT_EQ(v.Follow.BomberDisplacement.z, 3.0f);
}

TEST_F(PlaneGlobalsTest, SafeControlSpeedMultiplierTakesTheRightBound)
{
    struct Case
    {
        float controlMin, controlMax, stallMax, levelFlight, expected;
    };
    const Case kCases[] = {
        {1.2f, 1.6f, 1.0f, 2.0f, 1.8f},   // 0.9 × LevelFlight
        {1.4f, 2.0f, 1.2f, 2.0f, 1.91f},  // the control-range point
        {1.0f, 1.2f, 1.6f, 2.1f, 2.0f},   // 1.25 × StallRangeMax
        {1.4f, 2.0f, 1.2f, 1.5f, 1.5f},   // capped at LevelFlight
    };
    for (const Case& c : kCases)
    {
        char lua[256];
        std::snprintf(lua, sizeof lua,
                      "local s = PlaneGlobals.Dynamics.SpdMultipliers s.ControlRangeMin = %g s.ControlRangeMax = %g "
                      "s.StallRangeMax = %g s.LevelFlight = %g",
                      c.controlMin, c.controlMax, c.stallMax, c.levelFlight);
        EXPECT_NEAR(Load(lua).Dynamics.SafeControlSpdMul, c.expected, 1e-5f) << lua;
    }
}

TEST_F(PlaneGlobalsTest, PackageCopyAmendsOnlyWhatItAssigns)
{
    g_TuningFiles[PlaneGlobals::kFileName] =
        SkeletonFile() + "PlaneGlobals.Dynamics.Ceiling = 100 PlaneGlobals.Dynamics.CeilingForce = 0.5";
    g_TuningFiles["pkg/PlaneGlobals.lua"] = "PlaneGlobals.Dynamics.Ceiling = 4321";
    g_TuningPackages.push_back("pkg/PlaneGlobals.lua");
    const PlaneGlobals& g = PlaneGlobals::Instance();
    EXPECT_EQ(g.Dynamics.Ceiling, 4321.0f);
    EXPECT_EQ(g.Dynamics.CeilingForce, 0.5f);
    EXPECT_EQ(MPlaneDynamics::sPGD.Ceiling, 4321.0f);
}

TEST_F(PlaneGlobalsTest, RebuildAfterEraseReadsTheFileAgain)
{
    Load("PlaneGlobals.Dynamics.Ceiling = 100");
    EXPECT_EQ(MPlaneDynamics::sPGD.Ceiling, 100.0f);
    g_TuningFiles[PlaneGlobals::kFileName] = SkeletonFile() + "PlaneGlobals.Dynamics.Ceiling = 200";
    PlaneGlobals::ResetInstance();
    EXPECT_EQ(PlaneGlobals::s_Instance.load(), nullptr);
    EXPECT_EQ(MPlaneDynamics::sPGD.Ceiling, 100.0f) << "the static copy keeps the last build until the next";
    EXPECT_EQ(PlaneGlobals::Instance().Dynamics.Ceiling, 200.0f);
    EXPECT_EQ(MPlaneDynamics::sPGD.Ceiling, 200.0f);
}

TEST_F(PlaneGlobalsTest, GapsAreLoggedByPathAndReadAsEmpty)
{
    struct Case
    {
        const char* lua;
        const char* logged;
    };
    const Case kCases[] = {
        {"PlaneGlobals.Dynamics = nil", "PlaneGlobals.Dynamics "},
        {"PlaneGlobals.Dynamics.Water = 5", "PlaneGlobals.Dynamics.Water "},
        {"PlaneGlobals.Dynamics.WheelFrictionSpeed = 3", "Dynamics.WheelFrictionSpeed"},
        {"PlaneGlobals.Pilot.Strike = nil", "PlaneGlobals.Pilot.Strike "},
        {"PlaneGlobals.Pilot.Follow.BomberDisplacement = nil", "Pilot.Follow.BomberDisplacement"},
        {"PlaneGlobals = nil", "global table PlaneGlobals missing"},
        {"this is not lua", "did not run"},
    };
    for (const Case& c : kCases)
    {
        g_TuningLog.clear();
        const PlaneGlobals& g = Load(c.lua);
        EXPECT_TRUE(TuningLogged(c.logged)) << c.lua;
        EXPECT_EQ(g.Dynamics.WheelFrictionSpeed[0], 0.0f) << c.lua;
        EXPECT_EQ(g.Dynamics.MaxDepth, 0.0f) << c.lua;
        EXPECT_FLOAT_EQ(g.RocketLike.DropDist, 2000.0f) << c.lua;
    }

    // No file at all: every value as its kind gives for absence.
    g_TuningFiles.clear();
    g_TuningLog.clear();
    PlaneGlobals::ResetInstance();
    const PlaneGlobals& none = PlaneGlobals::Instance();
    EXPECT_TRUE(TuningLogged("global table PlaneGlobals missing"));
    EXPECT_FLOAT_EQ(none.PlaneCamera.LookAroundSmoothRate, 10.0f);
    EXPECT_EQ(MPlaneDynamics::sPGD.StallRangeMax, 0.0f);
}

TEST_F(PlaneGlobalsTest, AttackReferenceSpeedsThatCannotDivideAreNamed)
{
    const std::string good =
        "PlaneGlobals.Pilot.Dogfight.ReferenceSpeed = 120\n"
        "PlaneGlobals.Pilot.Strike.ReferenceSpeed = 120\n"
        "PlaneGlobals.Pilot.Strafe.ReferenceSpeed = 120\n";
    struct Case
    {
        const char* amendment;
        const char* logged;  // null: nothing about reference speeds
    };
    const Case kCases[] = {
        {"", nullptr},
        {"PlaneGlobals.Pilot.Dogfight.ReferenceSpeed = 0", "PlaneGlobals.Pilot.Dogfight.ReferenceSpeed is"},
        {"PlaneGlobals.Pilot.Strike.ReferenceSpeed = -5", "PlaneGlobals.Pilot.Strike.ReferenceSpeed is"},
        {"PlaneGlobals.Pilot.Strafe.ReferenceSpeed = 0/0", "PlaneGlobals.Pilot.Strafe.ReferenceSpeed is"},
        {"PlaneGlobals.Pilot.Kamikaze = { RocketLike = { ReferenceSpeed = 0 } }",
         "PlaneGlobals.Pilot.Kamikaze.RocketLike.ReferenceSpeed is"},
    };
    for (const Case& c : kCases)
    {
        g_TuningLog.clear();
        Load(good + c.amendment);
        if (c.logged != nullptr)
            EXPECT_TRUE(TuningLogged(c.logged)) << c.amendment;
        else
            EXPECT_FALSE(TuningLogged("which cannot divide")) << c.amendment;
    }
}

} // namespace

namespace
{
TEST_F(PlaneGlobalsTest, PilotDivisorsAtOrBelowZeroAreLoggedByKey)
{
    struct Case
    {
        const char* lua;
        const char* logged;
    };
    const Case kCases[] = {
        {"PlaneGlobals.Pilot.MoveTo.ReferenceSpeed = 0", "Pilot.MoveTo.ReferenceSpeed"},
        {"PlaneGlobals.Pilot.Landing.ReferenceSpeed = -5", "Pilot.Landing.ReferenceSpeed"},
        {"PlaneGlobals.Pilot.General.ClimbDist = 0", "Pilot.General.ClimbDist"},
        {"PlaneGlobals.Pilot.General.DropDist = -1", "Pilot.General.DropDist"},
    };
    for (const Case& c : kCases)
    {
        g_TuningLog.clear();
        Load(c.lua);
        EXPECT_TRUE(TuningLogged(c.logged)) << c.lua;
    }
    g_TuningLog.clear();
    Load("PlaneGlobals.Pilot.MoveTo.ReferenceSpeed = 120");
    EXPECT_FALSE(TuningLogged("ReferenceSpeed"));
}
} // namespace
