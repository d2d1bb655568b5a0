// Projection of world points through the game camera and pick rays from screen pixels back
// into the world, checked against projections worked out by hand.
#include "GameTestSupport.h"

#include "GameHelpers.h"

#include "3D/cCamera.h"
#include "GUI/cGuiManager.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"

#include <cmath>

using GameTest::GameFixture;
using GameTest::SizedWindow;

namespace
{

// A 90-degree square view (tan 45 = 1) from near 1 to far 100, so a point at depth 8 lands at
// x / 8, y / 8 exactly; placed at eye looking along +z, pitched down by pitch radians.
void PlaceCamera(Orn::cCamera& camera, const Orn::cVector3& eye, float pitch = 0.0f)
{
    camera.SetFov(1.5707964f);
    camera.SetAspectRatio(1.0f);
    camera.SetNearZ(1.0f);
    camera.SetFarZ(100.0f);
    const float c = std::cos(pitch);
    const float s = std::sin(pitch);
    Orn::cMatrix4x4 world = Orn::cMatrix4x4::Identity();
    world.SetRow(0, {1.0f, 0.0f, 0.0f});
    world.SetRow(1, {0.0f, c, s});
    world.SetRow(2, {0.0f, -s, c});
    world.SetRow(3, eye);
    camera.SetWorldMatrix(world);
}

class CameraProjection : public GameFixture
{
protected:
    Orn::cCamera& GameCamera()
    {
        if (m_Game->m_GameCamera == nullptr)
            m_Game->m_GameCamera = new Orn::cCamera(Orn::tString<char>("GameCamera"));
        return *m_Game->m_GameCamera;
    }
};

TEST_F(CameraProjection, VisibilityMaskFollowsTheFrustumEdges)
{
    PlaceCamera(GameCamera(), {0.0f, 0.0f, 0.0f});
    struct Case { Orn::cVector3 point; bool clipFar; int mask; };
    const Case cases[] = {
        {{0.0f, 0.0f, 8.0f}, true, 7},      // straight ahead
        {{-8.0f, -8.0f, 8.0f}, true, 7},    // the left and lower edges count
        {{8.0f, 0.0f, 8.0f}, true, 6},      // the right edge does not
        {{0.0f, 8.0f, 8.0f}, true, 5},      // nor the upper one
        {{0.0f, 0.0f, 0.5f}, true, 3},      // before the near plane
        {{0.0f, 0.0f, 200.0f}, true, 3},    // beyond the far plane, clipped
        {{0.0f, 0.0f, 200.0f}, false, 7},   // the same, not clipped
        {{0.0f, 0.0f, -8.0f}, true, 0},     // behind the eye
        {{0.0f, 0.0f, -8.0f}, false, 0},
        {{100.0f, 100.0f, -8.0f}, true, 0}, // behind, whatever x and y
    };
    for (const Case& c : cases)
    {
        Orn::cVector3 out;
        EXPECT_EQ(Transform(c.point, out, TRANS_UNIT, c.clipFar), c.mask)
            << c.point.x << " " << c.point.y << " " << c.point.z << " clipFar " << c.clipFar;
    }
}

TEST_F(CameraProjection, ModesConvertTheNormalisedPoint)
{
    PlaceCamera(GameCamera(), {0.0f, 0.0f, 0.0f});
    // Normalised (0.5, 0.25): x 4 and y 2 at depth 8.
    const Orn::cVector3 world(4.0f, 2.0f, 8.0f);
    const float depth = (8.0f - 1.0f) * 100.0f / 99.0f / 8.0f;
    struct Case { int mode; float x, y; };
    const Case cases[] = {
        {TRANS_UNIT, 0.75f, 0.375f},
        {TRANS_VIRTUAL_SCREEN, 768.0f, 288.0f},
        {7, 0.5f, 0.25f}, // unknown modes keep the normalised point
    };
    for (const Case& c : cases)
    {
        Orn::cVector3 out;
        EXPECT_EQ(Transform(world, out, static_cast<TransMode>(c.mode), true), 7);
        EXPECT_NEAR(out.x, c.x, 1e-4f) << "mode " << c.mode;
        EXPECT_NEAR(out.y, c.y, 1e-4f) << "mode " << c.mode;
        EXPECT_NEAR(out.z, depth, 1e-4f) << "mode " << c.mode;
        Orn::cVector2 flat;
        EXPECT_EQ(Transform(world, flat, static_cast<TransMode>(c.mode), true), 7);
        EXPECT_NEAR(flat.x, c.x, 1e-4f);
        EXPECT_NEAR(flat.y, c.y, 1e-4f);
    }
}

TEST_F(CameraProjection, GuiModesScaleByTheLayoutAndTheCameraAspect)
{
    Orn::cCamera& camera = GameCamera();
    PlaceCamera(camera, {0.0f, 0.0f, 0.0f});
    const Orn::cVector3 world(4.0f, 2.0f, 8.0f); // normalised (0.5, 0.25)
    // A 16/10 window on the wide layout: y is scaled by (16/9) / (16/10) = 10/9.
    SizedWindow window(1.6f, true);
    const Orn::cVector2 multipliers = Orn::cGuiManager::Instance().GetProjectionMultipliers();
    EXPECT_NEAR(multipliers.x, 4.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(multipliers.y, 10.0f / 9.0f, 1e-6f);
    Orn::cVector3 out;
    EXPECT_EQ(Transform(world, out, TRANS_GUI, true), 7);
    EXPECT_NEAR(out.x, 0.75f, 1e-5f);
    EXPECT_NEAR(out.y, (1.0f - 0.25f * 10.0f / 9.0f) * 0.5f, 1e-5f);
    camera.SetAspectRatio(2.0f); // x is 0.25 now, scaled back to 0.5
    EXPECT_EQ(Transform(world, out, TRANS_GUI_ASPECT, true), 7);
    EXPECT_NEAR(out.x, 0.75f, 1e-5f);
    EXPECT_NEAR(out.y, (1.0f - 0.25f * 10.0f / 9.0f) * 0.5f, 1e-5f);
}

TEST_F(CameraProjection, ProjectionMultipliersByLayout)
{
    struct Case { bool window; float aspect; bool wide; float x, y; };
    const Case cases[] = {
        {false, 0.0f, false, 1.0f, 1.0f},                      // no window: a 4/3 screen
        {true, 4.0f / 3.0f, false, 1.0f, 1.0f},
        {true, 1.25f, false, 1.0f, (4.0f / 3.0f) / 1.25f},     // 5/4 on the 4/3 layout
        {true, 16.0f / 9.0f, true, 4.0f / 3.0f, 1.0f},
        {true, 0.0f, true, 4.0f / 3.0f, 1.0f},                 // an unsized window
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<SizedWindow> window;
        if (c.window)
            window = std::make_unique<SizedWindow>(c.aspect, c.wide);
        const Orn::cVector2 m = Orn::cGuiManager::Instance().GetProjectionMultipliers();
        EXPECT_NEAR(m.x, c.x, 1e-6f) << c.aspect << " wide " << c.wide;
        EXPECT_NEAR(m.y, c.y, 1e-6f) << c.aspect << " wide " << c.wide;
    }
}

TEST_F(CameraProjection, WithoutAGameCameraNothingIsProjected)
{
    Orn::cVector3 out(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(Transform(Orn::cVector3(0.0f, 0.0f, 8.0f), out, TRANS_UNIT, true), 0);
    EXPECT_EQ(out.x, 9.0f);
}

TEST_F(CameraProjection, PickRayRunsFromNearToFarThroughThePixel)
{
    Orn::cCamera& camera = GameCamera();
    camera.GetViewport().SetSize(Orn::cVector2i{800, 600});
    PlaceCamera(camera, {3.0f, 10.0f, -5.0f}, 0.3f);
    const float pixels[][2] = {{400.0f, 300.0f}, {0.0f, 0.0f}, {799.0f, 17.0f}, {123.0f, 555.0f}};
    for (const auto& p : pixels)
    {
        Orn::cVector3 nearPoint;
        Orn::cVector3 farPoint;
        ASSERT_TRUE(GetVectorFromCamera(camera, p[0], p[1], nearPoint, farPoint));
        // Both ends project back onto the pixel, at depths 0.01 and 1.
        for (const auto& [point, depth] : {std::pair{nearPoint, 0.01f}, std::pair{farPoint, 1.0f}})
        {
            Orn::cVector3 screen;
            Transform(point, screen, TRANS_UNIT, false);
            EXPECT_NEAR(screen.x * 800.0f, p[0], 0.05f);
            EXPECT_NEAR(screen.y * 600.0f, p[1], 0.05f);
            EXPECT_NEAR(screen.z, depth, 1e-4f);
        }
    }
    // The centre ray of a level camera runs along its forward axis to the far plane.
    PlaceCamera(camera, {3.0f, 10.0f, -5.0f});
    Orn::cVector3 nearPoint;
    Orn::cVector3 farPoint;
    ASSERT_TRUE(GetVectorFromCamera(camera, 400.0f, 300.0f, nearPoint, farPoint));
    EXPECT_NEAR(farPoint.x, 3.0f, 1e-3f);
    EXPECT_NEAR(farPoint.y, 10.0f, 1e-3f);
    EXPECT_NEAR(farPoint.z, 95.0f, 1e-2f);
    EXPECT_NEAR(nearPoint.z, -5.0f + 1.0f / (1.0f - 0.01f * 99.0f / 100.0f), 1e-3f);
}

TEST_F(CameraProjection, PickRayNeedsAViewport)
{
    Orn::cCamera camera;
    PlaceCamera(camera, {0.0f, 0.0f, 0.0f});
    Orn::cVector3 nearPoint(7.0f, 7.0f, 7.0f);
    Orn::cVector3 farPoint(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(GetVectorFromCamera(camera, 1.0f, 1.0f, nearPoint, farPoint));
    EXPECT_EQ(nearPoint.x, 7.0f);
    EXPECT_EQ(farPoint.z, 7.0f);
    Orn::cVector3 hit;
    Orn::cVector3 direction;
    EXPECT_FALSE(ScreenTo3DPlane(camera, 1.0f, 1.0f, 0.0f, hit, direction));
}

TEST_F(CameraProjection, ScreenPointMeetsTheSeaPlane)
{
    Orn::cCamera camera;
    camera.GetViewport().SetSize(Orn::cVector2i{640, 480});
    // 45 degrees down from 10 m: the centre ray meets the sea 10 m ahead.
    PlaceCamera(camera, {2.0f, 10.0f, 0.0f}, 0.78539819f);
    Orn::cVector3 hit;
    Orn::cVector3 direction;
    ASSERT_TRUE(ScreenTo3DPlane(camera, 320.0f, 240.0f, 0.0f, hit, direction));
    EXPECT_NEAR(hit.x, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.z, 10.0f, 1e-3f);
    EXPECT_LT(direction.y, 0.0f);
    EXPECT_GT(direction.Length(), 50.0f) << "the direction is far minus near, not normalised";
    // A plane 4 m up meets the same ray 6 m ahead.
    ASSERT_TRUE(ScreenTo3DPlane(camera, 320.0f, 240.0f, 4.0f, hit, direction));
    EXPECT_NEAR(hit.z, 6.0f, 1e-3f);
    // A level camera's centre ray never meets the plane.
    Orn::cVector3 unchanged(1.0f, 2.0f, 3.0f);
    hit = unchanged;
    PlaceCamera(camera, {2.0f, 10.0f, 0.0f});
    EXPECT_FALSE(ScreenTo3DPlane(camera, 320.0f, 240.0f, 0.0f, hit, direction)) << "parallel to the plane";
    EXPECT_EQ(hit.x, unchanged.x);
    // Looking level, a pixel above the centre rises away from a plane below.
    EXPECT_FALSE(ScreenTo3DPlane(camera, 320.0f, 10.0f, 0.0f, hit, direction)) << "plane behind";
    EXPECT_TRUE(ScreenTo3DPlane(camera, 320.0f, 470.0f, 0.0f, hit, direction));
}

} // namespace
