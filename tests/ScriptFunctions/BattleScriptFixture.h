#pragma once
// A script host over a game in battle: the order tests make their units in its scene.
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "GIDialogBox.h"
#include "MNetEntity.h"

#include <memory>

namespace scripttest
{

class BattleScriptFixture : public ScriptFixture
{
protected:
    // The game first: the host the entities use is then the fixture's, with the game's functions.
    void StartBattle()
    {
        MNetEntity::ResetStatics();
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        StartHost(nullptr);
    }
    void TearDown() override
    {
        ScriptFixture::TearDown();
        // A scene end may have left its restart request open.
        GIDialogBox::ResetInstance();
        game.reset();
        MNetEntity::ResetStatics();
    }
    OrderedUnit* MakeUnit(EntityTypes type, int kind, const char* name)
    {
        auto* e = new OrderedUnit(type, kind, name);
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitEntity(e, false);
        return e;
    }

    std::unique_ptr<GGame> game;
};

} // namespace scripttest
