// The game object's frame drawing, the GUI render switch, the camera, the camera mover, the
// active unit and frame capture.
#include "GGame.h"

#include "CameraMover.h"
#include "EntityTypes.h"
#include "GInterface.h"
#include "GVSpace.h"
#include "SEntity.h"
#include "TvGlobals.h"
#include "cOptions.h"
#include "cParalellizer.h"

#include "3D/c3dNode.h"
#include "3D/cCamera.h"
#include "3D/cRenderManager.h"
#include "3D/cSceneRenderer.h"
#include "GUI/cGuiLayer.h"
#include "GUI/cGuiManager.h"
#include "Input/cInputSystem.h"
#include "Math/cAABox.h"
#include "Math/cVisibilityPlanes.h"
#include "RenderApi/Renderable.h"
#include "RenderApi/cRender.h"
#include "Sound/cSoundSystem.h"
#include "System/OrnString.h"
#include "System/cConsole.h"
#include "System/cRenderWindow.h"
#include "classlib/Debugging/CDebugLog.h"
#include "winapi/Files/FileAPI.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

SEntity* ActUnit = nullptr;
Orn::c3dNode* Act3DNode = nullptr;
sActUnitHooks ActUnitHooks;
bool Capture = false;
const char* CapDirNameBase = "cap";
int CapDirId = -1;
int CapNameId = 0;

namespace
{

constexpr int kRenderPassIdle = 0;
constexpr int kRenderPassBegun = 1;
constexpr int kRenderPassRendered = 2;
// Logical input that switches frame capture.
constexpr int kInputCapture = 29;
// Four-digit folder and picture numbers.
constexpr int kCaptureNumbers = 10000;

void SoundSystemUpdate()
{
    Orn::cSoundSystem* sound = Orn::cSoundSystem::s_InstanceDirect;
    if (sound == nullptr)
        return;
    Orn::cMatrix4x4 listener = Orn::cMatrix4x4::Identity();
    Orn::cVector3 velocity;
    if (gvSpace != nullptr)
        gvSpace->GetSoundReferences(listener, velocity);
    sound->Update(listener, velocity);
}

bool IsGuiKeptNode(const Orn::c3dNode* node)
{
    const char* name = node->GetName().GetText();
    return Orn::StringCompareNoCase(name, "_Console") == 0 || Orn::StringCompareNoCase(name, "_Fps") == 0;
}

// The entity whose node is the active node: a vehicle itself, a plane squadron's pilot.
SEntity* ActiveNodeEntity(SEntity* unit)
{
    if (unit == nullptr)
        return nullptr;
    if (unit->IsA(ET_VEHICLE))
        return unit;
    if (unit->IsA(ET_PLANESQUADRON))
        return ActUnitHooks.SquadronPilot != nullptr ? ActUnitHooks.SquadronPilot(unit) : nullptr;
    return nullptr;
}

void PublishActNode()
{
    if (Orn::cRenderManager* manager = Orn::cRenderManager::s_InstanceDirect)
        manager->SetActObject(Act3DNode);
}

} // namespace

// ---- Frame drawing -----------------------------------------------------------------------

bool GGame::BeginRender()
{
    if (m_RenderPass != kRenderPassIdle)
        return true;
    // The loading screen's thread owns the device while it draws.
    if (Orn::cSceneRenderer::InstancePtr()->GetState() != 0)
        return false;
    if (Orn::cRender::s_InstanceDirect != nullptr)
        Orn::cRender::s_InstanceDirect->BeginRender();
    m_RenderPass = kRenderPassBegun;
    return true;
}

void GGame::Render()
{
    if (m_RenderPass != kRenderPassBegun)
        return;
    m_RenderPass = kRenderPassRendered;
    if (auto* flags = cParalellizer<FlagProcess>::s_InstanceDirect)
    {
        flags->DoProcess(m_FrameSeconds);
        flags->WaitProcessEnd();
    }
    // The 3D world when it is the lowest visible level; the maps draw with their screens.
    if (gvSpace != nullptr && !m_MoviePlaying && GInterface::lowestVisibleLevel == 1)
        gvSpace->Render();
    SoundSystemUpdate();
    if (m_State != GS_LOGOS && m_State != GS_TITLE && m_State != GS_MAINMENU_REQUEST && GetInputPress(kInputCapture))
        SetCapture(!Capture);
    Orn::cGuiManager::InstancePtr()->Render();
    Orn::cSceneRenderer* scene = Orn::cSceneRenderer::InstancePtr();
    scene->Flush();
    Orn::cConsole::InstancePtr();
    if (Orn::cRenderManager* manager = Orn::cRenderManager::s_InstanceDirect)
        manager->ClearDistortParticleBuffer();
    scene->FlushNotes();
}

void GGame::EndRender()
{
    if (m_RenderPass != kRenderPassRendered || Orn::cSceneRenderer::InstancePtr()->GetState() != 0)
        return;
    Orn::cRender* render = Orn::cRender::s_InstanceDirect;
    if (Capture && CapNameId < kCaptureNumbers)
    {
        char path[64];
        std::snprintf(path, sizeof(path), "%s%04d\\scr%04d.png", CapDirNameBase, CapDirId, CapNameId);
        ++CapNameId;
        if (render != nullptr)
            render->EndRenderAndSave(path);
    }
    else if (render != nullptr)
        render->EndRender();
    m_RenderPass = kRenderPassIdle;
}

void GGame::MiniGameCycle()
{
    GInterface::MoveActiveInterfaces(0.0f);
    Orn::cGuiManager::InstancePtr()->Update(0.0f, false);
    BeginRender();
    Render();
    EndRender();
}

void GGame::SetCapture(bool on)
{
    if (Capture == on)
        return;
    Capture = on;
    if (!on)
        return;
    // Four-digit folder numbers: the search ends when they are used up.
    while (CapDirId + 1 < kCaptureNumbers)
    {
        ++CapDirId;
        char folder[32];
        std::snprintf(folder, sizeof(folder), "%s%04d", CapDirNameBase, CapDirId);
        if (Carapace::carapace_mkdir(folder, 0777, true) == 0)
        {
            CapNameId = 0;
            return;
        }
    }
    CDebugLog::GetDebugLog().LogLine("capture: no free folder number left");
    Capture = false;
}

// ---- GUI ---------------------------------------------------------------------------------

void GGame::EnableGuiRender(bool enable)
{
    m_GuiRenderEnabled = enable;
    if (enable)
    {
        for (const auto& [node, visibility] : m_HiddenGuiNodes)
            node->SetVisibility(visibility, false);
        m_HiddenGuiNodes.clear();
        return;
    }
    for (Orn::cGuiLayer* layer : Orn::cGuiManager::InstancePtr()->GetLayers())
    {
        Orn::c3dNode* root = layer != nullptr ? layer->GetRoot() : nullptr;
        if (root == nullptr)
            continue;
        for (size_t i = 0; i < root->GetChildCount(); ++i)
        {
            Orn::c3dNode* node = root->GetChild(i);
            if (IsGuiKeptNode(node))
                continue;
            // A node hidden twice keeps the visibility it had before the first hiding.
            auto it = std::find_if(m_HiddenGuiNodes.begin(), m_HiddenGuiNodes.end(),
                                   [node](const auto& entry) { return entry.first == node; });
            if (it == m_HiddenGuiNodes.end())
                m_HiddenGuiNodes.emplace_back(node, node->GetVisibility());
            node->SetVisibility(0.0f, false);
        }
    }
}

void GGame::ToggleTips(bool hide)
{
    if (hide == m_TipsShown || m_NetworkErrorState != 0)
        return;
    m_TipsShown = hide;
    // Interface 40, dialog box, frame rate, console, hints.
    static const std::vector<int> kStayOnScreen = {40, 85, 87, 93, 52};
    ProcessLayerList(kStayOnScreen, hide);
}

void GGame::AddRenderable(Renderable* renderable)
{
    m_Renderables.push_back(renderable);
}

void GGame::RenderRenderables()
{
    for (Renderable* renderable : m_Renderables)
        renderable->Render();
}

void GGame::Screen_Print_xy(float x, float y, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Orn::cConsole::InstancePtr()->cPrintf(x, y, "%s\n", text);
}

// ---- Camera ------------------------------------------------------------------------------

void GGame::SetNearZ(float z)
{
    if (m_GameCamera != nullptr)
        m_GameCamera->SetNearZ(z);
}

void GGame::SetAspectRatio()
{
    if (m_GameCamera == nullptr)
        return;
    if (Orn::cRenderWindow* window = Orn::cRenderWindow::s_InstanceDirect)
        m_GameCamera->SetAspectRatio(window->m_AspectRatio);
    m_GameCamera->SetClearFlags(7);
    m_GameCamera->GetViewport().SetSize(Orn::cVector2i{Options.ScreenW, Options.ScreenH});
    m_GameCamera->SetFarZ(20000.0f);
    const float base = Options.m_FOV * TvGlobals::Instance().m_FovScales[m_ZoomRateType];
    // Without the zoom table the present field of view cannot be expressed as a factor.
    if (base > 0.0f)
        SetZoomRate(m_GameCamera->GetFov() / base, m_ZoomRateType);
}

void GGame::SetZoomRate(float factor, eZoomRateType type)
{
    if (type < ZOOM_DEFAULT || type >= TvGlobals::kFovScaleCount)
        return;
    m_ZoomRateType = type;
    // While paused only a hint in single player lets the view zoom.
    if (m_Paused)
    {
        const GInterface* hints = GInterface::Interfaces[GI_HINTSYSTEM];
        if (GetCurrentMultiState() != kMultiStateSolo || gvSpace == nullptr || hints == nullptr || !hints->shown)
            return;
    }
    if (m_GameCamera != nullptr)
        m_GameCamera->SetFov(Options.m_FOV * TvGlobals::Instance().m_FovScales[type] * factor);
}

bool GGame::Visible(const Orn::cAABox& box) const
{
    Orn::cCamera* camera = m_CameraMover != nullptr ? m_CameraMover->GetCamera() : nullptr;
    return camera != nullptr && camera->IsVisible(box) != Orn::cVisibilityPlanes::kOutside;
}

void GGame::SetCameraMover(CameraMover* mover)
{
    if (mover == m_CameraMover)
        return;
    if (mover != nullptr)
        mover->InitWithPrevCameraMover(m_CameraMover);
    if (m_CameraMover != nullptr)
    {
        CameraMover* previous = m_CameraMover;
        m_CameraMover = nullptr;
        previous->SetKill(SEntity::KR_SOFT);
    }
    m_CameraMover = mover;
    if (mover != nullptr)
    {
        mover->Activate(false);
        mover->SetCamera(m_GameCamera);
        // The sway of the time of day comes with the day-time manager.
    }
}

// ---- Active unit -------------------------------------------------------------------------

void SetActUnit(SEntity* entity)
{
    ActUnit = entity;
    SEntity* source = ActiveNodeEntity(entity);
    Act3DNode = source != nullptr && (source->IsA(ET_PLANE) || source->IsA(ET_PLANESQUADRON)) ? source->Get3dNode()
                                                                                               : nullptr;
    PublishActNode();
}

void SetAct3DNode(Orn::c3dNode* node)
{
    Act3DNode = node;
    PublishActNode();
}

SEntity* GetActVehicle()
{
    return ActiveNodeEntity(ActUnit);
}

bool IsWatchedUnit(SEntity* plane)
{
    // The movie cameras' own watch rules come with their screens.
    if (gvSpace == nullptr || plane == nullptr)
        return false;
    if (plane == ActUnit)
        return true;
    return ActUnit != nullptr && plane->IsA(ET_PLANE) && ActUnit->IsA(ET_PLANESQUADRON) &&
           ActUnitHooks.LeadsWingOf != nullptr && ActUnitHooks.LeadsWingOf(plane, ActUnit);
}

void dump_memcso(const char* name)
{
    (void)name;
}
