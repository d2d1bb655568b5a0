// The side-switch cheat: the local player's party flips between 0 and 1 and every live entity of
// the running scene hears of its recon level for the new side.
#include "MCheats.h"

#include "NetTestSupport.h"

#include "GGame.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

struct ReconProbe : nettest::TestEntity
{
    explicit ReconProbe(uint16_t id) : nettest::TestEntity(id) {}
    void OnReconLevelChanged(SEntity::_Party party, MReconDataParty::Levels before,
                             MReconDataParty::Levels after) override
    {
        heard.push_back(std::to_string(int(party)) + ":" + std::to_string(int(before)) + ">" +
                        std::to_string(int(after)));
    }
    std::vector<std::string> heard;
};

class CheatsNextParty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        game = std::make_unique<GGame>("cachedload");
        game->m_MultiPlayer.SetMyPlayerIndex(2);
    }
    void TearDown() override
    {
        SScene::GameScene = nullptr;
        entities.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        game.reset();
    }
    ReconProbe* Make(uint16_t id)
    {
        entities.emplace_back(new ReconProbe(id));
        entities.back()->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        entities.back()->mActive = true;
        return entities.back().get();
    }
    std::unique_ptr<GGame> game;
    SScene scene;
    std::vector<std::unique_ptr<ReconProbe>> entities;
};

TEST_F(CheatsNextParty, PartyFlipsAndLiveEntitiesHearTheirLevel)
{
    MPlayerInfo* me = game->m_MultiPlayer.GetPlayer(2);
    ASSERT_NE(me, nullptr);
    me->m_Party = 0;
    ReconProbe* seen = Make(40);
    ReconProbe* dead = Make(41);
    ReconProbe* idle = Make(42);
    dead->mKilled = true;
    idle->mActive = false;
    SScene::GameScene = &scene;
    game->m_EntityListsValid = true;

    MCheats cheats;
    cheats.NextParty();
    EXPECT_EQ(me->m_Party, 1);
    const int level = int(seen->GetReconLevel(1));
    const std::string expected = "1:" + std::to_string(level) + ">" + std::to_string(level);
    EXPECT_EQ(seen->heard, std::vector<std::string>{expected});
    EXPECT_TRUE(dead->heard.empty());
    EXPECT_TRUE(idle->heard.empty());
    EXPECT_FALSE(game->m_EntityListsValid);

    cheats.NextParty();  // twice: back where it started
    EXPECT_EQ(me->m_Party, 0);
    EXPECT_EQ(seen->heard.size(), 2u);

    me->m_Party = 2;  // neither side: to side 0
    cheats.NextParty();
    EXPECT_EQ(me->m_Party, 0);
    dead->mKilled = false;
}

TEST_F(CheatsNextParty, WithoutASceneOnlyThePartyChanges)
{
    MPlayerInfo* me = game->m_MultiPlayer.GetPlayer(2);
    me->m_Party = 1;
    MCheats cheats;
    cheats.NextParty();
    EXPECT_EQ(me->m_Party, 0);
}

} // namespace
