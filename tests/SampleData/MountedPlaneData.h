#pragma once
// The sample plane classes ready to build planes: the staged data mounted, the game's model
// reader behind the type checks, the script host with the VehicleClass table and the plane kinds
// registered. Tear-down resets what the set-up and the planes touched.

#include "MountedData.h"

#include "3D/cSceneManager.h"
#include "MGameObject.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "PlaneGlobals.h"
#include "TvEfx.h"
#include "cTvLua.h"

namespace SampleData {

class MountedPlaneData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        MVehicleClass::ResetRegistry();
        MGameObjectTemplate::RegisterHandlers();
        TvFragileClass::SetModelHooks(
            [](const Orn::tString<char>& mesh) { return MGameObjectTemplate::CreateFromFile(mesh); },
            [](MGameObjectTemplate* t) { t->Release(); }, nullptr);
        ASSERT_TRUE(m_Host.Init());
        ASSERT_TRUE(m_Host.LoadLib());
        MVehicleClass::SetScriptState(&m_Host.GetLua());
        MPlaneClass::RegisterKinds();
    }
    void TearDown() override
    {
        MPlane::ResetPlaneLink();
        MVehicleClass::ResetRegistry();
        TvFragileClass::SetModelHooks(nullptr, nullptr, nullptr);
        Orn::cSceneManager::ResetInstance();
        MPlaneClass::ResetLinks();
        PlaneGlobals::ResetInstance();
        TvEfxDef::Reset();
        m_Host.Term();
        MountedScriptData::TearDown();
    }
    cTvLua m_Host;
};

} // namespace SampleData
