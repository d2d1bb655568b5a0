#include "MPathCursor.h"

#include "SimplePath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

SimplePath Line(int n, float spacing)
{
    SimplePath p;
    for (int i = 0; i < n; ++i)
        p.push_back({static_cast<float>(i) * spacing, 0.0f, 0.0f});
    return p;
}

// Counts the index changes that go through the virtual setter.
struct CountingCursor : MPathCursor
{
    void Place(int i, bool forward)
    {
        mIndex = i;
        mForward = forward;
    }
    void SetCurrentIndex(int i) override
    {
        ++sets;
        MPathCursor::SetCurrentIndex(i);
    }
    int sets = 0;
};

TEST(MPathCursor, StepsByFollowMode)
{
    struct Case
    {
        const char* what;
        int points, mode, start;
        bool forward;
        int index;
        bool done;
        int sets;
    };
    const Case kCases[] = {
        {"one way at the end", 5, 1, 4, true, 4, true, 0},
        {"one way inside", 5, 1, 2, true, 3, false, 1},
        {"one way backward at 0: nothing left to look at", 5, 1, 0, false, 0, false, 0},
        {"back and forth turns at the end", 4, 2, 3, true, 2, false, 1},
        {"back and forth turns at 0", 4, 2, 0, true, 1, false, 1},
        {"loop wraps", 4, 3, 3, true, 0, false, 1},
        {"loop wraps backward", 4, 3, 0, false, 3, false, 1},
    };
    for (const Case& c : kCases)
    {
        const SimplePath path = Line(c.points, 1000.0f);
        CountingCursor cursor;
        cursor.StartPath(MPathInterface::Create(&path), {}, 0.0f, c.mode, 6);
        cursor.Place(c.start, c.forward);
        // Standing on the current point: passed, one step.
        const Orn::cVector3 at = path[static_cast<size_t>(c.start)];
        const bool done = cursor.UpdateCursorPos({at.x, at.z}, 10.0f, false, 0.0f, 0.0f, false);
        EXPECT_EQ(cursor.GetCurrentIndex(), c.index) << c.what;
        EXPECT_EQ(done, c.done) << c.what;
        EXPECT_EQ(cursor.sets, c.sets) << c.what;
        if (c.mode == 2)
        {
            EXPECT_EQ(cursor.IsForward(), c.index > c.start) << c.what;
        }
    }
}

TEST(MPathCursor, ReachLookAheadAndSideFactor)
{
    SimplePath path;
    path.push_back({0, 0, 60});
    path.push_back({0, 0, 200});
    MPathCursor cursor;
    cursor.StartPath(MPathInterface::Create(&path), {0, 0, 0}, 0.0f, 1, 6);
    struct Case { const char* what; Orn::cVector2 pos; bool lookAhead; float side; bool reached; int index; };
    const Case kCases[] = {
        {"dead ahead, side factor halves the reach", {0, 0}, true, 0.5f, false, 0},
        {"abeam, full reach", {60, 60}, true, 0.5f, false, 1},
        {"out of reach, no look-ahead, next in reach", {0, 250}, false, 0.0f, false, 0},
        {"out of reach but reported reached", {0, -500}, false, 0.0f, true, 1},
        {"look-ahead passes the next point", {0, 250}, true, 0.0f, false, 1},
    };
    for (const Case& c : kCases)
    {
        cursor.SetCurrentIndex(0);
        cursor.UpdateCursorPos(c.pos, 100.0f, c.lookAhead, 0.0f, c.side, c.reached);
        EXPECT_EQ(cursor.GetCurrentIndex(), c.index) << c.what;
    }
}

TEST(MPathCursor, StartModesEndPointAndCopies)
{
    const SimplePath path = Line(4, 100.0f);
    MPathCursor cursor;
    EXPECT_TRUE(cursor.EmptyPath() && cursor.AtEnd());
    EXPECT_FALSE(cursor.EndPoint().mValid);
    EXPECT_EQ(cursor.GetPos(-1).x, 0.0f);
    struct Case { Orn::cVector3 pos; int start; int index; bool forward; };
    const Case kCases[] = {
        {{130, 0, 0}, 5, 2, true},    // past point 1 towards 2
        {{70, 0, 0}, 5, 1, true},     // before point 1
        {{130, 0, 0}, 6, 0, true},
        {{170, 0, 0}, 8, 1, false},   // nearest 2, already past it towards 1
        {{230, 0, 0}, 8, 2, false},   // nearest 2, on the far side of it
    };
    for (const Case& c : kCases)
    {
        cursor.StartPath(MPathInterface::Create(&path), c.pos, 0.0f, 1, c.start);
        EXPECT_EQ(cursor.GetCurrentIndex(), c.index) << c.pos.x << " " << c.start;
        EXPECT_EQ(cursor.IsForward(), c.forward) << c.pos.x << " " << c.start;
    }
    EXPECT_TRUE(cursor.EndPoint().mValid);
    EXPECT_EQ(cursor.EndPoint().mPos.x, 300.0f);
    cursor.SetCurrentIndex(9);  // beyond the last point: ignored
    EXPECT_EQ(cursor.GetCurrentIndex(), 2);

    MPathCursor copy;
    copy.CopyFrom(cursor);
    EXPECT_EQ(copy.GetPath().Get(), cursor.GetPath().Get());
    EXPECT_EQ(cursor.GetPath()->GetRefCount(), 2);
    cursor.StartPath(MPathInterface::Create(&path), {}, 0.0f, 3, 6);
    EXPECT_FALSE(cursor.EndPoint().mValid);  // loops have no end
    EXPECT_EQ(copy.GetPath()->GetRefCount(), 1);
}

TEST(SimplePath, DuplicateAndBorderCleanUp)
{
    struct Case { std::vector<float> xs; int start; std::vector<float> left; };
    const Case kCases[] = {
        {{0, 10, 50, 60}, 0, {10, 60}},
        {{0, 0, 5, 100}, 2, {0, 0, 5, 100}},
        {{0, 0, 5, 6}, 2, {0, 0, 6}},
        {{0, 100}, 5, {0, 100}},
    };
    for (const Case& c : kCases)
    {
        SimplePath p;
        for (float x : c.xs)
            p.push_back({x, 0, 0});
        p.ClearDuplicatePoints(c.start);
        std::vector<float> left;
        for (const Orn::cVector3& v : p)
            left.push_back(v.x);
        EXPECT_EQ(left, c.left) << c.start;
    }
    SimplePath p = Line(5, 1000.0f);
    p.ClearInvalidPoints();
    EXPECT_EQ(p.size(), 5u);  // no game, no border
    const SimplePath::Rect border{-1500.0f, 2500.0f, -100.0f, 100.0f};
    SimplePath::Border = &border;
    p.ClearInvalidPoints();
    EXPECT_EQ(p.size(), 3u);
    SimplePath::Border = nullptr;
}

} // namespace
