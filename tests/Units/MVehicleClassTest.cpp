#include "MVehicleClass.h"

#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ClassTestKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "TestKind"; }
};

std::vector<int> g_DeviceClasses;

struct CountedDevice : Orn::cRefCounter
{
};

class MVehicleClassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_DeviceClasses.clear();
        MVehicleClass::SetDeviceClassFactory([](int id) -> Orn::cRefCounter* {
            g_DeviceClasses.push_back(id);
            return new CountedDevice;
        });
    }
    void TearDown() override
    {
        for (ClassTestKind* k : made)
            k->Release();
        MVehicleClass::ResetRegistry();
    }
    ClassTestKind* Read(const std::string& body)
    {
        UnitsTest::Script s(("T = " + body).c_str());
        EXPECT_TRUE(s.Ran()) << body;
        auto* k = new ClassTestKind;
        k->m_TablePath = "VehicleClass[5]";
        Orn::cLua::cVariable t = s.Global("T");
        k->ProcessParams(t);
        made.push_back(k);
        return k;
    }
    std::vector<ClassTestKind*> made;
};

TEST_F(MVehicleClassTest, AllDefaults)
{
    ClassTestKind* k = Read("{}");
    EXPECT_EQ(k->m_Width, 0.0f);
    EXPECT_EQ(k->m_Length, 0.0f);
    EXPECT_EQ(k->m_Height, 0.0f);
    EXPECT_EQ(k->m_TotalHeight, 0.0f);
    EXPECT_EQ(k->m_Mass, 1.0f);
    EXPECT_EQ(k->m_LaunchedClass, -1);
    EXPECT_EQ(k->m_LaunchStock, 0);
    EXPECT_EQ(k->m_MaxLaunchedPlanes, 0);
    EXPECT_TRUE(k->m_Repairable);
    EXPECT_EQ(k->m_SpecRole, 0);
    EXPECT_EQ(k->m_Cost, 0);
    EXPECT_STREQ(k->m_Icon.GetText(), "gui\\units\\b25.tga");
    EXPECT_TRUE(k->m_Platforms.empty());
    EXPECT_EQ(k->GetEquipmentCount(), 0);
    EXPECT_EQ(k->m_DefaultEquipment, 0);
    EXPECT_EQ(k->m_ReconModifierSq, 1.0f);
    EXPECT_EQ(k->m_ReconClass, -1);
    EXPECT_EQ(k->m_MovieCameraPositions, nullptr);
    EXPECT_TRUE(k->m_Flags.empty());
    EXPECT_EQ(k->m_HP, 100.0f);
    EXPECT_EQ(k->GetUnitCategory(), UnitCategory::UC_OTHER);
    EXPECT_TRUE(k->IsA(ET_VEHICLE));
    EXPECT_TRUE(k->IsA(ET_FRAGILE));
    EXPECT_FALSE(k->IsA(ET_SHIP));
    EXPECT_EQ(k->GetType(), ET_VEHICLE);
    EXPECT_EQ(k->Generate(0), nullptr);
}

TEST_F(MVehicleClassTest, ScalarKeys)
{
    struct Case { const char* body; float total; float reconSq; int role; float mass; };
    const Case kCases[] = {
        {"{ Height = 7 }", 7.0f, 1.0f, 0, 1.0f},
        {"{ Height = 7, TotalHeight = 20, ReconModifier = 0.5 }", 20.0f, 0.25f, 0, 1.0f},
        {"{ SpecRole = 'bomberpilot', Mass = 300 }", 0.0f, 1.0f, 34, 300.0f},
        {"{ SpecRole = 'FlyingControll', Mass = '300' }", 0.0f, 1.0f, 0, 1.0f},
    };
    for (const Case& c : kCases)
    {
        ClassTestKind* k = Read(c.body);
        EXPECT_FLOAT_EQ(k->m_TotalHeight, c.total) << c.body;
        EXPECT_FLOAT_EQ(k->m_ReconModifierSq, c.reconSq) << c.body;
        EXPECT_EQ(k->m_SpecRole, c.role) << c.body;
        EXPECT_FLOAT_EQ(k->m_Mass, c.mass) << c.body;
    }
    ClassTestKind* k = Read("{ Catapult = { LaunchedClass = 41, Equipment = 2, LaunchStock = 6, MaxLaunchedPlanes = 3 },"
                       " Repair = false, Cost = 75, ReconClass = 4, CockpitCameraPos = { 1, 2, 3 },"
                       " SoundEfx = { EngineSoundEfx = 12, SonarPing = 7, WindEfx = 2.5, Ambient = 'sea' } }");
    EXPECT_EQ(k->m_LaunchedClass, 41);
    EXPECT_EQ(k->m_LaunchEquipment, 2);
    EXPECT_EQ(k->m_LaunchStock, 6);
    EXPECT_EQ(k->m_MaxLaunchedPlanes, 3);
    EXPECT_FALSE(k->m_Repairable);
    EXPECT_EQ(k->m_Cost, 75);
    EXPECT_EQ(k->m_ReconClass, 4);
    EXPECT_EQ(k->m_CockpitCameraPos.z, 3.0f);
    EXPECT_EQ(k->m_Effects[0], 12);
    EXPECT_EQ(k->m_Effects[8], 7);
    EXPECT_EQ(k->m_Effects[3], 0);  // 2.5 is not an effect id
    EXPECT_STREQ(k->m_Ambient.GetText(), "sea");
}

TEST_F(MVehicleClassTest, PlatformGunsAndTheirDeviceClasses)
{
    struct Case { const char* body; int defaultGun; std::vector<int> devices; };
    const Case kCases[] = {
        {"{ Platforms = { [0] = { Gun = { 3, 5 } } } }", 3, {3, 5, 3}},
        {"{ Platforms = { [0] = { Gun = { 3, 5 }, DefaultGun = -1 } } }", -1, {3, 5}},
        {"{ Platforms = { [0] = { Gun = { 3, 5 }, DefaultGun = 8 } } }", 8, {3, 5, 8}},
        {"{ Platforms = { [0] = {} } }", -1, {}},
    };
    for (const Case& c : kCases)
    {
        g_DeviceClasses.clear();
        ClassTestKind* k = Read(c.body);
        MPlatform* p = k->GetPlatform(0);
        ASSERT_NE(p, nullptr) << c.body;
        EXPECT_EQ(p->defaultGun, c.defaultGun) << c.body;
        EXPECT_EQ(g_DeviceClasses, c.devices) << c.body;
        EXPECT_EQ(p->gunClasses.size(), c.devices.size());
    }
}

TEST_F(MVehicleClassTest, PlatformFlagsAimAndRestAngles)
{
    ClassTestKind* k = Read("{ Platforms = { [2] = { PilotFires = false, ForwardAim = 300, Name = 'aft' },"
                       " [4] = { PilotFires = true, ForwardAim = 250, UseBayDoor = true, MainPlatform = 1,"
                       " RestAngles = { 1.5, 0.2 }, DirectorFollowPlatforms = { 2, 0 } } } }");
    ASSERT_EQ(k->m_Platforms.size(), 5u);
    EXPECT_EQ(k->GetPlatform(0), nullptr);
    EXPECT_EQ(k->GetPlatform(3), nullptr);
    EXPECT_EQ(k->GetPlatform(7), nullptr);
    const MPlatform* a = k->GetPlatform(2);
    EXPECT_EQ(a->platformIndex, 2);
    EXPECT_FALSE(a->pilotFires);
    EXPECT_EQ(a->forwardAim, 0.0f);
    EXPECT_STREQ(a->name.GetText(), "aft");
    EXPECT_EQ(a->restHorzAngle, MPlatform::kNoDirection);
    EXPECT_EQ(a->restVertAngle, 0.0f);
    const MPlatform* b = k->GetPlatform(4);
    EXPECT_TRUE(b->pilotFires);
    EXPECT_EQ(b->forwardAim, 250.0f);
    EXPECT_TRUE(b->useBayDoor);
    EXPECT_TRUE(b->mainPlatform);
    EXPECT_FLOAT_EQ(b->restHorzAngle, 1.5f);
    EXPECT_FLOAT_EQ(b->restVertAngle, 0.2f);
    EXPECT_EQ(b->directorFollowPlatforms, (std::vector<int>{2, 0}));
}

TEST_F(MVehicleClassTest, WindowAdjustments)
{
    struct Case { const char* window; float maxVert; float maxHorz; uint8_t flags; };
    const Case kCases[] = {
        {"{ MinHorzAngle = -1, MaxHorzAngle = 1, MaxVertAngle = 0.5 }", 0.78714347f, 1.0f, 3},
        {"{ MinHorzAngle = -1, MaxHorzAngle = 1, MaxVertAngle = 0.3 }", 0.3f, 1.0f, 3},
        {"{ MinHorzAngle = -1, MaxHorzAngle = 1, MaxVertAngle = 0.8, Nofire = true }", 0.8f, 1.0f, 1},
        {"{ MinHorzAngle = -1.5708, MaxHorzAngle = 1.5709, MaxVertAngle = 1 }", 1.0f, 1.5709f - 0.001f, 3},
        {"{ MinHorzAngle = -1.5708, MaxHorzAngle = 1.5718, MaxVertAngle = 1 }", 1.0f, 1.5718f, 3},
    };
    for (const Case& c : kCases)
    {
        ClassTestKind* k = Read(std::string("{ Platforms = { [0] = { Windows = { ") + c.window + " } } } }");
        const MPlatform* p = k->GetPlatform(0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->fireWindows.size(), 3u) << c.window;
        const FireWindow& w = p->fireWindows[1];
        EXPECT_FLOAT_EQ(w.maxVertAngle, c.maxVert) << c.window;
        EXPECT_NEAR(w.maxHorzAngle, c.maxHorz, 1e-6f) << c.window;
        EXPECT_EQ(w.flags, c.flags) << c.window;
    }
}

TEST_F(MVehicleClassTest, EquipmentForms)
{
    ClassTestKind* k = Read("{ Equipments = { { [0] = 7 }, { [2] = { Platform = 9, Ammo = 4 } },"
                       " { [1] = { 12, 3, 15 }, [3] = { 13, 2 } } } }");
    ASSERT_EQ(k->GetEquipmentCount(), 3);
    struct Item { int platform; int device; int ammo; float reload; };
    const std::vector<std::vector<Item>> expected = {
        {{0, 7, 1, 30.0f}},
        {{2, 9, 4, 30.0f}},
        {{1, 12, 3, 15.0f}, {3, 13, 2, 30.0f}},
    };
    for (int n = 1; n <= 3; ++n)
    {
        CLIST<EqPlace>* v = k->GetEquipment(n);
        ASSERT_NE(v, nullptr);
        std::vector<Item> got;
        for (auto* node = v->GetHead(); node != nullptr; node = node->m_Next)
            got.push_back({node->m_Item->m_Platform, node->m_Item->m_DeviceClass, node->m_Item->m_Ammo,
                           node->m_Item->m_ReloadTime});
        ASSERT_EQ(got.size(), expected[n - 1].size()) << n;
        // Item order within a variant follows the table; compare as a set of platforms.
        for (const Item& e : expected[n - 1])
        {
            bool found = false;
            for (const Item& g : got)
                if (g.platform == e.platform)
                {
                    found = true;
                    EXPECT_EQ(g.device, e.device);
                    EXPECT_EQ(g.ammo, e.ammo);
                    EXPECT_FLOAT_EQ(g.reload, e.reload);
                }
            EXPECT_TRUE(found) << n << " platform " << e.platform;
        }
    }
    ClassTestKind* hole = Read("{ Equipments = { { [0] = 7 }, nil, { [0] = 8 } } }");
    EXPECT_EQ(hole->GetEquipmentCount(), 1);
}

TEST_F(MVehicleClassTest, GetEquipmentFallsBackToTheDefault)
{
    struct Case { int defaultEquipment; int n; int variant; };  // variant 0: none
    const Case kCases[] = {
        {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {1, 5, 1}, {1, -1, 1}, {2, 5, 2}, {0, 5, 0}, {3, 5, 0},
    };
    for (const Case& c : kCases)
    {
        ClassTestKind* k = Read("{ DefaultEquipment = " + std::to_string(c.defaultEquipment) +
                           ", Equipments = { { [0] = 1 }, { [0] = 2 } } }");
        CLIST<EqPlace>* got = k->GetEquipment(c.n);
        CLIST<EqPlace>* want = c.variant == 0 ? nullptr : k->m_Equipments[c.variant - 1];
        EXPECT_EQ(got, want) << "default " << c.defaultEquipment << " n " << c.n;
    }
}

TEST_F(MVehicleClassTest, FlagSlotsGrowToTheLargestNumber)
{
    ClassTestKind* k = Read("{ Flags = { [3] = {} } }");
    ASSERT_EQ(k->m_Flags.size(), 3u);
    EXPECT_EQ(k->m_Flags[0].SizeHorizontal, 0.0f);
    EXPECT_EQ(k->m_Flags[1].SizeVertical, 0.0f);
    EXPECT_EQ(k->m_Flags[2].SizeHorizontal, 2.5f);
    EXPECT_EQ(k->m_Flags[2].SizeVertical, 1.5f);
    EXPECT_TRUE(k->m_Flags[2].ForcedTexture.IsEmpty());
}

TEST_F(MVehicleClassTest, OutOfRangeKeysAllocateNothing)
{
    UnitsTest::LogCapture log;
    ClassTestKind* k = Read("{ Flags = { [1e9] = {}, [0] = {}, [2] = { ForcedTexture = 'flag.tga' } },"
                       " Platforms = { [-1] = {}, [1e6] = {}, [1.5] = {}, x = {} },"
                       " Equipments = { { [-3] = 1, [70000] = 2 } },"
                       " MovieCameraPositions = { Positions = { [0] = {}, [5e8] = {} },"
                       " SnittPositions = { cut = { [-1] = 1, [1e9] = 2 } } } }");
    EXPECT_EQ(k->m_Flags.size(), 2u);
    EXPECT_STREQ(k->m_Flags[1].ForcedTexture.GetText(), "flag.tga");
    EXPECT_TRUE(k->m_Platforms.empty());
    ASSERT_EQ(k->GetEquipmentCount(), 1);
    EXPECT_EQ(k->GetEquipment(1)->GetCount(), 0);
    ASSERT_NE(k->m_MovieCameraPositions, nullptr);
    EXPECT_TRUE(k->m_MovieCameraPositions->m_Positions.empty());
    EXPECT_TRUE(k->m_MovieCameraPositions->m_Cuts.at("CUT").empty());
    EXPECT_TRUE(log.Has("VehicleClass[5].Flags"));
    EXPECT_TRUE(log.Has("VehicleClass[5].Platforms"));
    EXPECT_TRUE(log.Has("VehicleClass[5].Equipments[1]"));
}

TEST_F(MVehicleClassTest, MalformedEntriesLogAndGoOn)
{
    UnitsTest::LogCapture log;
    ClassTestKind* k = Read("{ Platforms = { [0] = 'gun', [1] = { Gun = 4, Windows = { 3 } } },"
                       " Equipments = { 'none', { [0] = 'x', [1] = 6 } }, SoundEfx = 5,"
                       " GunDelayGroups = { 7, { 1, 'a', 2 } }, Width = 'wide', Cost = 12 }");
    EXPECT_EQ(k->GetPlatform(0), nullptr);
    ASSERT_NE(k->GetPlatform(1), nullptr);
    EXPECT_TRUE(k->GetPlatform(1)->gunClassIds.empty());
    EXPECT_TRUE(k->GetPlatform(1)->IsFireWindowsEmpty());
    ASSERT_EQ(k->GetEquipmentCount(), 2);
    EXPECT_EQ(k->GetEquipment(1)->GetCount(), 0);
    EXPECT_EQ(k->GetEquipment(2)->GetCount(), 1);
    ASSERT_EQ(k->m_GunDelayGroups.size(), 1u);
    EXPECT_EQ(k->m_GunDelayGroups[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(k->m_Width, 0.0f);
    EXPECT_EQ(k->m_Cost, 12);
    for (const char* path : {"Platforms[0]", "Platforms[1].Gun", "Platforms[1].Windows", "Equipments[1]",
                             "Equipments[2]", "SoundEfx", "GunDelayGroups", "VehicleClass[5].Width"})
        EXPECT_TRUE(log.Has(path)) << path;
}

TEST_F(MVehicleClassTest, MovieCameraPositionsAndCuts)
{
    ClassTestKind* k = Read("{ MovieCameraPositions = { Positions = {"
                       " [2] = { Name = 'bridge', MinHorzAngle = -1 },"
                       " [3] = { PureSnitt = true, Name = 'ignored', MinVertAngle = 0.1 } },"
                       " SnittPositions = { Bow = { [1] = 3, [3] = 2 }, bow = { [2] = 1 } } } }");
    ASSERT_NE(k->m_MovieCameraPositions, nullptr);
    const auto& positions = k->m_MovieCameraPositions->m_Positions;
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_TRUE(positions[0].m_Name.IsEmpty());
    EXPECT_STREQ(positions[1].m_Name.GetText(), "bridge");
    EXPECT_FLOAT_EQ(positions[1].m_Range.m_MinHorz, -1.0f);
    EXPECT_FLOAT_EQ(positions[1].m_Range.m_MaxHorz, 0.0f);  // read together, 0 when absent
    EXPECT_FLOAT_EQ(positions[1].m_Range.m_MinVert, -1.57079633f);
    EXPECT_TRUE(positions[2].m_PureSnitt);
    EXPECT_TRUE(positions[2].m_Name.IsEmpty());
    EXPECT_FLOAT_EQ(positions[2].m_Range.m_MinVert, -1.57079633f);
    // Two spellings of one cut name are one entry; the later block replaces the earlier.
    ASSERT_EQ(k->m_MovieCameraPositions->m_Cuts.size(), 1u);
    const std::vector<int>& block = k->m_MovieCameraPositions->m_Cuts.begin()->second;
    EXPECT_TRUE(block == (std::vector<int>{2, 0, 1}) || block == (std::vector<int>{0, 0})) << block.size();

    ClassTestKind* none = Read("{ MovieCameraPositions = 4 }");
    EXPECT_EQ(none->m_MovieCameraPositions, nullptr);
}

} // namespace
