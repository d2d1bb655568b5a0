#include "GenerateParam.h"
#include "MVehicle.h"
#include "SScene.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "FlatSaveStore.h"
#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

class EquipTestKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "TestKind"; }
};

class EquipUnit : public MVehicle
{
public:
    explicit EquipUnit(MVehicleClass* type) : MVehicle(0, type) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

struct Mounted
{
    int platform;
    int device;
    int ammo;  // -1: mounted without an item
    bool operator==(const Mounted& o) const { return platform == o.platform && device == o.device && ammo == o.ammo; }
};
std::vector<Mounted> g_Mounted;
std::map<const SEntity*, int> g_Platforms;
SScene* g_Scene = nullptr;

class EquipmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Mounted.clear();
        g_Platforms.clear();
        g_Scene = &scene;
        MVehicle::s_EquipmentLink.mount = [](MVehicle& unit, int platform, int device, const EqPlace* item) -> SEntity* {
            g_Mounted.push_back({platform, device, item != nullptr ? item->m_Ammo : -1});
            auto* d = new SGameEntity(false, 0);
            d->mType = ET_DEVICE;
            d->SetHierarchy(&unit, g_Scene, Orn::cMatrix4x4::Identity());
            g_Platforms[d] = platform;
            return d;
        };
        MVehicle::s_EquipmentLink.platformOf = [](const SEntity* device) {
            auto it = g_Platforms.find(device);
            return it == g_Platforms.end() ? -1 : it->second;
        };
        // Platforms 0 (default 10), 2 (default 20), 3 (guns 41 and 42, default 41), 5 (none).
        UnitsTest::Script s("T = { Platforms = { [0] = { Gun = { 10 } }, [2] = { Gun = { 20, 21 } },"
                            " [3] = { Gun = { 41, 42 } }, [5] = { Gun = {} } },"
                            " Equipments = { { [2] = 0, [3] = 42 }, { [3] = 99, [0] = 10 } } }");
        type = new EquipTestKind;
        Orn::cLua::cVariable t = s.Global("T");
        type->ProcessParams(t);
    }
    void TearDown() override
    {
        delete unit;
        type->Release();
        MVehicle::ResetVehicleLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
    }
    EquipUnit* Make()
    {
        unit = new EquipUnit(type);
        unit->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        return unit;
    }
    SScene scene;
    EquipTestKind* type = nullptr;
    EquipUnit* unit = nullptr;
};

CLIST<EqPlace>* Variant(MVehicleClass* type, int n)
{
    return type->GetEquipment(n);
}

TEST_F(EquipmentTest, VariantThenDefaultsOfTheOtherPlatforms)
{
    // Items stand in table order; find the one of platform 3 to know what was mounted from it.
    Make();
    EXPECT_TRUE(unit->AddEquipment(Variant(type, 1), true, nullptr));
    ASSERT_FALSE(g_Mounted.empty());
    EXPECT_EQ(g_Mounted.front(), (Mounted{3, 42, 1}));
    const std::vector<Mounted> defaults(g_Mounted.begin() + 1, g_Mounted.end());
    EXPECT_EQ(defaults, (std::vector<Mounted>{{0, 10, -1}, {2, 20, -1}}));
}

TEST_F(EquipmentTest, ADisallowedDeviceEndsTheVariantButNotTheDefaults)
{
    struct Case { std::vector<EqPlace> items; std::vector<Mounted> mounted; };
    const Case kCases[] = {
        // The first item is not allowed on its platform: nothing of the variant.
        {{{3, 99, 2, 30.0f}, {0, 10, 2, 30.0f}}, {{0, 10, -1}, {2, 20, -1}, {3, 41, -1}}},
        // The item before the refused one is mounted; its platform gets no default.
        {{{0, 10, 2, 30.0f}, {3, 99, 2, 30.0f}, {2, 21, 2, 30.0f}}, {{0, 10, 2}, {2, 20, -1}, {3, 41, -1}}},
    };
    for (const Case& c : kCases)
    {
        g_Mounted.clear();
        delete unit;
        Make();
        CLIST<EqPlace> variant;
        for (const EqPlace& item : c.items)
            variant.AddTail(new EqPlace(item));
        unit->AddEquipment(&variant, true, nullptr);
        EXPECT_EQ(g_Mounted, c.mounted) << c.items.size();
        variant.DeleteAll();
    }
}

TEST_F(EquipmentTest, MaskAndMissingPlatformsAndNoDefaults)
{
    struct Case { std::vector<bool> mask; std::vector<Mounted> mounted; };
    const Case kCases[] = {
        {{true, false, true, true}, {{0, 10, -1}, {3, 41, -1}}},
        {{false}, {}},
        {{}, {}},
    };
    for (const Case& c : kCases)
    {
        g_Mounted.clear();
        delete unit;
        Make();
        unit->AddEquipment(nullptr, true, &c.mask);
        EXPECT_EQ(g_Mounted, c.mounted) << c.mask.size();
    }
    g_Mounted.clear();
    CLIST<EqPlace> missing;
    missing.AddTail(new EqPlace{7, 10, 1, 30.0f});
    missing.AddTail(new EqPlace{0, 10, 1, 30.0f});
    unit->AddEquipment(&missing, false, nullptr);
    EXPECT_TRUE(g_Mounted.empty());
    missing.DeleteAll();
}

using EquipStore = UnitsTest::FlatSaveStore;

TEST_F(EquipmentTest, GenerateParametersRoundTripWithoutTheOwner)
{
    Make();
    TorpedoGenerateParam torpedo(1.25f, 4.5f, unit);
    EquipStore store;
    torpedo.Save(store);
    Orn::tString<char> kind;
    ScriptLeftValue(kind).Store(store.values["type"]);
    EXPECT_STREQ(kind.GetText(), "torpedo");
    TorpedoGenerateParam restored;
    restored.Init(store);
    EXPECT_EQ(restored.m_Heading, 1.25f);
    EXPECT_EQ(restored.m_SwimDepth, 4.5f);
    EXPECT_EQ(restored.m_Owner.Get(), nullptr);
    EXPECT_EQ(torpedo.m_Owner.Get(), unit);

    FlakGenerateParam flak(12.0f);
    EquipStore flakStore;
    flak.Save(flakStore);
    ScriptLeftValue(kind).Store(flakStore.values["type"]);
    EXPECT_STREQ(kind.GetText(), "flak");
    FlakGenerateParam back;
    back.Init(flakStore);
    EXPECT_EQ(back.m_DistError, 12.0f);
}

} // namespace
