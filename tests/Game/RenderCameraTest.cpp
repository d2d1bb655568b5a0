// Frame drawing, the GUI render switch, capture, the camera, the camera mover and the active
// unit. Entities are made with new: they count on zero-filled allocation.
#include "GameTestSupport.h"

#include "CameraMover.h"
#include "GInterface.h"
#include "GVSpace.h"
#include "SEntity.h"
#include "TvGlobals.h"
#include "cOptions.h"

#include "3D/c3dNode.h"
#include "3D/cCamera.h"
#include "3D/cRenderManager.h"
#include "3D/cSceneRenderer.h"
#include "GUI/cGuiLayer.h"
#include "Math/cAABox.h"
#include "RenderApi/Renderable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using GameTest::GameFixture;
using GameTest::RecordingRender;
using GameTest::Trace;
using S = GGame::GameStateEnum;

namespace
{

struct SavingRender : RecordingRender
{
    void EndRenderAndSave(const char* path) override { Trace().push_back(std::string("save ") + path); }
};

// An entity answering a set of types, with a node of its own.
struct TypedEntity : SEntity
{
    TypedEntity(std::initializer_list<EntityTypes> types) : m_Types(types) {}
    bool IsA(EntityTypes type) const override
    {
        return std::find(m_Types.begin(), m_Types.end(), type) != m_Types.end();
    }
    Orn::c3dNode* Get3dNode() override { return &m_Node; }
    std::vector<EntityTypes> m_Types;
    Orn::c3dNode m_Node;
};

struct NotedMover : CameraMover
{
    void InitWithPrevCameraMover(CameraMover* previous) override { m_Previous = previous; }
    CameraMover* m_Previous = nullptr;
};

struct CountingRenderable : Renderable
{
    explicit CountingRenderable(int id) : m_Id(id) {}
    void Render() override { Trace().push_back("renderable " + std::to_string(m_Id)); }
    int m_Id;
};

class RenderCamera : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        GInterface::ResetRegistry();
        Orn::cSceneRenderer::InstancePtr()->SetState(0);
        m_SavedFov = Options.m_FOV;
        m_SavedShake = Options.cameraShake;
        for (int i = 0; i < TvGlobals::kFovScaleCount; ++i)
            m_SavedScales[i] = TvGlobals::Instance().m_FovScales[i];
    }
    void TearDown() override
    {
        m_Game->SetCameraMover(nullptr);
        delete gvSpace;
        gvSpace = nullptr;
        SetActUnit(nullptr);
        ActUnitHooks = sActUnitHooks{};
        Orn::cSceneRenderer::InstancePtr()->SetState(0);
        Options.m_FOV = m_SavedFov;
        Options.cameraShake = m_SavedShake;
        for (int i = 0; i < TvGlobals::kFovScaleCount; ++i)
            TvGlobals::Instance().m_FovScales[i] = m_SavedScales[i];
        GInterface::ResetRegistry();
        GameFixture::TearDown();
    }
    Orn::cCamera& MakeCamera()
    {
        if (m_Game->m_GameCamera == nullptr)
            m_Game->m_GameCamera = new Orn::cCamera(Orn::tString<char>("GameCamera"));
        return *m_Game->m_GameCamera;
    }

    float m_SavedFov = 0.0f;
    bool m_SavedShake = true;
    float m_SavedScales[TvGlobals::kFovScaleCount] = {};
};

} // namespace

TEST_F(RenderCamera, FramesWaitWhileTheLoadingThreadDraws)
{
    SavingRender render;
    SetState(S::GS_BATTLE);
    // Render without a begun frame draws nothing.
    m_Game->Render();
    m_Game->EndRender();
    EXPECT_TRUE(Trace().empty());

    ASSERT_TRUE(m_Game->BeginRender());
    m_Game->Render();
    Orn::cSceneRenderer::InstancePtr()->SetState(1);
    m_Game->EndRender();
    // Open until the animation stops; a new frame is not begun meanwhile.
    EXPECT_TRUE(m_Game->BeginRender());
    m_Game->Render();
    Orn::cSceneRenderer::InstancePtr()->SetState(0);
    m_Game->EndRender();
    ASSERT_TRUE(m_Game->BeginRender());
    m_Game->Render();
    m_Game->EndRender();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"begin 13", "end 13", "begin 13", "end 13"}));

    // An idle renderer refuses nothing; a busy one refuses a new frame.
    Orn::cSceneRenderer::InstancePtr()->SetState(1);
    EXPECT_FALSE(m_Game->BeginRender());
}

TEST_F(RenderCamera, CaptureNumbersFoldersAndPictures)
{
    SavingRender render;
    SetState(S::GS_BATTLE);
    const std::string base = ::testing::TempDir() + "gamecap" + std::to_string(::getpid()) + "_";
    const char* savedBase = CapDirNameBase;
    CapDirNameBase = base.c_str();
    CapDirId = -1;
    Capture = false;
    auto folder = [&base](int id) {
        char name[16];
        std::snprintf(name, sizeof(name), "%04d", id);
        return base + name;
    };
    GGame::SetCapture(true);
    GGame::SetCapture(true);
    EXPECT_EQ(CapDirId, 0);
    struct stat info{};
    EXPECT_EQ(::stat(folder(0).c_str(), &info), 0);
    for (int i = 0; i < 2; ++i)
    {
        m_Game->BeginRender();
        m_Game->Render();
        m_Game->EndRender();
    }
    EXPECT_EQ(Trace().at(1), "save " + folder(0) + "\\scr0000.png");
    EXPECT_EQ(Trace().at(3), "save " + folder(0) + "\\scr0001.png");
    // Off and on again: the next folder, pictures from 0 again.
    GGame::SetCapture(false);
    GGame::SetCapture(true);
    EXPECT_EQ(CapDirId, 1);
    EXPECT_EQ(CapNameId, 0);
    GGame::SetCapture(false);
    ::rmdir(folder(0).c_str());
    ::rmdir(folder(1).c_str());
    CapDirNameBase = savedBase;
    CapDirId = -1;
}

TEST_F(RenderCamera, GuiHidingKeepsTheFirstVisibilityAndSparesTheConsole)
{
    auto* root = new Orn::c3dNode(Orn::tString<char>("root"));
    auto* hud = new Orn::c3dNode(Orn::tString<char>("Hud"));
    auto* console = new Orn::c3dNode(Orn::tString<char>("_CONSOLE"));
    auto* fps = new Orn::c3dNode(Orn::tString<char>("_fps"));
    for (Orn::c3dNode* node : {hud, console, fps})
    {
        node->SetParent(root);
        node->Release();  // the parent's reference keeps it
    }
    hud->SetVisibility(0.7f, false);
    Orn::cGuiLayer layer;
    layer.SetRoot(root);
    m_Gui.AddLayer(&layer);

    m_Game->EnableGuiRender(false);
    m_Game->EnableGuiRender(false);
    EXPECT_FLOAT_EQ(hud->GetVisibility(), 0.0f);
    EXPECT_FLOAT_EQ(console->GetVisibility(), 1.0f);
    EXPECT_FLOAT_EQ(fps->GetVisibility(), 1.0f);
    m_Game->EnableGuiRender(true);
    EXPECT_FLOAT_EQ(hud->GetVisibility(), 0.7f);
    EXPECT_TRUE(m_Game->m_HiddenGuiNodes.empty());
    root->Kill();
}

TEST_F(RenderCamera, ActiveUnitGivesThePlaneNodeOnly)
{
    auto shipOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_VEHICLE, ET_SHIP});
    TypedEntity& ship = *shipOwned;
    auto planeOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_VEHICLE, ET_PLANE});
    TypedEntity& plane = *planeOwned;
    auto squadronOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_PLANESQUADRON});
    TypedEntity& squadron = *squadronOwned;
    auto buildingOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_NULL});
    TypedEntity& building = *buildingOwned;
    static TypedEntity* s_Lead = nullptr;
    s_Lead = &plane;
    ActUnitHooks.SquadronPilot = [](SEntity*) -> SEntity* { return s_Lead; };
    Orn::cRenderManager manager;
    struct Case { const char* what; SEntity* unit; SEntity* vehicle; Orn::c3dNode* node; };
    const Case kCases[] = {
        {"ship", &ship, &ship, nullptr},
        {"plane", &plane, &plane, &plane.m_Node},
        {"squadron", &squadron, &plane, &plane.m_Node},
        {"building", &building, nullptr, nullptr},
        {"none", nullptr, nullptr, nullptr},
    };
    for (const Case& c : kCases)
    {
        SetActUnit(c.unit);
        EXPECT_EQ(ActUnit, c.unit) << c.what;
        EXPECT_EQ(GetActVehicle(), c.vehicle) << c.what;
        EXPECT_EQ(Act3DNode, c.node) << c.what;
        EXPECT_EQ(manager.GetActObject(), c.node) << c.what;
    }
}

TEST_F(RenderCamera, WatchedPlaneIsTheActiveUnitOrAWingLeaderOfIt)
{
    auto planeOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_VEHICLE, ET_PLANE});
    TypedEntity& plane = *planeOwned;
    auto leaderOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_VEHICLE, ET_PLANE});
    TypedEntity& leader = *leaderOwned;
    auto squadronOwned = std::make_unique<TypedEntity>(std::initializer_list<EntityTypes>{ET_PLANESQUADRON});
    TypedEntity& squadron = *squadronOwned;
    static TypedEntity* s_Leader = nullptr;
    s_Leader = &leader;
    ActUnitHooks.LeadsWingOf = [](SEntity* p, SEntity*) { return p == s_Leader; };
    SetActUnit(&plane);
    EXPECT_FALSE(IsWatchedUnit(&plane)) << "no in-game view";
    gvSpace = new GVSpace();
    EXPECT_TRUE(IsWatchedUnit(&plane));
    EXPECT_FALSE(IsWatchedUnit(&leader));
    SetActUnit(&squadron);
    EXPECT_TRUE(IsWatchedUnit(&leader));
    EXPECT_FALSE(IsWatchedUnit(&plane));
}

TEST_F(RenderCamera, TipsToggleOnceAndNotDuringANetworkError)
{
    struct TipScreen : GInterface
    {
        explicit TipScreen(int id) : m_Id(id) {}
        GInterfaceIDs getID() const override { return static_cast<GInterfaceIDs>(m_Id); }
        void getLayers(std::vector<Orn::cGuiLayer*>& layers) override { layers.push_back(&m_Layer); }
        Orn::cGuiLayer m_Layer;
        int m_Id;
    };
    TipScreen hud(70);
    TipScreen hints(GI_HINTSYSTEM);
    hud.Init();
    hints.Init();
    m_Game->m_NetworkErrorState = 1;
    m_Game->ToggleTips(true);
    EXPECT_FLOAT_EQ(hud.m_Layer.GetOffsetX(), 0.0f);
    m_Game->m_NetworkErrorState = 0;
    m_Game->ToggleTips(true);
    m_Game->ToggleTips(true);
    EXPECT_FLOAT_EQ(hud.m_Layer.GetOffsetX(), -1000.0f);
    EXPECT_FLOAT_EQ(hints.m_Layer.GetOffsetX(), 0.0f);
    m_Game->ToggleTips(false);
    EXPECT_FLOAT_EQ(hud.m_Layer.GetOffsetX(), 0.0f);
    GInterface::ResetRegistry();
}

TEST_F(RenderCamera, CameraMoverHandOverKillsTheOldOneAndGivesTheCamera)
{
    Orn::cCamera& camera = MakeCamera();
    auto* first = new NotedMover();
    auto* second = new NotedMover();
    m_Game->SetCameraMover(first);
    EXPECT_EQ(m_Game->GetCameraMover(), first);
    EXPECT_EQ(first->GetCamera(), &camera);
    EXPECT_TRUE(first->mActive);
    EXPECT_EQ(first->m_Previous, nullptr);
    m_Game->SetCameraMover(first);
    EXPECT_FALSE(first->mKillRequested) << "the same mover again changes nothing";
    m_Game->SetCameraMover(second);
    EXPECT_EQ(second->m_Previous, first);
    EXPECT_TRUE(first->mKillRequested);
    EXPECT_EQ(first->mKillReason, SEntity::KR_SOFT);
    // The active mover's real kill takes it out of the game.
    second->RealKill();
    EXPECT_EQ(m_Game->GetCameraMover(), nullptr);
    EXPECT_EQ(second->GetCamera(), nullptr);
    SEntity::GarbageCollection();
    delete first;
    delete second;
}

TEST_F(RenderCamera, VisibleNeedsAMoverWithACameraThatSeesTheBox)
{
    const Orn::cAABox ahead{{-1.0f, -1.0f, 99.0f}, {1.0f, 1.0f, 101.0f}};
    const Orn::cAABox behind{{-1.0f, -1.0f, -101.0f}, {1.0f, 1.0f, -99.0f}};
    EXPECT_FALSE(m_Game->Visible(ahead));
    MakeCamera();
    auto* mover = new NotedMover();
    m_Game->SetCameraMover(mover);
    EXPECT_TRUE(m_Game->Visible(ahead));
    EXPECT_FALSE(m_Game->Visible(behind));
    m_Game->SetCameraMover(nullptr);
    SEntity::GarbageCollection();
    delete mover;
}

TEST_F(RenderCamera, ZoomScalesTheOptionsFieldOfViewUnlessPaused)
{
    Orn::cCamera& camera = MakeCamera();
    Options.m_FOV = 0.7f;
    TvGlobals::Instance().m_FovScales[0] = 1.0f;
    TvGlobals::Instance().m_FovScales[2] = 0.5f;
    SetState(S::GS_BATTLE);
    m_Game->SetZoomRate(2.0f, GGame::ZOOM_PLANE);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.7f);
    m_Game->SetNearZ(0.25f);
    EXPECT_FLOAT_EQ(camera.GetNearZ(), 0.25f);
    // The aspect update keeps the zoom factor.
    m_Game->SetAspectRatio();
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.7f);
    EXPECT_FLOAT_EQ(camera.GetFarZ(), 20000.0f);
    EXPECT_EQ(camera.GetViewport().GetSize(), (Orn::cVector2i{Options.ScreenW, Options.ScreenH}));
    // Paused in single player without a hint: no zoom.
    m_Game->SetPaused(true, false, true);
    m_Game->SetZoomRate(1.0f, GGame::ZOOM_DEFAULT);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.7f);
    EXPECT_EQ(m_Game->m_ZoomRateType, GGame::ZOOM_DEFAULT);
}

TEST_F(RenderCamera, RenderablesDrawInInsertionOrderThroughTheView)
{
    CountingRenderable a(1);
    CountingRenderable b(2);
    m_Game->AddRenderable(&b);
    m_Game->AddRenderable(&a);
    gvSpace = new GVSpace();
    SetState(S::GS_BATTLE);
    m_Game->BeginRender();
    m_Game->Render();
    m_Game->EndRender();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"renderable 2", "renderable 1"}));
}

TEST(CameraMoverTest, ShakeStaysWithinItsBounds)
{
    auto moverOwned = std::make_unique<CameraMover>();
    CameraMover& mover = *moverOwned;
    mover.shakeMax = 1.0f;
    mover.Shake(0.3f);
    EXPECT_FLOAT_EQ(mover.shake, 0.3f);
    mover.Shake(1.0f);
    EXPECT_FLOAT_EQ(mover.shake, 1.0f);
    mover.ClearShake();
    mover.SetShakeBase(0.5f);
    EXPECT_FLOAT_EQ(mover.shake, 0.5f);
    mover.ClearShake();
    mover.Shake(0.1f);
    EXPECT_FLOAT_EQ(mover.shake, 0.5f);
    mover.shakeBase = 0.0f;
    mover.ClearShake();
    mover.ShakeMin(2.0f);
    EXPECT_FLOAT_EQ(mover.shake, 2.0f);
    mover.ShakeMin(0.5f);
    EXPECT_FLOAT_EQ(mover.shake, 1.0f);
    mover.shake = 0.5f;
    mover.SetShakeMax(0.2f);
    EXPECT_FLOAT_EQ(mover.shake, 0.2f);
    mover.SetShakeBase(0.4f);
    EXPECT_FLOAT_EQ(mover.shake, 0.4f);
}

TEST(CameraMoverTest, StepDecaysShakePlacesTheCameraAndLimitsTheSpeed)
{
    const bool savedShake = Options.cameraShake;
    Orn::cCamera camera;
    auto moverOwned = std::make_unique<CameraMover>();
    CameraMover& mover = *moverOwned;
    mover.SetCamera(&camera);
    mover.shakeMax = 2.0f;
    mover.shakeDecay = 1.0f;
    mover.shake = 1.0f;
    mover.Step(0.05f);
    EXPECT_NEAR(mover.shake, 0.76f, 1e-6f);
    Options.cameraShake = false;
    mover.Step(0.05f);
    EXPECT_NEAR(mover.shake, 0.76f, 1e-6f);
    Options.cameraShake = savedShake;

    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    local.SetRow(3, Orn::cVector3(3000.0f, 0.0f, 0.0f));
    mover.SetLocal(local);
    mover.Step(1.0f);
    EXPECT_FLOAT_EQ(mover.velocity.x, 2500.0f);
    EXPECT_FLOAT_EQ(camera.GetVelocity().x, 2500.0f);
    EXPECT_FLOAT_EQ(camera.GetWorldPosition().x, 3000.0f);
    // A zero step places and keeps the velocity.
    local.SetRow(3, Orn::cVector3(3010.0f, 0.0f, 0.0f));
    mover.SetLocal(local);
    mover.Step(0.0f);
    EXPECT_FLOAT_EQ(mover.velocity.x, 2500.0f);
    EXPECT_FLOAT_EQ(mover.lastPosition.x, 3010.0f);
    // Disabled steps do nothing.
    mover.stepEnabled = false;
    local.SetRow(3, Orn::cVector3(0.0f, 0.0f, 0.0f));
    mover.SetLocal(local);
    mover.Step(1.0f);
    EXPECT_FLOAT_EQ(mover.lastPosition.x, 3010.0f);
}

TEST(CameraMoverTest, TypesAndHelpers)
{
    auto moverOwned = std::make_unique<CameraMover>();
    CameraMover& mover = *moverOwned;
    EXPECT_TRUE(mover.IsA(ET_CAMERAMOVER));
    EXPECT_TRUE(mover.IsA(ET_NULL));
    EXPECT_FALSE(mover.IsA(ET_CAMERAMOVER_PLANE));
    EXPECT_EQ(mover.GetOceanExcludeMode(), 2);
    EXPECT_STREQ(mover.GetHimbilimbiCategory(), "Default");
    for (float phase : {mover.himbilimbiPhase.x, mover.himbilimbiPhase.y, mover.himbilimbiPhase.z})
    {
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 6.2831855f);
    }
    Orn::cVector3 v(3.0f, 4.0f, 0.0f);
    VNormalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    Orn::cVector3 zero;
    VNormalize(zero);
    EXPECT_FLOAT_EQ(zero.LengthSq(), 0.0f);
    struct Case { float x0, y0, x1, y1, x, expected; };
    const Case kCases[] = {{0, 10, 100, 20, 50, 15}, {0, 10, 100, 20, 200, 20}, {5, 10, 5, 20, 7, 10},
                           {0, 20, 100, 10, -50, 20}};
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(LinearLimit(c.x0, c.y0, c.x1, c.y1, c.x), c.expected);
}
