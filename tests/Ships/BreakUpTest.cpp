// Breakable parts of a ship's model: groups found by name, hit points shared among them, one
// message 153 when a part's points run out, the geometry swapped once, and the explosion into
// all parts skipping those already gone.
#include "ShipSessionFixture.h"

#include "3D/c3dNode.h"

namespace
{

using namespace shiptest;

class BreakUpTest : public ShipSessionFixture
{
protected:
    void TearDown() override
    {
        if (m_Root != nullptr)
            m_Root->Release();
        ShipSessionFixture::TearDown();
    }
    Orn::c3dNode* Node(const char* name, Orn::c3dNode* parent, float z = 0.0f)
    {
        auto* node = new Orn::c3dNode(Orn::tString<char>(name));
        node->SetLocalPosition(Orn::cVector3(0.0f, 1.0f, z));
        node->SetParent(parent);
        node->Release();
        return node;
    }
    // Parts 0 and 19 with a visual piece, intact and wreck geometry each; rigging on deck.
    void BuildModel()
    {
        m_Root = new Orn::c3dNode(Orn::tString<char>("hull"));
        for (const char* part : {"00", "19"})
        {
            const std::string p(part);
            m_Intact.push_back(Node(("ep_fizika_" + p).c_str(), m_Root, 5.0f));
            m_Wreck.push_back(Node(("roncs_fizika_" + p).c_str(), m_Root, 6.0f));
            m_Pieces.push_back(Node(("fizika_" + p + "_plate").c_str(), m_Root, 7.0f));
        }
        Node("rope_fore", m_Root);
    }
    size_t Queued153()
    {
        size_t n = 0;
        for (size_t i = 0; i < Session().GetMsgCount(); ++i)
            if (static_cast<const MMultiMsg*>(Session().GetMsg(i))->GetType() == MMultiMsg::MT_SHIP_EXPLODEONEPART)
                ++n;
        return n;
    }

    Orn::c3dNode* m_Root = nullptr;
    std::vector<Orn::c3dNode*> m_Intact, m_Wreck, m_Pieces;
};

TEST_F(BreakUpTest, GroupsShareTheHitPointsAndHideTheWreck)
{
    MShip* ship = Make();
    BuildModel();
    ShipPhysics& hull = *ship->GetPhysics();
    hull.InitPartGroups(m_Root, 1000.0f);
    EXPECT_EQ(hull.GetPartGroupIndex(0), 0);
    EXPECT_EQ(hull.GetPartGroupIndex(19), 1);
    EXPECT_EQ(hull.GetPartGroupIndex(5), -1);
    for (int i = 0; i < ShipPhysics::kParts; ++i)
        EXPECT_FLOAT_EQ(hull.GetPartHitPoints(i), 500.0f) << i;
    for (Orn::c3dNode* w : m_Wreck)
    {
        EXPECT_EQ(w->GetVisibility(), 0.0f);
        EXPECT_FLOAT_EQ(w->GetLocalPosition().x, 100000.0f);
    }
    for (Orn::c3dNode* p : m_Pieces)
        EXPECT_EQ(p->GetVisibility(), 0.0f);
    EXPECT_EQ(m_Intact[0]->GetVisibility(), 1.0f);

    // A model without groups leaves every part at 0 and without a group.
    Orn::c3dNode bare{Orn::tString<char>("bare")};
    hull.InitPartGroups(&bare, 1000.0f);
    EXPECT_FLOAT_EQ(hull.GetPartHitPoints(0), 0.0f);
    EXPECT_EQ(hull.GetPartGroupIndex(0), -1);
}

TEST_F(BreakUpTest, APartGoesWithOneMessageAndOnlyOnce)
{
    MShip* ship = Make();
    BuildModel();
    ShipPhysics& hull = *ship->GetPhysics();
    hull.InitPartGroups(m_Root, 1000.0f);
    hull.ExplodePart(0, Orn::cVector3(0.0f, 0.0f, 0.0f), 200.0f);
    EXPECT_FLOAT_EQ(hull.GetPartHitPoints(0), 300.0f);
    EXPECT_EQ(Queued153(), 0u);
    hull.ExplodePart(0, Orn::cVector3(0.0f, 0.0f, 0.0f), 300.0f);
    hull.ExplodePart(0, Orn::cVector3(0.0f, 0.0f, 0.0f), 300.0f);
    EXPECT_FLOAT_EQ(hull.GetPartHitPoints(0), ShipPhysics::kPartBlown);
    EXPECT_EQ(Queued153(), 1u) << "one message, sent where the points ran out";
    EXPECT_FALSE(hull.IsPartBlown(0)) << "the swap waits for the message";
    Session().NetworkProcMsgs();
    EXPECT_TRUE(hull.IsPartBlown(0));
    EXPECT_EQ(m_Wreck[0]->GetVisibility(), 1.0f);
    EXPECT_FLOAT_EQ(m_Wreck[0]->GetLocalPosition().z, 6.0f);
    EXPECT_EQ(m_Intact[0]->GetVisibility(), 0.0f);
    EXPECT_FLOAT_EQ(m_Intact[0]->GetLocalPosition().z, 100005.0f);

    // The same message again moves nothing.
    MShip::MExplodeOnePartMsg again(0);
    EXPECT_TRUE(ship->DoCmdSwitch(again));
    EXPECT_FLOAT_EQ(m_Wreck[0]->GetLocalPosition().z, 6.0f);
    EXPECT_FLOAT_EQ(m_Intact[0]->GetLocalPosition().z, 100005.0f);

    // A part without a group takes no damage and sends nothing.
    hull.ExplodePart(5, Orn::cVector3(0.0f, 0.0f, 0.0f), 5000.0f);
    EXPECT_FLOAT_EQ(hull.GetPartHitPoints(5), 500.0f);
    EXPECT_EQ(Queued153(), 0u);
}

TEST_F(BreakUpTest, ExplodingIntoPartsSkipsThoseAlreadyGone)
{
    MShip* ship = Make();
    BuildModel();
    ShipPhysics& hull = *ship->GetPhysics();
    hull.InitPartGroups(m_Root, 1000.0f);
    hull.ExplodeOnePart(0, Orn::cVector3(0.0f, 0.0f, 0.0f));
    hull.ExplodeToParts();
    EXPECT_TRUE(hull.IsExplodedToParts());
    EXPECT_FLOAT_EQ(m_Wreck[0]->GetLocalPosition().z, 6.0f) << "part 0 was not swapped twice";
    EXPECT_TRUE(hull.IsPartBlown(19));
    EXPECT_EQ(m_Wreck[1]->GetVisibility(), 1.0f);
    EXPECT_EQ(m_Intact[1]->GetVisibility(), 0.0f);
    for (int i = 0; i < ShipPhysics::kParts; ++i)
        EXPECT_FLOAT_EQ(hull.GetPartHitPoints(i), ShipPhysics::kPartBlown) << i;
    EXPECT_EQ(Queued153(), 0u) << "the command already runs everywhere";
}

TEST_F(BreakUpTest, Message153IsTwentySevenBits)
{
    MShip::MExplodeOnePartMsg msg(19);
    msg.mEntityId = 4095;
    OutputBuffer out(64);
    msg.Send(out);
    ASSERT_EQ(out.GetBitsUsed(), 27u);
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    unsigned int type = 0, id = 0, part = 0;
    bool urgent = true, cmd = true;
    in.ReadUInt(&type, 8);
    in.ReadUInt(&id, 12);
    in.ReadBool(&urgent);
    in.ReadBool(&cmd);
    in.ReadUInt(&part, 5);
    EXPECT_EQ(type, 153u);
    EXPECT_EQ(id, 4095u);
    EXPECT_FALSE(urgent);
    EXPECT_FALSE(cmd);
    EXPECT_EQ(part, 19u) << "10011";

    OutputBuffer bad(64);
    MShip::MExplodeOnePartMsg(20).Send(bad);
    InputBuffer badIn(bad.GetData(), bad.GetBytesUsed(), true);
    std::vector<MMultiMsg*> parsed;
    EXPECT_FALSE(MMultiMsg::CreateAll(badIn, parsed) && !parsed.empty()) << "part 20 is refused";
    for (MMultiMsg* p : parsed)
        delete p;
}

} // namespace
