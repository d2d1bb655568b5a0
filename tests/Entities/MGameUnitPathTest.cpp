#include "MGameUnit.h"

#include "MCommand.h"
#include "MGameUnitMsg.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

struct PathUnitEntity : SGameEntity, TvExtrapolated
{
    PathUnitEntity()
        : SGameEntity(true, 0)
        , TvExtrapolated(this, ORDER_0)
    {
    }
};

struct PathTestUnit : MGameUnit
{
    using MGameUnit::MGameUnit;
    void CheckCommandsReady() override {}
};

int g_Resumes = 0;

class MGameUnitPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_Resumes = 0;
        MGameUnit::ResumeAIControl = [](SGameEntity*) { ++g_Resumes; };
        entity = new PathUnitEntity;
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {0.0f, 0.0f, 0.0f});
        entity->SetHierarchy(nullptr, &scene, m);
        entity->Init();
        unit = std::make_unique<PathTestUnit>(entity);
    }
    void TearDown() override
    {
        MGameUnit::ResumeAIControl = nullptr;
        MGameUnit::CalcExitPos = nullptr;
        SimplePath::Border = nullptr;
        unit.reset();
        SEntity::mCreatedEntityPtrList.clear();
    }
    // A drawn point, through its message as every machine applies it.
    void Draw(float x, float z)
    {
        unit->GetUserPathHandler(0)->AddUserPathPoint({x, 0.0f, z});
        unit->ProcessCmds();
    }
    std::vector<float> Xs(int slot) const
    {
        std::vector<float> xs;
        for (const Orn::cVector3& p : unit->GetUserPathHandler(slot)->mUserPath)
            xs.push_back(p.x);
        return xs;
    }
    SScene scene;
    PathUnitEntity* entity = nullptr;
    std::unique_ptr<PathTestUnit> unit;
};

TEST_F(MGameUnitPathTest, PointsStartExtendOrStartAnotherPath)
{
    Draw(100, 0);
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(unit->mPrimaryCmds[0].mCmd, &Command_MoveOnPath);
    EXPECT_EQ(Xs(0), std::vector<float>{100});
    EXPECT_EQ(g_Resumes, 1);
    Draw(200, 0);
    Draw(200, 10);  // within 32 of the last point: only the later one stays
    EXPECT_EQ(Xs(0), (std::vector<float>{100, 200}));
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 1);

    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, CmdTarget::Point({5, 0, 5})));
    Draw(300, 0);
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 3);
    EXPECT_EQ(Xs(2), std::vector<float>{300});

    // Removing: never the last point of a path.
    unit->GetUserPathHandler(2)->RemoveLastUserPathPoint();
    unit->ProcessCmds();
    EXPECT_EQ(Xs(2), std::vector<float>{300});
    unit->GetUserPathHandler(0)->RemoveLastUserPathPoint();
    unit->ProcessCmds();
    EXPECT_EQ(Xs(2), std::vector<float>{300});  // the last entry's path is the one changed
    EXPECT_EQ(Xs(0), (std::vector<float>{100, 200}));
}

TEST_F(MGameUnitPathTest, AtMostEightPointsAheadOfTheCursor)
{
    for (int i = 0; i < 8; ++i)
        Draw(100.0f * static_cast<float>(i + 1), 0);
    ASSERT_EQ(Xs(0).size(), 8u);
    Draw(5000, 0);
    EXPECT_EQ(Xs(0).size(), 8u);
    // The cursor has passed two points: two more go in, then the limit holds again.
    MGameUnit::MPathHandler* h = unit->GetUserPathHandler(0);
    h->mCursor.StartPath(MPathInterface::Create(&h->mUserPath), {}, 0.0f, 1, 6);
    unit->InternalSetCurrentPathIndex(2);
    ASSERT_EQ(h->GetUserPathCursorIndex(), 2);
    EXPECT_TRUE(h->IsUserPathActive());
    for (int i = 0; i < 3; ++i)
        Draw(1000.0f + 100.0f * static_cast<float>(i), 0);
    EXPECT_EQ(Xs(0).size(), 10u);
}

void ExitAtEast(const Orn::cVector3& from, Orn::cVector3& p, Orn::cVector3& exit)
{
    // Onto the line x = 990 from `from` towards p; the exit point 100 beyond the border.
    const float t = (990.0f - from.x) / (p.x - from.x);
    exit = {1100.0f, 0.0f, from.z + (p.z - from.z) * t};
    p = {990.0f, 0.0f, exit.z};
}

TEST_F(MGameUnitPathTest, PointsBeyondTheBorderAreBentToIt)
{
    const SimplePath::Rect border{-1000.0f, 1000.0f, -1000.0f, 1000.0f};
    SimplePath::Border = &border;
    MGameUnit::CalcExitPos = ExitAtEast;
    struct Case { const char* what; std::vector<Orn::cVector3> before; Orn::cVector3 drawn; std::vector<float> xs; };
    const Case kCases[] = {
        {"first point, from the unit", {}, {6000, 0, 0}, {990, 1100}},
        {"from the last point", {{500, 0, 400}}, {5500, 0, 400}, {500, 990, 1100}},
        {"inside stays", {{500, 0, 0}}, {900, 0, 0}, {500, 900}},
    };
    for (const Case& c : kCases)
    {
        unit->InternalClearAllPrimaryCommands();
        for (const Orn::cVector3& p : c.before)
            Draw(p.x, p.z);
        Draw(c.drawn.x, c.drawn.z);
        EXPECT_EQ(Xs(0), c.xs) << c.what;
    }
    // With more than six points a point outside goes in unbent.
    unit->InternalClearAllPrimaryCommands();
    for (int i = 0; i < 7; ++i)
        Draw(-900.0f + 100.0f * static_cast<float>(i), 0);
    Draw(7000, 0);
    EXPECT_EQ(Xs(0).back(), 7000.0f);
}

TEST_F(MGameUnitPathTest, PathEntityOrdersAreNeverExtended)
{
    auto* path = new PathUnitEntity;
    path->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    path->Init();
    MGameUnitMoveOnPathMsg msg;
    msg.mPathId = path->mId;
    msg.mFollowMode = 3;
    msg.mStartMode = 6;
    unit->Dispatch(msg);
    ASSERT_EQ(unit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(unit->GetUserPathHandler(0)->mFollowParams.mFollowMode, 3);
    EXPECT_FALSE(unit->CanCommandShowOnMap(0));
    Draw(100, 100);
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 2);
    EXPECT_TRUE(Xs(0).empty());
    EXPECT_EQ(Xs(1), std::vector<float>{100});
}

TEST_F(MGameUnitPathTest, CursorAdvancesTravelAsMessages)
{
    Draw(100, 0);
    Draw(300, 0);
    Draw(500, 0);
    unit->Move(0.05f);  // starts the front order's cursor
    MGameUnitPathCursor* cursor = unit->GetPathCursor(0);
    ASSERT_TRUE(cursor->GetPath());
    const int before = cursor->GetCurrentIndex();
    cursor->UpdateCursorPos({cursor->GetPos(-1).x, 0.0f}, 10.0f, false, 0.0f, 0.0f, false);
    EXPECT_EQ(cursor->GetCurrentIndex(), before);  // not moved before the message is applied
    unit->ProcessCmds();
    EXPECT_EQ(cursor->GetCurrentIndex(), before + 1);
    // An index beyond the path is ignored.
    unit->InternalSetCurrentPathIndex(7);
    EXPECT_EQ(cursor->GetCurrentIndex(), before + 1);
}

} // namespace
