// The generator registry and its rows, placement and start commands, the precache and class
// order lists, the preloads, hidden templates and the regeneration after a skipped movie.
#include "SceneLoaderSupport.h"

#include "MVehicleClass.h"
#include "PathBaseEntity.h"
#include "System/cTaskManager.h"

#include <cmath>
#include <memory>

using namespace SceneLoaderTests;

namespace {

class UnitOfTest : public SGameEntity {
public:
    UnitOfTest()
        : SGameEntity(true, 0)
    {
    }
};

class KindOfTest : public MVehicleClass {
public:
    const char* GetTypeStr() const override { return "Ship"; }
    SGameEntity* Generate(unsigned short) override { return new UnitOfTest; }
};

const char* const kClassTable = R"(VehicleClass = {
    [3] = { Type = "Destroyer", Name = "Three", Race = 0, Catapult = { LaunchedClass = 9 } },
    [4] = { Type = "Destroyer", Name = "Four", Race = 1 },
    [9] = { Type = "Destroyer", Name = "Nine", Race = 0 },
    [12] = { Type = "LandFort", Name = "Fort", Race = 0 },
})";

class Generators : public SceneLoaderTest {
protected:
    void SetUp() override
    {
        SceneLoaderTest::SetUp();
        MVehicleClass::ResetRegistry();
        ASSERT_TRUE(lua.InitState(Orn::cLua::LUALIB_GAME, false));
        ASSERT_TRUE(lua.DoString(kClassTable));
        MVehicleClass::SetScriptState(&lua);
        link.lua = &lua;
        for (const char* kind : {"Destroyer", "LandFort"})
            ASSERT_TRUE(MVehicleClass::RegisterKind(kind, []() -> MVehicleClass* { return new KindOfTest; }));
    }
    void TearDown() override
    {
        SceneLoaderTest::TearDown();
        MVehicleClass::ResetRegistry();
        lua.TermState();
    }
    SEntity* Make(const char* row, const char* name, const char* props, SEntity* parent = nullptr,
                  Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity())
    {
        tree = std::make_unique<CPropTree>();
        EXPECT_TRUE(tree->LoadText((std::string("{ ") + props + " }").c_str(), false, nullptr)) << CPropTree::GetLastError();
        const CEdFiler::SEntGenReg* reg = EdFiler->FindGenerator(row);
        EXPECT_NE(reg, nullptr) << row;
        return reg != nullptr ? reg->generator(reg->entityType, name, parent, m, tree.get(), nullptr) : nullptr;
    }
    std::vector<int> InitAllOrder() const
    {
        return std::vector<int>(MVehicleClass::sClassOrderInitAll.begin(), MVehicleClass::sClassOrderInitAll.end());
    }

    Orn::cLua lua;
    std::unique_ptr<CPropTree> tree;
};

TEST_F(Generators, RegistryLookups)
{
    EXPECT_EQ(EdFiler->GetGeneratorCount(), kGeneratorRowCount);
    EXPECT_EQ(EdFiler->IdOf("destroyergen"), ET_DESTROYER);
    EXPECT_EQ(EdFiler->IdOf("CLOUD"), ET_FAKE_CLOUD);
    EXPECT_EQ(EdFiler->IdOf("NoSuchRow"), 0);
    EXPECT_EQ(EdFiler->IdOf(nullptr), 0);
    EXPECT_EQ(EdFiler->FindGenerator(nullptr), nullptr);
    EXPECT_EQ(EdFiler->NameOf(10), nullptr);
    EXPECT_STREQ(EdFiler->NameOf(27), "LandFort");
    EXPECT_STREQ(EdFiler->NameOf(28), "CommandBuilding");
    // Every row's type maps back to its name.
    for (const char* name : {"DestroyerGen", "NavPoint", "Path", "FreeCamPos", "PeriodicEffect"})
        EXPECT_STREQ(EdFiler->NameOf(EdFiler->IdOf(name)), name);
}

TEST_F(Generators, RegistrationReplacesInPlace)
{
    const CEdFiler::SEntGenReg* before = EdFiler->FindGenerator("Cloud");
    ASSERT_NE(before, nullptr);
    EdFiler->RegisterEntityGenerator("cloud", ET_FAKE_CLOUD, NothingGenerator, RecordingPreload);
    EXPECT_EQ(EdFiler->GetGeneratorCount(), kGeneratorRowCount);
    EXPECT_STREQ(EdFiler->NameOf(ET_FAKE_CLOUD), "Cloud");
    EXPECT_EQ(EdFiler->FindGenerator("CLOUD")->generator, NothingGenerator);
    EdFiler->RegisterEntityGenerator(nullptr, 5, NothingGenerator, nullptr);
    RegisterGenerators();
    EXPECT_EQ(EdFiler->GetGeneratorCount(), kGeneratorRowCount);
    EXPECT_NE(EdFiler->FindGenerator("Cloud")->generator, NothingGenerator);
}

TEST_F(Generators, ObjectRows)
{
    struct Case {
        const char* row;
        const char* props;
        bool makes;
        int type;
    };
    const Case kCases[] = {
        {"Path", "", true, ET_GAMEPATH},
        {"NavPoint", "", true, ET_NAVPOINT},
        {"MovieCamPos", "", true, ET_MOVIECAMPOS},
        {"Cloud", "CloudType = 3;", false, 0},
        {"Cloud", "", false, 0},
        {"Wreck", "", false, 0},
        {"Stationary", "Type = 4;", false, 0},
        {"FreeCamPos", "", false, 0},
        {"WaterMine", "Type = 2; Party = 1;", false, 0},
    };
    for (const Case& c : kCases)
    {
        SEntity* e = Make(c.row, nullptr, c.props);
        EXPECT_EQ(e != nullptr, c.makes) << c.row << " " << c.props;
        if (e == nullptr)
            continue;
        EXPECT_EQ(e->mType, c.type) << c.row;
        EXPECT_STREQ(e->GetName(), "") << c.row;
        EXPECT_EQ(e->mScene, &scene) << c.row;
    }
    EXPECT_EQ(services.Count("free camera"), 1);
}

TEST_F(Generators, MarkersOfOneNameTakeDistinctIds)
{
    // The id kept for a name serves its first marker; a second of that name takes a fresh one.
    struct Case {
        const char* row;
        const char* first;
        const char* second;
    };
    const Case kCases[] = {{"Path", "twin", "TWIN"}, {"NavPoint", nullptr, nullptr}, {"MovieCamLookat", "", nullptr}};
    for (const Case& c : kCases)
    {
        auto* a = dynamic_cast<SGameEntity*>(Make(c.row, c.first, ""));
        auto* b = dynamic_cast<SGameEntity*>(Make(c.row, c.second, ""));
        ASSERT_NE(a, nullptr) << c.row;
        ASSERT_NE(b, nullptr) << c.row;
        EXPECT_NE(a->mId, 0) << c.row;
        EXPECT_NE(b->mId, 0) << c.row;
        EXPECT_NE(a->mId, b->mId) << c.row;
        EXPECT_EQ(SGameEntity::FromId(b->mId), b) << c.row;
    }
}

TEST_F(Generators, APathTakesItsPointsFromTheScene)
{
    LoadFull(Entity("route", "Path",
                    "Party = 1; PathPoints { Point00 { Pos = (0 0 0); } Point01 { Pos = (100 0 0); } "
                    "Point02 { Pos = (100 0 100); } }",
                    "1 0 0 0 0 1 0 0 0 0 1 0 500 0 0 1"));
    SEntity* e = scene.FindByPath("route");
    PathBaseEntity* path = EntityToPath(e);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->NumPoints(), 3);
    EXPECT_EQ(path->GetW(1).x, 600.0f);
    EXPECT_FLOAT_EQ(path->GetLength(), 200.0f + std::sqrt(20000.0f)) << "with the closing side";
    EXPECT_EQ(e->mParty, SEntity::PARTY_1);
    EXPECT_LT(static_cast<SGameEntity*>(e)->mId, SGameEntity::kFirstLocalId) << "orders name it on every machine";
}

TEST_F(Generators, WreckWithoutTypeGetsNoEnvironment)
{
    LoadFull(Entity("w", "Wreck", "") + Entity("p", "Path", ""));
    EXPECT_EQ(scene.FindByPath("w"), nullptr);
    ASSERT_NE(scene.FindByPath("p"), nullptr);
}

TEST_F(Generators, UnitsTakeStartCommandsOnlyWhenTheyTakeOrders)
{
    struct Case {
        const char* row;
        const char* props;
        bool makes;
        bool queued;
    };
    const Case kCases[] = {
        {"DestroyerGen", "Type = 3;", true, true},
        {"AirField", "Type = 3;", true, true},
        {"Shipyard", "Type = 3;", true, true},
        {"CommandBuilding", "Type = 3;", true, false},
        {"LandFort", "Type = 12;", true, false},
        {"LandFort", "Type = 12; Stationary = true;", false, false},
        {"DestroyerGen", "", false, false},
        {"DestroyerGen", "Type = 77;", false, false},
    };
    for (const Case& c : kCases)
    {
        EdFiler->DiscardStartCommands();
        const std::string props = std::string(c.props) + " Command { Command = \"stop\"; }";
        SEntity* e = Make(c.row, "u", props.c_str());
        EXPECT_EQ(e != nullptr, c.makes) << c.row << " " << c.props;
        EXPECT_EQ(EdFiler->GetStartCommands().size(), c.queued ? 1u : 0u) << c.row << " " << c.props;
        if (e != nullptr)
        {
            EXPECT_STREQ(e->GetName(), "u");
        }
    }
}

TEST_F(Generators, PlacementNowOrDeferred)
{
    SEntity* parent = Make("NavPoint", "top", "");
    auto* now = new SceneMarkerEntity(ET_NAVPOINT, 0);
    CPropTree untouched;
    SetHierarchySafe(now, &untouched, parent, Orn::cMatrix4x4::Identity());
    EXPECT_EQ(now->mParent, parent);
    EXPECT_EQ(untouched.GetCount(), 0);

    auto* later = new SceneMarkerEntity(ET_NAVPOINT, 0);
    CPropTree deferred;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.m[3][0] = 12.0f;
    Orn::cTaskManager::EnterParallel();
    SetHierarchySafe(later, &deferred, parent, m);
    Orn::cTaskManager::ExitParallel();
    EXPECT_EQ(later->mScene, nullptr);
    ASSERT_NE(deferred.finditem("SetHierarchy"), nullptr);
    EXPECT_STREQ(deferred.finditem("HierarchyParent")->GetStr(), "top");
    EXPECT_EQ(deferred.finditem("HierarchyMatrix")->GetFloats().at(12), 12.0f);

    SetHierarchyParent(&deferred, nullptr, m);
    EXPECT_EQ(deferred.finditem("HierarchyParent"), nullptr);
    later->mInitEnv = new InitEnv(&deferred);
    SEntity::InitAll(false);
    EXPECT_EQ(later->mScene, &scene);
    EXPECT_EQ(later->WPosition().x, 12.0f);
}

TEST_F(Generators, DoCommandReadsTheCommandBlock)
{
    struct Case {
        const char* props;
        int queued;
        const char* target;
    };
    const Case kCases[] = {
        {"Command = \"stop\";", 0, ""},
        {"Command { CommandTarget = \"x\"; }", 0, ""},
        {"Command { Command = \"stop\"; }", 1, ""},
        {"Command { Command = \"stop\"; CommandTarget = \"\"; }", 1, ""},
        {"Command { Command = \"settarget\"; CommandTarget = \"a\\b\"; }", 1, "a\\b"},
    };
    for (const Case& c : kCases)
    {
        EdFiler->DiscardStartCommands();
        CPropTree props;
        ASSERT_TRUE(props.LoadText((std::string("{ ") + c.props + " }").c_str(), false, nullptr));
        DoCommand(nullptr, &props);
        ASSERT_EQ(static_cast<int>(EdFiler->GetStartCommands().size()), c.queued) << c.props;
        if (c.queued > 0)
        {
            EXPECT_STREQ(EdFiler->GetStartCommands()[0].target.GetText(), c.target) << c.props;
        }
    }
}

TEST_F(Generators, PrecacheListRules)
{
    for (int id : {684, static_cast<int>(ET_SPAWNPOINT), 3, 3, 3, 5})
        EdFiler->AddToPreCacheVehicle(id);
    EXPECT_EQ(EdFiler->GetPreCacheVehicles(), (std::vector<int32_t>{3, 3, 3, 5}));
    CPropTree path, unit;
    path.AddInt("Type", 8);
    unit.AddInt("Type", 9);
    EdFiler->ForcePreLoad(&path, "Path");
    EdFiler->ForcePreLoad(&unit, "NavPoint");
    EXPECT_EQ(EdFiler->GetPreCacheVehicles().back(), 9);
    EXPECT_EQ(EdFiler->GetPreCacheVehicles().size(), 5u);
}

TEST_F(Generators, StockClassLists)
{
    struct Case {
        const char* row;
        const char* props;
        int mode;
        std::vector<int> classes;
    };
    const std::vector<Case> kCases = {
        {"AirField", "\"PlaneStock 1\" { Type = 3; Count = 2; } \"PlaneStock 3\" { Type = 4; Count = 1; } \"PlaneStock 4\" { Type = 9; Count = 0; }"
                     " NumSlots = 2; \"Slot 2\" { Type = 12; Count = 1; }", 8, {3, 4, 12}},
        {"Shipyard", "\"Stock 1\" { Type = 0; Count = 5; } \"Stock 2\" { Type = -3; Count = 5; } \"Stock 5\" { Type = 4; Count = 0; }", 8, {4}},
        {"SpawnPoint", "JapanList { \"Stock 1\" { Type = 3; Count = 1; } \"Stock 3\" { Type = 4; Count = 1; } }", 8, {3}},
        {"SpawnPoint", "JapanList { \"Stock 1\" { Type = 3; Count = 1; } \"Stock 2\" { Type = 4; Count = 1; } }"
                       " AlliedList { \"Stock 3\" { Type = 9; Count = 1; } \"Stock 1\" { Type = 12; Count = 1; } }", 8, {3, 4, 9}},
        {"SpawnPoint", "JapanList { \"Stock 1\" { Type = 3; Count = 1; } }", 4, {}},
        {"Path", "\"Stock 1\" { Type = 3; Count = 1; }", 8, {}},
    };
    for (const Case& c : kCases)
    {
        MVehicleClass::sClassOrderInitAll.clear();
        link.mode = c.mode;
        CPropTree props;
        ASSERT_TRUE(props.LoadText((std::string("{ ") + c.props + " }").c_str(), false, nullptr)) << CPropTree::GetLastError();
        EdFiler->LoadInitClasses(&props, c.row);
        EXPECT_EQ(InitAllOrder(), c.classes) << c.row << " " << c.props;
    }
}

TEST_F(Generators, Preloads)
{
    struct Case {
        void (*preload)(CPropTree*);
        const char* props;
        int mode;
        std::vector<int32_t> precached;
    };
    const std::vector<Case> kCases = {
        {MVehiclePreloadFunc, "Type = 3; Party = 0; LaunchClassID = -1;", 8, {9}},
        {MVehiclePreloadFunc, "Type = 3; Party = 0; LaunchClassID = 0;", 8, {0}},
        {MVehiclePreloadFunc, "Type = 4; Party = 1;", 8, {}},
        {SquadronPreloadFunc, "Type = 4; Party = 1;", 8, {4}},
        {SpawnPointPreloadFunc,
         "JapanList { \"Stock 1\" { Type = 4; Count = 1; } \"Stock 2\" { Type = 3; Count = 0; } \"Stock 3\" { Type = 3; Count = 2; } }"
         " AlliedList { \"Stock 4\" { Type = 12; Count = 1; } }", 8, {4, 3, 9, 12}},
        {SpawnPointPreloadFunc, "JapanList { \"Stock 1\" { Type = 4; Count = 1; } }", 4, {}},
        {LandConvoyPreloadFunc, "Type1 { Type = 0; } Type2 { Type = 4; }", 8, {}},
    };
    for (const Case& c : kCases)
    {
        EdFiler->ClearPreCacheVehicle2();
        link.mode = c.mode;
        CPropTree props;
        ASSERT_TRUE(props.LoadText((std::string("{ ") + c.props + " }").c_str(), false, nullptr));
        c.preload(&props);
        EXPECT_EQ(EdFiler->GetPreCacheVehicles(), c.precached) << c.props;
    }
}

TEST_F(Generators, HiddenTemplatesGenerateCopies)
{
    Rec("Rec", ET_NAVPOINT);
    LoadFull(Entity("tmpl", "Rec", "Hidden = true; Party = 1; Speed = 4;", "2 0 0 0 0 2 0 0 0 0 2 0 5 6 7 1"));
    ASSERT_TRUE(EdFiler->IsHiddenObjectExist("TMPL"));
    EXPECT_EQ(EdFiler->Generate("nothing", "x", Orn::cVector3{0, 0, 0}, 0.0f), nullptr);

    struct Case {
        const char* name;
        float heading;
        float xx;  // the x axis's x after placement
    };
    const Case kCases[] = {{"keep", 6.2831855f, 2.0f}, {"turn", 0.0f, 1.0f}, {"half", 3.14159265f, -1.0f}};
    for (const Case& c : kCases)
    {
        SEntity* e = EdFiler->Generate("tmpl", c.name, Orn::cVector3{100.0f, 0.0f, 50.0f}, c.heading);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_NEAR(e->mLocal.m[0][0], c.xx, 1e-5f) << c.name;
        EXPECT_EQ(e->mLocal.m[3][0], 100.0f) << c.name;
        EXPECT_STREQ(e->GetName(), c.name);
    }
    EXPECT_TRUE(EdFiler->IsHiddenObjectExist("tmpl"));

    CPropTree extra;
    extra.AddInt("Speed", 9);
    extra.AddInt("Depth", 3);
    SEntity* e = EdFiler->Generate("tmpl", "extra", &extra);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mLocal.m[3][2], 7.0f);
    const std::string made = MadeLog().back().tree;
    EXPECT_EQ(made.find("Depth"), std::string::npos) << "the row gets the template's own tree";
    EdFiler->DeleteHiddenObjList();
    EdFiler->DeleteHiddenObjList();
    EXPECT_FALSE(EdFiler->IsHiddenObjectExist("tmpl"));
}

TEST_F(Generators, ExtraPropertiesOnlyAddKeys)
{
    Rec("Rec", ET_NAVPOINT);
    LoadFull(Entity("tmpl", "Rec", "Hidden = true; Party = 1;"));
    CPropTree extra;
    extra.AddInt("Party", 0);
    extra.AddString("GuiName", "Added");
    SEntity* e = EdFiler->Generate("tmpl", "extra", &extra);
    ASSERT_NE(e, nullptr);
    // The entity initialised from its environment: the template's party held, the new key came.
    EXPECT_EQ(e->mParty, SEntity::PARTY_1);
    EXPECT_STREQ(e->GetGuiName(), "Added");
}

TEST_F(Generators, MovieSkipKeepsTheKeptTypes)
{
    Rec("Rec", ET_SHIP);
    Rec("Land", ET_LANDSCAPE);
    link.mode = 9;
    const std::string inGame = "MultiType { } GenerateInGame = true; GenerateInEngineMovie = false;";
    LoadFull(Entity("route", "Path", "") + Entity("movieShip", "Rec", "MultiType { } GenerateInEngineMovie = true;") +
             Entity("isle", "Land", "", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
                    Entity("pier", "Path", "") + Entity("guard", "Rec", "MultiType { } GenerateInEngineMovie = true;")) +
             Entity("playShip", "Rec", inGame.c_str()));
    ASSERT_NE(scene.FindByPath("movieShip"), nullptr);
    ASSERT_EQ(scene.FindByPath("playShip"), nullptr);
    ASSERT_FALSE(EdFiler->GetLaterGenGameUnits().empty());

    EdFiler->GenerateLaterGenGameUnits();
    EXPECT_EQ(link.mode, 8);
    EXPECT_TRUE(EdFiler->GetLaterGenGameUnits().empty());
    EXPECT_NE(scene.FindByPath("route"), nullptr);
    EXPECT_NE(scene.FindByPath("isle"), nullptr);
    EXPECT_NE(scene.FindByPath("isle\\pier"), nullptr);
    EXPECT_EQ(scene.FindByPath("isle\\guard"), nullptr);
    EXPECT_EQ(scene.FindByPath("movieShip"), nullptr);
    EXPECT_NE(scene.FindByPath("playShip"), nullptr);
}

} // namespace
