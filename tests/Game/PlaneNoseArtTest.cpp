// The nose art a plane shows: its owner player's choice for its party, in networked games only,
// named from the game's nose-art table.
#include "GameTestSupport.h"

#include "MPlaneFighter.h"
#include "MPlayerInfo.h"
#include "PlaneGlobals.h"
#include "TvFragile.h"
#include "cTvLua.h"

#include <memory>
#include <string>
#include <vector>

using GameTest::GameFixture;

namespace {

int g_NoseArtNetMode = 0;
std::vector<std::string> g_NoseArtShown;

class PlaneNoseArt : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        g_NoseArtShown.clear();
        TvFragile::s_GameLink.networkMode = [] { return g_NoseArtNetMode; };
        MPlane::s_PlaneLink.applyNoseArt = [](MPlane&, const Orn::tString<char>& texture) {
            g_NoseArtShown.push_back(texture.GetText());
        };
        ASSERT_TRUE(m_Game->m_TvLua->Init());
        ASSERT_TRUE(m_Game->m_TvLua->GetLua().DoString(
            "NoseArt = { [1] = { Texture = 'shark.dds' }, [2] = { Texture = 'tiger.dds' }, [3] = { Name = 'x' } }"));
    }
    void TearDown() override
    {
        TvFragile::ResetGameLink();
        MPlane::ResetPlaneLink();
        GameFixture::TearDown();
        PlaneGlobals::ResetInstance();
    }
};

TEST_F(PlaneNoseArt, TheOwnersChoiceForThePlanesPartyInNetworkedGamesOnly)
{
    struct Case {
        int netMode;
        int owner;
        int party;
        const char* shown;  // null: nothing applied
    };
    const Case kCases[] = {
        {1, 2, 0, "models/Textures/noseart/shark.dds"},
        {2, 2, 1, "models/Textures/noseart/tiger.dds"},
        {0, 2, 0, nullptr},  // single player
        {1, -1, 0, nullptr}, // no owner
        {1, 9, 0, nullptr},  // no such player
        {1, 2, 2, nullptr},  // an entry without a texture
    };
    const int32_t choice[MPlayerInfo::kPartyCount] = {1, 2, 3};
    m_Game->m_MultiPlayer.GetPlayer(2)->SetPimpTextureIndices(choice);
    for (const Case& c : kCases) {
        g_NoseArtShown.clear();
        g_NoseArtNetMode = c.netMode;
        auto plane = std::make_unique<MPlaneFighter>(static_cast<unsigned short>(300), nullptr);
        plane->mOwnerPlayer = static_cast<SGameEntity::_Players>(c.owner);
        plane->mParty = static_cast<SEntity::_Party>(c.party);
        plane->UpdateNoseArt();
        if (c.shown == nullptr) {
            EXPECT_TRUE(g_NoseArtShown.empty()) << c.netMode << " " << c.owner << " " << c.party;
            continue;
        }
        ASSERT_EQ(g_NoseArtShown.size(), 1u) << c.netMode << " " << c.owner;
        EXPECT_EQ(g_NoseArtShown[0], c.shown);
    }
    g_NoseArtNetMode = 0;
}

} // namespace
