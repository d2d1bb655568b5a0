// The squadron's messages on the wire and as applied, and its save record.
#include "MPlaneSquadron.h"

#include "LuaLoadInterface.h"
#include "MGameUnit.h"
#include "MMultiPlayer.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "SScene.h"
#include "TerrainGrid.h"
#include "UnitsTestSupport.h"
#include "WireBits.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class SquadMsgPlaneKind : public MPlaneClass
{
public:
    const char* GetTypeStr() const override { return "SquadMsgPlaneKind"; }
};

class SquadMsgPlane : public MPlane
{
public:
    explicit SquadMsgPlane(MVehicleClass* type) : MPlane(0, type) {}
};

class PlaneSquadronMsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMultiMsg::RegisterGameMsgs();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        type = new SquadMsgPlaneKind;
        squad = MakeSquadron();
    }
    void TearDown() override
    {
        MPlaneSquadron::s_Link = MPlaneSquadron::Link();
        for (SquadMsgPlane* p : planes)
            delete p;
        for (MPlaneSquadron* s : squads)
            delete s;
        type->Release();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
    }
    MPlaneSquadron* MakeSquadron()
    {
        squads.push_back(new MPlaneSquadron(0));
        squads.back()->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        return squads.back();
    }
    // n planes appended in order.
    void Fill(MPlaneSquadron* s, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            planes.push_back(new SquadMsgPlane(type));
            s->planes[s->planeCount++] = planes.back();
        }
        s->UpdatePlaneIndices();
    }

    SScene scene;
    SquadMsgPlaneKind* type = nullptr;
    MPlaneSquadron* squad = nullptr;
    std::vector<MPlaneSquadron*> squads;
    std::vector<SquadMsgPlane*> planes;
};

TEST_F(PlaneSquadronMsgTest, CommandMessagesWriteTheirBitsAndReadBack)
{
    using M = MMultiMsg;
    MPlaneSquadron::MSetLeaderMsg lead(4);
    lead.mEntityId = 77;
    OutputBuffer want(16);
    want.WriteUInt(M::MT_PLANESQUADRON_SETLEADER, 8);
    want.WriteMUID(77, 12);
    want.WriteBool(false);
    want.WriteUInt(4, 3);
    EXPECT_EQ(wirebits::BitsOfMsg(lead), wirebits::Bits(want));

    MPlaneSquadron::MAttackRunCmdMsg run(true);
    run.mEntityId = 77;
    OutputBuffer wantRun(16);
    wantRun.WriteUInt(M::MT_PLANESQUADRON_ATTACKRUN, 8);
    wantRun.WriteMUID(77, 12);
    wantRun.WriteBool(false);
    wantRun.WriteBool(false);
    wantRun.WriteBool(true);
    EXPECT_EQ(wirebits::BitsOfMsg(run), wirebits::Bits(wantRun));

    OutputBuffer out(16);
    lead.Send(out);
    std::unique_ptr<MMultiMsg> back = wirebits::Parse(out);
    auto* leadBack = dynamic_cast<MPlaneSquadron::MSetLeaderMsg*>(back.get());
    ASSERT_NE(leadBack, nullptr);
    EXPECT_EQ(leadBack->mLeaderIndex, 4);
    EXPECT_TRUE(leadBack->IsA(M::MT_NETENT));
    EXPECT_FALSE(leadBack->IsA(M::MT_CMD));
    OutputBuffer runOut(16);
    run.Send(runOut);
    back = wirebits::Parse(runOut);
    auto* runBack = dynamic_cast<MPlaneSquadron::MAttackRunCmdMsg*>(back.get());
    ASSERT_NE(runBack, nullptr);
    EXPECT_TRUE(runBack->mAttack);
    EXPECT_TRUE(runBack->IsA(M::MT_CMD));

    // Cut short: refused.
    OutputBuffer cut(16);
    cut.WriteUInt(M::MT_PLANESQUADRON_SETLEADER, 8);
    cut.WriteUInt(77, 8);
    EXPECT_EQ(wirebits::Parse(cut), nullptr);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(M::MT_PLANESQUADRON_CREATE), MMultiPlayer::ORIGIN_SERVER);
    EXPECT_EQ(MMultiPlayer::GetLegalOrigin(M::MT_PLANESQUADRON_SETLEADER), MMultiPlayer::ORIGIN_SERVER);
}

TEST_F(PlaneSquadronMsgTest, TheCreationMessageCarriesItsFieldsAndAnUnknownClassBuildsNothing)
{
    struct Case
    {
        int classIndex;
        uint16_t home;
        int behaviour;
        bool reload;
        float climb;
    };
    const Case kCases[] = {{1023, 4095, -1, false, 0.3f}, {0, 0, -8, true, 9.99f}, {5, 12, 7, true, 0.0f}};
    for (const Case& c : kCases)
    {
        MPlaneSquadron::MCreateMsg msg(0, squad, nullptr, true);
        msg.mPlaneClassIndex = c.classIndex;
        msg.mHomeBaseId = c.home;
        msg.mBehaviour = c.behaviour;
        msg.mReloadEnabled = c.reload;
        msg.mClimbTangent = c.climb;
        OutputBuffer out(2048);
        msg.Send(out);
        ASSERT_FALSE(out.HasError());
        std::unique_ptr<MMultiMsg> back = wirebits::Parse(out);
        auto* create = dynamic_cast<MPlaneSquadron::MCreateMsg*>(back.get());
        ASSERT_NE(create, nullptr) << c.classIndex;
        EXPECT_EQ(create->mPlaneClassIndex, c.classIndex);
        EXPECT_EQ(create->mHomeBaseId, c.home);
        EXPECT_EQ(create->mBehaviour, c.behaviour);
        EXPECT_EQ(create->mReloadEnabled, c.reload);
        EXPECT_NEAR(create->mClimbTangent, c.climb, 10.0f / 65535.0f);
        EXPECT_FALSE(create->mInsideHomeBase) << "the flag does not travel";
        EXPECT_TRUE(create->IsA(MMultiMsg::MT_CREATE));
        // No plane class has these indices here: the client makes no squadron.
        UnitsTest::LogCapture log;
        std::unique_ptr<MNetEntity> made(create->ClientReceiveCreate());
        EXPECT_EQ(made, nullptr) << c.classIndex;
        EXPECT_FALSE(log.Lines().empty());
    }
    // After the base part: class 10, home 12, the unit record (2 + 9 + 2 without orders),
    // the tangent 16, behaviour 4, reload 1.
    MPlaneSquadron::MCreateMsg bare(0, squad, nullptr, false);
    const std::string all = wirebits::BitsOfMsg(bare);
    bare.mReloadEnabled = false;
    const std::string noReload = wirebits::BitsOfMsg(bare);
    ASSERT_EQ(all.size(), noReload.size());
    EXPECT_EQ(all.back(), '1');
    EXPECT_EQ(noReload.back(), '0');
    bare.mBehaviour = -1;
    const std::string behaviour = wirebits::BitsOfMsg(bare);
    EXPECT_EQ(behaviour.substr(behaviour.size() - 5, 4), "1111");
}

TEST_F(PlaneSquadronMsgTest, LeaderAndAttackRunMessagesApply)
{
    Fill(squad, 4);
    const std::vector<MPlane*> before(squad->planes, squad->planes + 4);
    struct Case
    {
        int index;
        std::vector<int> order;  // indices into `before`
    };
    const Case kCases[] = {{0, {0, 1, 2, 3}}, {4, {0, 1, 2, 3}}, {7, {0, 1, 2, 3}}, {2, {2, 0, 1, 3}}, {3, {3, 2, 0, 1}}};
    for (const Case& c : kCases)
    {
        EXPECT_TRUE(squad->DoCmdSwitch(MPlaneSquadron::MSetLeaderMsg(c.index)));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(squad->planes[i], before[static_cast<size_t>(c.order[static_cast<size_t>(i)])])
                << "index " << c.index << " place " << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(squad->planes[i]->m_SquadronIndex, i);
    }
    EXPECT_TRUE(squad->DoCmdSwitch(MPlaneSquadron::MAttackRunCmdMsg(true)));
    EXPECT_EQ(squad->attackRun, 2);
    EXPECT_TRUE(squad->DoCmdSwitch(MPlaneSquadron::MAttackRunCmdMsg(false)));
    EXPECT_EQ(squad->attackRun, 0);
    EXPECT_FALSE(squad->DoCmdSwitch(MNetEntCmdMsg(MMultiMsg::MT_ENTITY_RELOCATE)));
}

TEST_F(PlaneSquadronMsgTest, TheSaveRecordKeepsPlanesInOrderAndScriptFlags)
{
    auto saveText = [](MPlaneSquadron* s) {
        std::string text;
        DirectSaveInterface out(&text);
        out.PushTable("S");
        s->Save(out);
        out.ExitTable();
        return text;
    };
    auto load = [](const std::string& text, MPlaneSquadron* s) {
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitDataState());
        ASSERT_TRUE(lua.DoString(text.c_str())) << text;
        LuaLoadInterface in(lua.GetGlobalTable());
        in.EnterTable("S");
        s->LoadSquadronRecord(in);
        in.ExitTable();
    };
    Fill(squad, 3);
    squad->reloadEnabled = false;
    squad->aiRetreatEnabled = true;
    squad->attackRun = 2;
    squad->collectedDamage = 0.25f;
    squad->pilotSettings.maxattackalt = 400.0f;
    squad->pilotSettings.enablealtrnd = false;
    const std::string text = saveText(squad);
    for (const char* key : {"_planeSquadron", "planes", "attackRun", "gameUnit", "PilotBotSettings", "maxattackalt", "EQper"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    MPlaneSquadron* back = MakeSquadron();
    load(text, back);
    ASSERT_EQ(back->planeCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back->planes[i], squad->planes[i]) << "keys 0, 1, 2 in list order";
    EXPECT_FALSE(back->reloadEnabled);
    EXPECT_TRUE(back->aiRetreatEnabled);
    EXPECT_EQ(back->attackRun, 2);
    EXPECT_EQ(back->collectedDamage, 0.25f);
    EXPECT_EQ(back->pilotSettings.maxattackalt, 400.0f);
    EXPECT_FALSE(back->pilotSettings.enablealtrnd);

    // An older save without the optional keys loads the defaults.
    MPlaneSquadron* old = MakeSquadron();
    old->reloadEnabled = false;
    load("S = { _planeSquadron = { planes = {} } }", old);
    EXPECT_TRUE(old->reloadEnabled);
    EXPECT_FALSE(old->aiRetreatEnabled);
    EXPECT_EQ(old->planeCount, 0);

    // Seven saved planes: five are kept, the rest logged.
    MPlaneSquadron* big = MakeSquadron();
    Fill(big, 5);
    std::string seven = saveText(big);
    MPlaneSquadron* seventh = MakeSquadron();
    Fill(seventh, 2);
    const std::string more = "[5] = " + std::to_string(seventh->planes[0]->mId) + ", [6] = " +
                             std::to_string(seventh->planes[1]->mId) + ",";
    const std::string key = "[\"planes\"] = {";
    const size_t at = seven.find(key);
    ASSERT_NE(at, std::string::npos) << seven;
    seven.insert(at + key.size(), more);
    MPlaneSquadron* cut = MakeSquadron();
    UnitsTest::LogCapture log;
    load(seven, cut);
    EXPECT_EQ(cut->planeCount, MPlaneSquadron::kMaxPlanes);
    EXPECT_TRUE(log.Has("beyond 5"));
}

LoadInterface* g_SquadMsgReader = nullptr;

TEST_F(PlaneSquadronMsgTest, ARestoredSquadronReadsItsRecordAfterItsInitialisation)
{
    Fill(squad, 3);
    squad->attackRun = 2;
    squad->reloadEnabled = false;
    squad->initialSize = 4;
    squad->isInsideHomeBase = true;
    std::string text;
    DirectSaveInterface out(&text);
    out.PushTable("S");
    squad->Save(out);
    out.ExitTable();
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString(text.c_str())) << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    ASSERT_TRUE(in.EnterTable("S"));
    g_SquadMsgReader = &in;
    MPlaneSquadron::s_Link.saveReader = [](SEntity&) { return g_SquadMsgReader; };

    MPlaneSquadron* back = MakeSquadron();
    back->mInitEnv = new InitEnv(1);
    back->InitParentChildren();
    back->Init();
    ASSERT_EQ(back->gameUnit, nullptr) << "a restored squadron's unit comes with its record";
    back->PostInit();
    ASSERT_EQ(back->planeCount, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(back->planes[i], squad->planes[i]) << i;
        EXPECT_EQ(back->planes[i]->GetSquadron(), back) << i;
        EXPECT_EQ(back->planes[i]->m_SquadronIndex, i) << i;
    }
    EXPECT_TRUE(back->isInsideHomeBase);
    // Read after Init's own defaults.
    EXPECT_EQ(back->attackRun, 2);
    EXPECT_EQ(back->initialSize, 4);
    EXPECT_FALSE(back->reloadEnabled);
    ASSERT_NE(back->gameUnit, nullptr);
    EXPECT_EQ(back->GetGameUnitData(), back->gameUnit);
    in.ExitTable();

    // Without a record to read the squadron still gets its unit.
    MPlaneSquadron::s_Link.saveReader = nullptr;
    MPlaneSquadron* bare = MakeSquadron();
    bare->mInitEnv = new InitEnv(2);
    bare->InitParentChildren();
    bare->Init();
    bare->PostInit();
    EXPECT_NE(bare->gameUnit, nullptr);
    EXPECT_EQ(bare->planeCount, 0);
    EXPECT_EQ(bare->attackRun, 1);
}

TEST_F(PlaneSquadronMsgTest, ASquadronFromItsCreationMessageTakesItsFields)
{
    MPlaneSquadron* home = MakeSquadron();
    struct Case
    {
        uint16_t homeId;
        bool homeFound;
        int behaviour;
        bool reload;
        bool freeFire;
        float climb;
        size_t climbLayer;  // of the default 10, 20 and 70 degree layers
    };
    const Case kCases[] = {{home->mId, true, 5, false, true, 0.25f, 0}, {4000, false, -1, true, false, 1.5f, 1},
                           {0, false, 0, true, true, 3.0f, 2}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.homeId);
        auto* msg = new MPlaneSquadron::MCreateMsg();
        msg->mParty = 1;
        msg->mRace = 3;
        msg->mHomeBaseId = c.homeId;
        msg->mBehaviour = c.behaviour;
        msg->mReloadEnabled = c.reload;
        msg->mClimbTangent = c.climb;
        msg->mSquadUnit.mFreeFire = c.freeFire;
        msg->mSquadUnit.mFreeMove = !c.freeFire;
        MPlaneSquadron* made = MakeSquadron();
        made->mInitEnv = new InitEnv(static_cast<InitEnv::CreateMsg*>(msg));
        made->InitParentChildren();
        made->Init();
        made->PostInit();
        EXPECT_EQ(made->behaviour, c.behaviour);
        ASSERT_NE(made->climbAngleLayer, nullptr);
        EXPECT_EQ(made->climbAngleLayer, TerrainGrid::Instance().GetLayerAt(c.climbLayer));
        EXPECT_EQ(made->mParty, 1);
        EXPECT_EQ(made->mRace, 3);
        EXPECT_EQ(made->homeBase.Get(), c.homeFound ? home : nullptr);
        EXPECT_EQ(made->reloadEnabled, c.reload);
        ASSERT_NE(made->gameUnit, nullptr);
        EXPECT_EQ(made->gameUnit->mFreeFire, c.freeFire);
        EXPECT_EQ(made->gameUnit->mFreeMove, !c.freeFire);
    }
}

TEST_F(PlaneSquadronMsgTest, DisplayNamesCountThePlanesAndRenamingKeepsTheirNumerals)
{
    type->m_Name = new char[2]{'N', '\0'};
    squad->planeClass = type;
    Fill(squad, 5);
    EXPECT_EQ(squad->GuiNameText(), ".5x|N");
    const char* first = squad->GetGuiName();
    MPlaneSquadron* other = MakeSquadron();
    other->planeClass = type;
    Fill(other, 2);
    EXPECT_STREQ(other->GetGuiName(), ".2x|N");
    EXPECT_STREQ(first, ".5x|N") << "another squadron's call leaves this answer alone";
    squad->planeCount = 3;
    EXPECT_STREQ(squad->GetGuiName(), ".3x|N");
    squad->planeCount = 5;

    const char* const kOwn[] = {"S|.-I", "S|.-II", "Solo", "", "S|"};
    const char* const kRenamed[] = {"T|.-I", "T|.-II", "TSolo", "T", "T|"};
    for (int i = 0; i < 5; ++i)
        squad->planes[i]->mName = kOwn[i];
    squad->SetGuiName("T", true);
    EXPECT_TRUE(squad->guiNameFixed);
    EXPECT_STREQ(squad->GetGuiName(), "T") << "a fixed name shows as given";
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(squad->planes[i]->mGuiName.GetText(), kRenamed[i]) << kOwn[i];
    squad->SetGuiName("", false);
    EXPECT_STREQ(squad->GetGuiName(), ".5x|N") << "an empty name falls back to the class";
}

class SquadMsgCarrier : public SGameEntity
{
public:
    SquadMsgCarrier() : SGameEntity(true, 0), deck(this, TvExtrapolated::ORDER_2) { mType = ET_MOTHERSHIP; }
    bool IsA(EntityTypes t) const override { return t == ET_MOTHERSHIP || SGameEntity::IsA(t); }
    TvExtrapolated* GetExtrapolated() override { return &deck; }
    TvExtrapolated deck;
};

TEST_F(PlaneSquadronMsgTest, AClientsSquadronTakesTheSkillSentAndIsNeverLaunched)
{
    auto carrier = std::make_unique<SquadMsgCarrier>();
    carrier->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    struct Case
    {
        bool hasSkill;
        uint8_t skill;
        int expected;
    };
    const Case kCases[] = {{true, 4, 4}, {true, 0, 0}, {false, 5, 1}, {true, 7, 1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.hasSkill) + " " + std::to_string(c.skill));
        auto* msg = new MPlaneSquadron::MCreateMsg();
        msg->mHomeBaseId = carrier->mId;
        msg->mHasSkillLevel = c.hasSkill;
        msg->mSkillLevel = c.skill;
        MPlaneSquadron* made = MakeSquadron();
        // Planes that joined before the squadron's own initialisation take the level.
        Fill(made, 2);
        made->mInitEnv = new InitEnv(static_cast<InitEnv::CreateMsg*>(msg));
        made->InitParentChildren();
        made->Init();
        made->PostInit();
        EXPECT_EQ(made->homeBase.Get(), carrier.get());
        EXPECT_EQ(made->GetSkillLevel(), c.expected);
        EXPECT_EQ(made->planes[1]->GetSkillLevel(), c.expected);
        EXPECT_EQ(carrier->deck.Processes().mFirst, nullptr) << "the server launches the planes";
    }
}

} // namespace
