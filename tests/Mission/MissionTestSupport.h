#pragma once
// What the mission runtime tests share: units and groups, a session whose sends are recorded,
// and the recorded titles and panel refreshes of the objectives.
#include "../Multiplayer/NetTestSupport.h"

#include "InnerComm.h"
#include "MMultiPlayer.h"
#include "MPlayerInfo.h"
#include "MVehicle.h"
#include "Objectives.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace missiontest
{

// The bits a message writes, as '0'/'1' text in wire order; count gets their number.
inline std::string MessageBits(const MMsg& msg, size_t* count = nullptr)
{
    OutputBuffer out(4096);
    msg.Send(out);
    if (count != nullptr)
        *count = out.GetBitsUsed();
    std::string bits;
    for (size_t i = 0; i < out.GetBitsUsed(); ++i)
        bits += ((out.GetData()[i / 8] >> (i % 8)) & 1u) != 0 ? '1' : '0';
    return bits;
}

// A unit of a chosen type; vehicles answer IsA(VEHICLE) through MVehicle.
class TestVehicle : public MVehicle
{
public:
    explicit TestVehicle(MVehicleClass* type = nullptr, EntityTypes kind = ET_VEHICLE)
        : MVehicle(0, type)
    {
        if (kind != ET_VEHICLE)
            mType = kind;
    }
    bool IsA(EntityTypes t) const override { return t == mType || MVehicle::IsA(t); }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

// A unit type of a chosen kind (ship, plane or neither) with its size, mass and cost; counted,
// released by the test.
class TestClass : public MVehicleClass
{
public:
    explicit TestClass(EntityTypes kind = ET_NULL, float width = 10.0f, float length = 100.0f, float mass = 1.0f)
        : m_Kind(kind)
    {
        m_Width = width;
        m_Length = length;
        m_Mass = mass;
    }
    const char* GetTypeStr() const override { return m_Kind == ET_SHIP ? "Destroyer" : "Fighter"; }
    bool IsA(EntityTypes t) const override { return (m_Kind != ET_NULL && t == m_Kind) || MVehicleClass::IsA(t); }
    EntityTypes m_Kind;
};

// Unit types built by the registry from a script table, as the game builds them: "Destroyer"
// rows are ship classes, "Fighter" rows plane classes.
class ClassRegistry
{
public:
    explicit ClassRegistry(const char* data)
    {
        MVehicleClass::ResetRegistry();
        ok = lua.InitDataState() && lua.DoString(data);
        MVehicleClass::SetScriptState(&lua);
        MVehicleClass::RegisterKind("Destroyer", []() -> MVehicleClass* { return new TestClass(ET_SHIP); });
        MVehicleClass::RegisterKind("Fighter", []() -> MVehicleClass* { return new TestClass(ET_PLANE); });
    }
    ~ClassRegistry()
    {
        MVehicleClass::ResetRegistry();
        lua.TermState();
    }
    Orn::cLua lua;
    bool ok = false;
};

// A squadron or convoy: a networked entity whose members the hook hands out.
class TestGroup : public nettest::TestEntity
{
public:
    explicit TestGroup(EntityTypes kind)
        : nettest::TestEntity(0, kind)
    {
    }
    bool IsA(EntityTypes t) const override { return t == mType || nettest::TestEntity::IsA(t); }
    std::vector<MVehicle*> members;
};

// Everything the objectives reach, recorded: titles, panel refreshes, sounds; a session that
// is a server with the local player in slot 0 and a remote player in slot 1.
class ObjectivesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Self = this;
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        TvExtrapolated::CalcTimeSum = 0.0f;
        session = std::make_unique<MMultiPlayer>();
        session->m_NetworkMode = MMultiPlayer::NM_SERVER;
        auto network = std::make_unique<nettest::FakeNetwork>(nettest::Peer(0));
        net = network.get();
        session->AttachServer(std::move(network));
        session->SetMyPlayerIndex(0);
        session->GetPlayer(1)->m_Peer = nettest::Peer(1);
        Objectives::s_Services = Objectives::Services();
        Objectives::s_Services.Session = [] { return s_Self->session.get(); };
        Objectives::s_Services.TitleEnqueue = [](const Orn::tString<char>& t) { s_Self->titles.emplace_back(t.GetText()); };
        Objectives::s_Services.PanelChanged = [] { ++s_Self->panelRefreshes; };
        Objectives::s_Services.GroupMembers = [](SEntity* group, std::vector<MVehicle*>& out) {
            if (auto* g = dynamic_cast<TestGroup*>(group))
                out = g->members;
        };
        ObjectiveSoundItem& sounds = TvGlobals::Instance().m_ObjectiveSounds;
        sounds.LoadSound(OBJECTIVE_SOUND_NEW, "new");
        sounds.LoadSound(OBJECTIVE_SOUND_COMPLETED, "completed");
        sounds.LoadSound(OBJECTIVE_SOUND_FAILED, "failed");
        sounds.ResetClock();
        ObjectiveSoundItem::s_CreateSound = [](const Orn::tString<char>& s) { s_Self->sounds.emplace_back(s.GetText()); };
        for (int i = 0; i < Objectives::kSlotCount; ++i)
            managers.push_back(std::make_unique<Objectives>(static_cast<unsigned int>(i)));
    }
    void TearDown() override
    {
        managers.clear();
        units.clear();
        Objectives::s_Services = Objectives::Services();
        ObjectiveSoundItem::s_CreateSound = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeSum = 0.0f;
        s_Self = nullptr;
    }
    TestVehicle* NewVehicle()
    {
        units.push_back(std::make_unique<TestVehicle>());
        return units.back().get();
    }
    Objectives& Slot(int i) { return *managers[static_cast<size_t>(i)]; }
    // The types of the messages sent so far.
    std::vector<int> SentTypes() const
    {
        std::vector<int> types;
        for (const auto& s : net->sent)
            types.push_back(s.type);
        return types;
    }

    static inline ObjectivesFixture* s_Self = nullptr;
    std::unique_ptr<MMultiPlayer> session;
    nettest::FakeNetwork* net = nullptr;
    std::vector<std::unique_ptr<Objectives>> managers;
    std::vector<std::unique_ptr<TestVehicle>> units;
    std::vector<std::string> titles;
    std::vector<std::string> sounds;
    int panelRefreshes = 0;
};

} // namespace missiontest
