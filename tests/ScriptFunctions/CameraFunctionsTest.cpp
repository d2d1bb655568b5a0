// The movie camera functions' readings of their arguments, and the camera shake.
#include "BattleScriptFixture.h"
#include "FakeWorld.h"
#include "ScriptTestSupport.h"

#include "CameraMover.h"
#include "GGame.h"
#include "MovCamInterpolator.h"

#include <cmath>
#include <string>

namespace
{

using scripttest::FakeWorld;

class CameraFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override
    {
        StartBattle();
        unit = Make(ET_DESTROYER, ET_SHIP, "Unit");
    }
    const FakeWorld::Camera& Last() const { return world.cameras.back(); }
    FakeWorld world;
    SGameEntity* unit = nullptr;
};

TEST_F(CameraFunctionsTest, HandModesReadTheirFlagsAndDeckPositions)
{
    const std::string u = Key(unit);
    struct Case { std::string call; int value; };
    const Case kCases[] = {
        {"MovCam_HandMode_Targeted(" + u + ")", 0},
        {"MovCam_HandMode_Targeted(" + u + ", false)", 2},
        {"MovCam_HandMode_Targeted(" + u + ", true, false)", 1},
        {"MovCam_HandMode_Targeted(" + u + ", false, false)", 3},
        {"MovCam_HandMode_Targeted(" + u + ", nil, false)", 1},
        {"MovCam_HandMode_Deck(" + u + ", 1)", 0},
        {"MovCam_HandMode_Deck(" + u + ", 3)", 2},
        {"MovCam_HandMode_Deck(" + u + ", 'bridge')", 4},
        {"MovCam_HandMode_Deck(" + u + ")", 0},
        {"MovCam_HandMode_Deck(" + u + ", true)", 0},
    };
    for (const Case& c : kCases)
    {
        world.cameras.clear();
        ASSERT_EQ(Run(c.call), "") << c.call;
        ASSERT_EQ(world.cameras.size(), 1u) << c.call;
        EXPECT_EQ(Last().i, c.value) << c.call;
    }
    // A position the class does not have is ignored.
    world.cameras.clear();
    ASSERT_EQ(Run("MovCam_HandMode_Deck(" + u + ", 'nowhere') MovCam_HandMode_Deck(" + u + ", 0)"), "");
    EXPECT_TRUE(world.cameras.empty());
}

TEST_F(CameraFunctionsTest, TransitionArgumentsCountOnlyInTheirKinds)
{
    const std::string head = "MovCam_RefPos(" + Key(unit) + ", {x=1, y=2, z=3}";
    struct Case { std::string tail; bool jump; float time; const char* callback; int params; };
    const Case kCases[] = {
        {")", true, 0.0f, "", -1},
        {", false, 4)", false, 4.0f, "", -1},
        {", nil, 4)", true, 4.0f, "", -1},
        {", 0, '4')", true, 0.0f, "", -1},
        {", true, 4, 'Arrived', 1, {2}, 'three')", true, 4.0f, "Arrived", 3},
        {", false, 0, 'Arrived')", false, 0.0f, "Arrived", -1},
        {", false, 0, nil, 1, 2)", false, 0.0f, "", -1},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(head + c.tail), "") << c.tail;
        EXPECT_EQ(Last().jump, c.jump) << c.tail;
        EXPECT_EQ(Last().time, c.time) << c.tail;
        EXPECT_EQ(Last().callback, c.callback) << c.tail;
        EXPECT_EQ(Last().params, c.params) << c.tail;
    }
}

TEST_F(CameraFunctionsTest, PolarOffsetsAndPathWalks)
{
    const std::string u = Key(unit);
    ASSERT_EQ(Run("MovCam_RefPos_Polar(" + u + ", 10, 0, 0)"), "");
    EXPECT_NEAR(Last().v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(Last().v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Last().v.z, 10.0f, 1e-5f);
    ASSERT_EQ(Run("MovCam_RefPos_Polar(" + u + ", 10, 0, math.pi / 2)"), "");
    EXPECT_NEAR(Last().v.y, 10.0f, 1e-5f);
    EXPECT_NEAR(Last().v.z, 0.0f, 1e-5f);

    world.pathEntity = unit;
    world.pathPoints = 8;
    struct Case { const char* points; int first; int last; };
    const Case kCases[] = {{"0, 0", 0, 7}, {"5, 2", 4, 1}, {"1, 8", 0, 7}};
    for (const Case& c : kCases)
    {
        world.cameras.clear();
        ASSERT_EQ(Run("MovCam_PathWalk(" + u + ", " + c.points + ", 0)"), "") << c.points;
        ASSERT_EQ(world.cameras.size(), 1u) << c.points;
        EXPECT_EQ(Last().i, c.first) << c.points;
        EXPECT_EQ(Last().j, c.last) << c.points;
    }
    // Points outside the path, and an entity that is no path, are ignored.
    world.cameras.clear();
    ASSERT_EQ(Run("MovCam_PathWalk(" + u + ", 9, 1, 0) MovCam_PathWalk(" + u + ", -1, 2, 0)"), "");
    world.pathEntity = nullptr;
    ASSERT_EQ(Run("MovCam_PathWalk(" + u + ", 0, 0, 0)"), "");
    EXPECT_TRUE(world.cameras.empty());
}

TEST_F(CameraFunctionsTest, InterpolatorNamesFovAndZoom)
{
    ASSERT_EQ(Run("MovCam_AddInterpolator('ZOOM', 1, 2, 0, 1) MovCam_AddInterpolator('turnhinput', 0, 1, 2, 3)"), "");
    ASSERT_EQ(world.cameras.size(), 2u);
    EXPECT_EQ(world.cameras[0].i, 8);
    EXPECT_EQ(world.cameras[1].i, 1);
    ASSERT_EQ(Run("MovCam_AddInterpolator('wobble', 0, 1, 0, 1)"), "");
    EXPECT_EQ(world.cameras.size(), 2u) << "an unknown name drives nothing";
    ASSERT_EQ(Run("MovCamNew_SetFOV(40)"), "");
    EXPECT_EQ(world.fov, 0.6981318f);
    ASSERT_EQ(Run("MovCamNew_SetFOV(90)"), "");
    EXPECT_EQ(world.fov, 1.5707965f);
}

TEST(MovCamInterpolatorTest, WaitsForItsDelayThenRunsItsLineAndEnds)
{
    MovCamInterpolator i(MovCamInterpolator::TARGET_ZOOM, 1.0f, 2.0f, 2.0f, 3.0f);
    struct Frame { float at; bool applies; float value; bool over; };
    const Frame kFrames[] = {
        {0.5f, false, 0.0f, false}, {1.5f, false, 0.0f, false}, {2.0f, true, 1.0f, false},
        {3.5f, true, 1.5f, false},  {5.0f, true, 2.0f, false},  {5.5f, true, 2.0f, true},
    };
    float now = 0.0f;
    for (const Frame& f : kFrames)
    {
        float value = -1.0f;
        const bool applies = i.Step(f.at - now, value);
        now = f.at;
        EXPECT_EQ(applies, f.applies) << f.at;
        if (f.applies)
        {
            EXPECT_FLOAT_EQ(value, f.value) << f.at;
        }
        EXPECT_EQ(i.IsOver(), f.over) << f.at;
    }
    // No duration: the end value at once.
    MovCamInterpolator instant(MovCamInterpolator::TARGET_MOVE_SPEED, 0.0f, 5.0f, 0.0f, 0.0f);
    float value = 0.0f;
    ASSERT_TRUE(instant.Step(0.01f, value));
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(MovCamInterpolator::TypeOf("rotspeed"), MovCamInterpolator::TARGET_ROT_SPEED);
    EXPECT_EQ(MovCamInterpolator::TypeOf("wobble"), MovCamInterpolator::TARGET_NONE);
}

TEST_F(CameraFunctionsTest, ShakeStaysBetweenBaseAndMaximum)
{
    // The scene owns the mover; the game only points at it.
    auto* moverEntity = new CameraMover;
    moverEntity->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    SEntity::InitEntity(moverEntity, false);
    CameraMover& mover = *moverEntity;
    game->m_CameraMover = &mover;
    ASSERT_EQ(Run("Camera_SetShakeMax(1) Camera_SetShakeBase(0.2)"), "");
    struct Case { float amount; float shake; };
    const Case kCases[] = {{0.3f, 0.5f}, {5.0f, 1.0f}, {-1.0f, 0.2f}};
    for (const Case& c : kCases)
    {
        mover.shake = 0.2f;
        ASSERT_EQ(Run("Camera_Shake(" + std::to_string(c.amount) + ")"), "");
        EXPECT_FLOAT_EQ(mover.shake, c.shake) << c.amount;
    }
    mover.shake = 0.8f;
    ASSERT_EQ(Run("Camera_SetShakeMax(0.5)"), "");
    EXPECT_FLOAT_EQ(mover.shake, 0.5f);
    game->m_CameraMover = nullptr;
    EXPECT_EQ(Run("Camera_Shake(1)"), "") << "no camera: logged, not raised";
}

} // namespace
