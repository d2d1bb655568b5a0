#include "MGameObject.h"
#include "MLargeReconPlane.h"
#include "MPlaneBomber.h"
#include "MPlaneDiveBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneKamikaze.h"
#include "MPlaneTorpedoBomber.h"
#include "MSmallReconPlane.h"
#include "PlanesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

struct PlaneKindsTest : PlanesTest::PlaneFixture
{
};

struct KindCase
{
    const char* typeStr;
    EntityTypes type;
    int category;
    // Plane IsA true for these besides the generic ones, and false for the listed other.
    EntityTypes alsoIs;
    EntityTypes isNot;
};

template <class K>
void ExpectKind(PlanesTest::PlaneFixture&, MPlaneClass* t, MPlane* p, const KindCase& c)
{
    EXPECT_STREQ(t->GetTypeStr(), c.typeStr);
    EXPECT_EQ(t->GetType(), c.type) << c.typeStr;
    EXPECT_EQ(t->GetUnitCategory(), c.category) << c.typeStr;
    EXPECT_EQ(p->GetUnitCategory(), c.category) << c.typeStr;
    EXPECT_EQ(p->mType, c.type) << c.typeStr;
    for (EntityTypes e : {ET_NULL, ET_GAMEENTITY, ET_NETENTITY, ET_FRAGILE, ET_VEHICLE, ET_PLANE, c.type, c.alsoIs})
        EXPECT_TRUE(p->IsA(e)) << c.typeStr << " " << e;
    for (EntityTypes e : {ET_FRAGILE, ET_VEHICLE, ET_PLANE, c.type, c.alsoIs})
        EXPECT_TRUE(t->IsA(e)) << c.typeStr << " " << e;
    EXPECT_FALSE(t->IsA(ET_GAMEENTITY)) << c.typeStr;
    EXPECT_FALSE(p->IsA(c.isNot)) << c.typeStr;
    EXPECT_FALSE(t->IsA(c.isNot)) << c.typeStr;
}

TEST_F(PlaneKindsTest, EachKindFixesItsTypeCategoryAndName)
{
    const KindCase fighter{"MPlaneFighter", ET_FIGHTER, 10, ET_FIGHTER, ET_LEVELBOMBER};
    const KindCase bomber{"MPlaneBomber", ET_LEVELBOMBER, 7, ET_LEVELBOMBER, ET_FIGHTER};
    const KindCase recon{"MReconPlane", ET_RECONPLANE, 11, ET_RECONPLANE, ET_SMALLRECONPLANE};
    const KindCase small{"MSmallReconPlane", ET_SMALLRECONPLANE, 11, ET_RECONPLANE, ET_LARGERECONPLANE};
    const KindCase large{"MLargeReconPlane", ET_LARGERECONPLANE, 11, ET_RECONPLANE, ET_SMALLRECONPLANE};
    const KindCase dive{"MPlaneDiveBomber", ET_DIVEBOMBER, 8, ET_DIVEBOMBER, ET_TORPEDOBOMBER};
    const KindCase torpedo{"MPlaneTorpedoBomber", ET_TORPEDOBOMBER, 9, ET_TORPEDOBOMBER, ET_DIVEBOMBER};
    const KindCase kamikaze{"MPlaneKamikaze", ET_KAMIKAZEPLANE, 12, ET_KAMIKAZEPLANE, ET_FIGHTER};
    MPlane* p = NewPlane<MPlaneFighterClass>();
    ExpectKind<MPlaneFighterClass>(*this, types.back(), p, fighter);
    p = NewPlane<MPlaneBomberClass>();
    ExpectKind<MPlaneBomberClass>(*this, types.back(), p, bomber);
    p = NewPlane<MReconPlaneClass>();
    ExpectKind<MReconPlaneClass>(*this, types.back(), p, recon);
    p = NewPlane<MSmallReconPlaneClass>();
    ExpectKind<MSmallReconPlaneClass>(*this, types.back(), p, small);
    p = NewPlane<MLargeReconPlaneClass>();
    ExpectKind<MLargeReconPlaneClass>(*this, types.back(), p, large);
    p = NewPlane<MPlaneDiveBomberClass>();
    ExpectKind<MPlaneDiveBomberClass>(*this, types.back(), p, dive);
    p = NewPlane<MPlaneTorpedoBomberClass>();
    ExpectKind<MPlaneTorpedoBomberClass>(*this, types.back(), p, torpedo);
    p = NewPlane<MPlaneKamikazeClass>();
    ExpectKind<MPlaneKamikazeClass>(*this, types.back(), p, kamikaze);
}

TEST_F(PlaneKindsTest, AStoredCategoryDoesNotChangeWhatAKindAnswers)
{
    MPlane* fighter = NewPlane<MPlaneFighterClass>();
    MPlane* large = NewPlane<MLargeReconPlaneClass>();
    fighter->m_UnitCategory = 3;
    large->m_UnitCategory = 3;
    EXPECT_EQ(fighter->GetUnitCategory(), 10);
    EXPECT_EQ(large->GetUnitCategory(), 11);
}

TEST_F(PlaneKindsTest, PlanesJoinTheGenericListsAndOnlyTheirOwnKindList)
{
    MPlane* small = NewPlane<MSmallReconPlaneClass>();
    MPlane* large = NewPlane<MLargeReconPlaneClass>();
    MPlane* recon = NewPlane<MReconPlaneClass>();
    // Placing a plane in its scene lists it.
    struct Case
    {
        EntityTypes list;
        int count;
    };
    const Case kCases[] = {{ET_GAMEENTITY, 3}, {ET_NETENTITY, 3}, {ET_FRAGILE, 3},   {ET_VEHICLE, 3},
                           {ET_PLANE, 3},      {ET_RECONPLANE, 1}, {ET_SMALLRECONPLANE, 1}, {ET_LARGERECONPLANE, 1}};
    for (const Case& c : kCases)
        EXPECT_EQ(scene.TypeList(c.list).GetCount(), c.count) << c.list;
    small->RemoveFromTypeList();
    EXPECT_EQ(scene.TypeList(ET_SMALLRECONPLANE).GetCount(), 0);
    EXPECT_EQ(scene.TypeList(ET_RECONPLANE).GetCount(), 1);
    EXPECT_EQ(scene.TypeList(ET_PLANE).GetCount(), 2);
    // A second removal finds nothing to remove.
    small->RemoveFromTypeList();
    EXPECT_EQ(scene.TypeList(ET_PLANE).GetCount(), 2);
    large->RemoveFromTypeList();
    recon->RemoveFromTypeList();
    for (const Case& c : kCases)
        EXPECT_EQ(scene.TypeList(c.list).GetCount(), 0) << c.list;
}

TEST_F(PlaneKindsTest, TheRegistryBuildsEachPlaneKindByItsTypeWord)
{
    MVehicleClass::ResetRegistry();
    MPlaneClass::RegisterKinds();
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    std::string text = "VehicleClass = {}\n";
    const char* const kWords[] = {"Fighter",    "DiveBomber", "TorpedoBomber",  "Kamikaze",
                                  "LevelBomber", "ReconPlane", "SmallReconPlane", "LargeReconPlane"};
    const char* const kNames[] = {"MPlaneFighter",   "MPlaneDiveBomber", "MPlaneTorpedoBomber", "MPlaneKamikaze",
                                  "MPlaneBomber",    "MReconPlane",      "MSmallReconPlane",    "MLargeReconPlane"};
    for (int i = 0; i < 8; ++i)
        text += "VehicleClass[" + std::to_string(i + 1) + "] = { Type = \"" + kWords[i] + "\", Mesh = \"p.omod\", Name = \"P" +
                std::to_string(i) + "\", " + PlanesTest::kBaseKeys + " }\n";
    ASSERT_TRUE(lua.DoString(text.c_str()));
    MVehicleClass::SetScriptState(&lua);
    MVehicleClass::SetModelHooks(
        [](const Orn::tString<char>&) -> MGameObjectTemplate* {
            return PlanesTest::MakePlaneModel({}, {-1, -1, -1}, {1, 1, 1});
        },
        [](MGameObjectTemplate* t) { t->Release(); }, nullptr);
    for (int i = 0; i < 8; ++i)
    {
        MVehicleClass* t = MVehicleClass::Get(i + 1, false);
        ASSERT_NE(t, nullptr) << kWords[i];
        EXPECT_STREQ(t->GetTypeStr(), kNames[i]);
        EXPECT_TRUE(t->IsA(ET_PLANE)) << kWords[i];
        SGameEntity* made = t->Generate(static_cast<unsigned short>(200 + i));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->mType, t->GetType()) << kWords[i];
        delete made;
    }
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetModelHooks(nullptr, nullptr, nullptr);
}

} // namespace
