// The game camera relative to units, its state, the crosshair distance and the movie camera's
// placement.
#include "ScriptTestSupport.h"

#include "TvLuaInterfaceAccess.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

class CameraDouble : public TvLuaInterfaceAccess
{
public:
    bool GameCamera(Orn::cMatrix4x4& w, float& f) override
    {
        w = world;
        f = fov;
        return true;
    }
    bool BaseFov(float& f) override
    {
        f = 0.6981317f;
        return true;
    }
    bool MovieCameraSetPosRot(const Orn::cVector3& p, const Orn::cVector3& d) override
    {
        placed.push_back({p.x, p.y, p.z, d.x, d.y, d.z});
        return true;
    }
    bool MovieCameraSetZoom(float zoom) override
    {
        zooms.push_back(zoom);
        return true;
    }
    Orn::cMatrix4x4 world = Orn::cMatrix4x4::Identity();
    float fov = 0.6981317f;
    std::vector<std::vector<float>> placed;
    std::vector<float> zooms;
};

Orn::cMatrix4x4 Axes(const Orn::cVector3& x, const Orn::cVector3& y, const Orn::cVector3& z, const Orn::cVector3& p)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, x);
    m.SetRow(1, y);
    m.SetRow(2, z);
    m.SetRow(3, p);
    return m;
}

const Orn::cVector3 kX{1, 0, 0};
const Orn::cVector3 kY{0, 1, 0};
const Orn::cVector3 kZ{0, 0, 1};

class CameraQueryFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        SetTvLuaInterfaceAccess(&camera);
        StartHost(nullptr);
    }
    void TearDown() override
    {
        SetTvLuaInterfaceAccess(nullptr);
        ScriptFixture::TearDown();
    }
    SGameEntity* At(const Orn::cMatrix4x4& m)
    {
        auto* e = new scripttest::NamedEntity(ET_DESTROYER, ET_SHIP, "unit");
        e->SetHierarchy(nullptr, &scene, m);
        SEntity::InitEntity(e, false);
        return e;
    }
    // The three fields of a vector result.
    std::vector<double> Vec(const std::string& expression)
    {
        std::vector<double> out;
        for (const char* k : {"x", "y", "z"})
            out.push_back(std::stod(Eval("(" + expression + ")." + k)));
        return out;
    }
    CameraDouble camera;
};

void ExpectVec(const std::vector<double>& got, double x, double y, double z, const std::string& what)
{
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], x, 1e-4) << what;
    EXPECT_NEAR(got[1], y, 1e-4) << what;
    EXPECT_NEAR(got[2], z, 1e-4) << what;
}

} // namespace

TEST_F(CameraQueryFunctionsTest, CameraOffsetsInWorldAndUnitAxes)
{
    camera.world = Axes(kX, kY, kZ, Orn::cVector3{100, 5, 10});
    SGameEntity* plain = At(Axes(kX, kY, kZ, Orn::cVector3{100, 0, 0}));
    ExpectVec(Vec("GetCameraRelPosW(" + Key(plain) + ")"), 0, 5, 10, "world, unturned");
    ExpectVec(Vec("GetCameraRelPosL(" + Key(plain) + ")"), 0, 5, 10, "local, unturned");

    // A quarter turn: the unit's z axis points along world +x.
    camera.world = Axes(kX, kY, kZ, Orn::cVector3{10, 0, 0});
    SGameEntity* turned = At(Axes(Orn::cVector3{0, 0, -1}, kY, kX, Orn::cVector3{0, 0, 0}));
    ExpectVec(Vec("GetCameraRelPosW(" + Key(turned) + ")"), 10, 0, 0, "world, turned");
    ExpectVec(Vec("GetCameraRelPosL(" + Key(turned) + ")"), 0, 0, 10, "local, turned");

    // Axes of length 2 halve the distances; a collapsed axis reads 0, never NaN.
    camera.world = Axes(kX, kY, kZ, Orn::cVector3{0, 0, 20});
    SGameEntity* scaled = At(Axes(kX * 2.0f, kY * 2.0f, kZ * 2.0f, Orn::cVector3{0, 0, 0}));
    ExpectVec(Vec("GetCameraRelPosL(" + Key(scaled) + ")"), 0, 0, 10, "local, scaled");
    SGameEntity* flat = At(Axes(kX, Orn::cVector3{0, 0, 0}, Orn::cVector3{0, 0, 0}, Orn::cVector3{0, 0, 0}));
    ExpectVec(Vec("GetCameraRelPosL(" + Key(flat) + ")"), 0, 0, 0, "local, collapsed");
}

TEST_F(CameraQueryFunctionsTest, StateGivesDegreesInAFullTurnAndTheZoom)
{
    camera.world = Axes(kX, kY, kZ, Orn::cVector3{1, 2, 3});
    ASSERT_EQ(Run("s = GetCameraState()"), "");
    ExpectVec(Vec("s.Position"), 1, 2, 3, "position");
    // 131.9469 is 42 pi only to single precision: a level camera reads 0.00025 degrees.
    for (const char* k : {"x", "y", "z"})
        EXPECT_NEAR(std::stod(Eval(std::string("s.Rotation.") + k)), 0.0, 1e-3) << k;
    EXPECT_EQ(Eval("s.Zoom"), "1");
    // Facing world -x: a heading of -90 degrees reads 270.
    camera.world = Axes(kZ, kY, Orn::cVector3{-1, 0, 0}, Orn::cVector3{0, 0, 0});
    camera.fov = 0.6981317f / 2.0f;
    ASSERT_EQ(Run("s = GetCameraState()"), "");
    EXPECT_NEAR(std::stod(Eval("s.Rotation.y")), 270.0, 1e-3);
    EXPECT_NEAR(std::stod(Eval("s.Zoom")), 2.0, 1e-6);
}

TEST_F(CameraQueryFunctionsTest, CrosshairDistanceCountsFieldsOfView)
{
    camera.world = Axes(kX, kY, kZ, Orn::cVector3{0, 0, 0});
    struct Case { Orn::cVector3 at; double expected; const char* what; };
    const Case cases[] = {
        {{0, 0, 50}, 0.0, "ahead"},
        {{0, 0, -50}, 3.14159265 / 0.6981317, "behind"},
        {{0, 50, 0}, 1.5707963 / 0.6981317, "above"},
        {{50 * std::sin(0.1f), 0, 50 * std::cos(0.1f)}, 0.1 / 0.6981317, "0.1 to the side"},
    };
    for (const Case& c : cases)
    {
        SGameEntity* e = At(Axes(kX, kY, kZ, c.at));
        EXPECT_NEAR(std::stod(Eval("GetDistFromCrosshair(" + Key(e) + ")")), c.expected, 1e-4) << c.what;
    }
}

TEST_F(CameraQueryFunctionsTest, MovieCameraTakesPositionDegreesAndAPositiveZoom)
{
    ASSERT_EQ(Run("MovCam_SetPosRotZoom({x = 1, y = 2, z = 3}, {x = 0, y = 90, z = 0}, 2)"), "");
    ASSERT_EQ(camera.placed.size(), 1u);
    EXPECT_EQ(camera.placed[0], (std::vector<float>{1, 2, 3, 0, 90, 0}));
    EXPECT_EQ(camera.zooms, std::vector<float>{2.0f});
    const char* refused[] = {"MovCam_SetPosRotZoom({x = 1, y = 2, z = 3}, {x = 0, y = 90, z = 0}, 0)",
                             "MovCam_SetPosRotZoom({x = 1, y = 2, z = 3}, 5, 1)", "MovCam_SetPosRotZoom()"};
    for (const char* call : refused)
        EXPECT_NE(Run(call), "") << call;
    EXPECT_EQ(camera.placed.size(), 1u);
    SGameEntity* rock = At(Orn::cMatrix4x4::Identity());
    EXPECT_EQ(Eval("GetEntitySpeed(" + Key(rock) + ")"), "0");
}
