#include "ShipLooksFixture.h"

#include <map>
#include <string>
#include <vector>

namespace
{

using shiplooks::LooksTest;

size_t Created(int id)
{
    return TvEfxLog::Count(TvEfxLog::Create, id);
}

TEST_F(LooksTest, FlagSwitchHidesFlagsSmokeAndRopesAndTwoTogglesRestoreThem)
{
    MShip* ship = Make();
    ASSERT_NE(ship->Get3dNode(), nullptr);
    ASSERT_EQ(ship->FlagNodes.size(), 2u);
    // Initialisation shows the flags and starts one smoke per funnel.
    EXPECT_TRUE(ship->FlagsShown);
    EXPECT_EQ(ship->FunnelSmokeEfx.size(), 2u);
    const Orn::cVector3 front = Node(ship, "kotel_front")->GetLocalPosition();
    const Orn::cVector3 back = Node(ship, "stay_rope_back")->GetLocalPosition();
    const Orn::cVector3 upper = Node(ship, "ROPE_upper")->GetLocalPosition();

    std::vector<Orn::tRefPtr<TvEfx>> first(ship->FunnelSmokeEfx.begin(), ship->FunnelSmokeEfx.end());
    ship->KapcsZaszlo();
    EXPECT_FALSE(ship->FlagsShown);
    for (Orn::c3dNode* flag : ship->FlagNodes)
        EXPECT_EQ(flag->GetVisibility(), 0.0f);
    EXPECT_TRUE(ship->FunnelSmokeEfx.empty());
    for (const Orn::tRefPtr<TvEfx>& smoke : first)
    {
        EXPECT_TRUE(smoke->m_Stopped);
        EXPECT_EQ(smoke->m_ReleaseWhenEnded, 1);
    }
    // Ropes are found by name anywhere in the tree, case counting.
    EXPECT_EQ(Node(ship, "kotel_front")->GetVisibility(), 0.0f);
    EXPECT_FLOAT_EQ(Node(ship, "kotel_front")->GetLocalPosition().x, front.x - 100000.0f);
    EXPECT_FLOAT_EQ(Node(ship, "stay_rope_back")->GetLocalPosition().z, back.z - 100000.0f);
    EXPECT_EQ(Node(ship, "ROPE_upper")->GetVisibility(), 1.0f);
    EXPECT_FLOAT_EQ(Node(ship, "ROPE_upper")->GetLocalPosition().y, upper.y);

    ship->KapcsZaszlo();
    EXPECT_TRUE(ship->FlagsShown);
    for (Orn::c3dNode* flag : ship->FlagNodes)
        EXPECT_EQ(flag->GetVisibility(), 1.0f);
    EXPECT_EQ(ship->FunnelSmokeEfx.size(), 2u);
    EXPECT_EQ(Created(shiplooks::kSmokeEfx), 4u);
    EXPECT_EQ(Node(ship, "kotel_front")->GetVisibility(), 1.0f);
    EXPECT_FLOAT_EQ(Node(ship, "kotel_front")->GetLocalPosition().y, front.y);
    EXPECT_FLOAT_EQ(Node(ship, "stay_rope_back")->GetLocalPosition().z, back.z);
}

std::vector<std::string>* g_Paint = nullptr;

TEST_F(LooksTest, CamouflageRepaintsOnlyForAListedNumber)
{
    std::vector<std::string> paint;
    g_Paint = &paint;
    MShip::s_ShipLink.remapTexture = [](MShip&, const char* from, const char* to) {
        g_Paint->push_back(std::string(from) + ">" + to);
    };
    MShip* ship = Make(shiplooks::TypeBody(
        "Camos = { [1] = { TextureRemaps = { {\"hull\", \"hull_grey\"}, {\"deck\", \"deck_dark\"} } },"
        " [3] = { TextureRemaps = { {\"hull\", \"hull_blue\"} }, GunColor = {0.2, 0.3, 0.4, 1} } }"));
    for (unsigned int n : {0u, 2u, 4u, 100u, 0xffffffffu})
    {
        ship->SetCamo(n);
        EXPECT_TRUE(paint.empty()) << n;
    }
    ship->SetCamo(1);
    EXPECT_EQ(paint, (std::vector<std::string>{"hull>hull_grey", "deck>deck_dark"}));
    paint.clear();
    ship->SetCamo(3);
    EXPECT_EQ(paint, (std::vector<std::string>{"hull>hull_blue"}));
    EXPECT_EQ(ship->CamoColor, 0);  // repainting does not choose the ship's camouflage
    g_Paint = nullptr;
}

TEST_F(LooksTest, BinocularViewHidesTheShipsOwnMuzzleFlashes)
{
    MShip* ship = Make();
    std::vector<Orn::tRefPtr<TvEfxElement>> flashes;
    for (int i = 0; i < 2; ++i)
    {
        ship->ArtilleryMuzzles.push_back(
            TvEfx::Get(TvEfxDef::GetEffectDef(90 + i), nullptr, Orn::cVector3(0, 0, 0), false, nullptr));
        flashes.push_back(ship->ArtilleryMuzzles.back()->GetActiveElement("flash"));
    }
    ship->SetBinoc(true);
    EXPECT_TRUE(ship->BinocularView);
    for (const auto& flash : flashes)
        EXPECT_EQ(flash->m_Alpha, 0.0f);
    ship->SetBinoc(false);
    for (const auto& flash : flashes)
        EXPECT_EQ(flash->m_Alpha, 1.0f);
}

TEST(DamageSmokeSlots, FollowTheWorstDamageAndNeverShrink)
{
    struct Case
    {
        int max;
        float damage;
        size_t slots;
    };
    const Case kCases[] = {
        {4, 0.45f, 2}, {4, 1.0f, 4}, {4, 0.0f, 0}, {2, 0.34f, 1}, {2, 0.67f, 2}, {2, 1.0f, 2}, {0, 1.0f, 0},
    };
    for (const Case& c : kCases)
    {
        MDamageSmokeManager m;
        m.MaxSmokes = c.max;
        m.SetDamage(c.damage);
        EXPECT_EQ(m.Smokes.size(), c.slots) << c.max << " " << c.damage;
        m.SetDamage(0.0f);
        EXPECT_EQ(m.Smokes.size(), c.slots) << "repair keeps the slots";
    }
}

struct SmokeRun
{
    size_t createdBy12s = 0;
    size_t createdBy30s = 0;
    size_t createdBy45s = 0;
    size_t liveAt45s = 0;
};

SmokeRun RunSmoke(MShip* ship, float depth)
{
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, Orn::cVector3(0, depth, 0));
    ship->SetLocal(at);
    ship->InvalidateWorld();
    ship->m_HP = 10.0f;
    ship->DamageSmoke.TimeSinceHit = 0.0f;
    SmokeRun run;
    const size_t before = TvEfxLog::Count(TvEfxLog::Create, 30) + TvEfxLog::Count(TvEfxLog::Create, 31);
    for (int frame = 1; frame <= 900; ++frame)
    {
        ship->DamageSmoke.Move(0.05f);
        const size_t n = TvEfxLog::Count(TvEfxLog::Create, 30) + TvEfxLog::Count(TvEfxLog::Create, 31) - before;
        if (frame == 240)
            run.createdBy12s = n;
        if (frame == 600)
            run.createdBy30s = n;
        run.createdBy45s = n;
    }
    for (const MDamageSmokeManager::Smoke& s : ship->DamageSmoke.Smokes)
        run.liveAt45s += s.Efx ? 1u : 0u;
    return run;
}

TEST_F(LooksTest, SmokeRenewsWhileHitDiesOutAfterQuietSpellAndNeverStartsUnderWater)
{
    MShip* ship = Make(shiplooks::TypeBody("DamageSmoke = { MaxNumber = 2, Effect = {30, 31} }"));
    const SmokeRun afloat = RunSmoke(ship, 0.0f);
    ASSERT_EQ(ship->DamageSmoke.Smokes.size(), 2u);
    // Both slots light at once and each burns 5 to 10 s: 4 to 6 lightings by 12 s.
    EXPECT_GE(afloat.createdBy12s, 4u);
    EXPECT_LE(afloat.createdBy12s, 6u);
    // 30 s after the hit nothing is renewed and every smoke has gone out.
    EXPECT_EQ(afloat.createdBy45s, afloat.createdBy30s);
    EXPECT_EQ(afloat.liveAt45s, 0u);

    MShip* sunk = Make(shiplooks::TypeBody("DamageSmoke = { MaxNumber = 2, Effect = {30, 31} }"));
    const SmokeRun under = RunSmoke(sunk, -5.5f);
    EXPECT_EQ(under.createdBy45s, 0u);
}

TEST_F(LooksTest, SmokeWithoutDefinitionsKeepsItsSlotsEmpty)
{
    MShip* ship = Make(shiplooks::TypeBody("DamageSmoke = { MaxNumber = 3, Effect = {} }"));
    ship->m_HP = 0.0f;
    ship->DamageSmoke.TimeSinceHit = 0.0f;
    for (int frame = 0; frame < 100; ++frame)
        ship->DamageSmoke.Move(0.05f);
    EXPECT_EQ(ship->DamageSmoke.Smokes.size(), 3u);
    for (const MDamageSmokeManager::Smoke& s : ship->DamageSmoke.Smokes)
        EXPECT_FALSE(s.Efx);
}

struct Debris
{
    Orn::cVector3 pos;
    int type;
};
std::vector<Debris>* g_Debris = nullptr;

std::vector<shiplooks::AuxPoints> AuxesWithExplosions(int count)
{
    std::vector<shiplooks::AuxPoints> auxes = shiplooks::DefaultAuxes();
    for (int k = 1; k <= count; ++k)
        auxes.push_back({"explosion", k, {{0.0f, 4.0f, 10.0f * static_cast<float>(k)}}});
    return auxes;
}

TEST_F(LooksTest, DamageLevelsThrowDebrisFromTheExplosionPointsInTypeOrder)
{
    std::vector<Debris> debris;
    g_Debris = &debris;
    MShip::s_ShipLink.createShipPartGroup = [](const Orn::cVector3& pos, const Orn::cVector3&, int type) {
        g_Debris->push_back({pos, type});
    };
    struct Case
    {
        int points;
        const char* structural;
        std::vector<int> types;
        size_t effects;
    };
    const Case kCases[] = {
        {5, "{40}", {7, 8, 9, 7, 8}, 5},
        {0, "{40}", {7}, 1},
        // An empty effect list makes no effect; the debris still flies.
        {3, "{}", {7, 8, 9}, 0},
    };
    for (const Case& c : kCases)
    {
        debris.clear();
        TvEfxLog::Clear();
        const std::string extra = std::string("ExplosionTypes = {7, 8, 9}, StructuralDamageEfx = ") + c.structural;
        MShip* ship = Make(shiplooks::TypeBody(extra), shiplooks::DefaultNodes(), AuxesWithExplosions(c.points));
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3(100.0f, 0.0f, 0.0f));
        ship->SetLocal(at);
        ship->InvalidateWorld();
        ship->SetDamagedGFXLevel(2);
        ASSERT_EQ(debris.size(), c.types.size()) << c.points;
        for (size_t i = 0; i < debris.size(); ++i)
        {
            EXPECT_EQ(debris[i].type, c.types[i]) << c.points << " " << i;
            EXPECT_FLOAT_EQ(debris[i].pos.x, 100.0f);
            EXPECT_FLOAT_EQ(debris[i].pos.z, c.points == 0 ? 0.0f : 10.0f * static_cast<float>(i + 1));
        }
        const std::vector<TvEfxLog::Entry> log = TvEfxLog::Entries();
        size_t made = 0;
        for (const TvEfxLog::Entry& e : log)
            if (e.m_Op == TvEfxLog::Create && e.m_DefId == 40)
            {
                EXPECT_FLOAT_EQ(e.m_Position.z, c.points == 0 ? 0.0f : 10.0f * static_cast<float>(made + 1));
                ++made;
            }
        EXPECT_EQ(made, c.effects) << c.points;
        // The same level again changes nothing; back to 0 throws nothing.
        debris.clear();
        ship->SetDamagedGFXLevel(2);
        ship->SetDamagedGFXLevel(0);
        EXPECT_TRUE(debris.empty());
    }
    g_Debris = nullptr;
}

TEST_F(LooksTest, DamageLevelsRemoveListedFunnelSmokeAndFlags)
{
    MShip* ship = Make(shiplooks::TypeBody("DamagedGFXRemove = { Funnels = {2, 9, 0}, Flags = {1, 5} }"));
    Orn::tRefPtr<TvEfx> second = ship->FunnelSmokeEfx[1];
    ship->SetDamagedGFXLevel(1);
    ASSERT_EQ(ship->FunnelSmokeEfx.size(), 2u);
    EXPECT_TRUE(ship->FunnelSmokeEfx[0]);
    EXPECT_FALSE(ship->FunnelSmokeEfx[1]);
    EXPECT_TRUE(second->m_Stopped);
    EXPECT_EQ(ship->FlagNodes[0], nullptr);
    EXPECT_EQ(Node(ship, "flag_a"), nullptr);  // gone from the model
    EXPECT_NE(Node(ship, "flag_b"), nullptr);
    EXPECT_NE(ship->FlagNodes[1], nullptr);
    // A second rise passes over what is already gone.
    ship->SetDamagedGFXLevel(2);
    EXPECT_TRUE(ship->FunnelSmokeEfx[0]);
}

} // namespace
