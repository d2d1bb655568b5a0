#pragma once
// An owning, polymorphic list of path point records: the point list under every path entity.
// A record starts with its position; a derived list makes larger records (_CreatePoint), so
// edits go through the virtual Set/Add/Insert/Delete and a derived list sees every one of them.
//
// Indices given to Set, Delete, Insert and _Point are the caller's to validate (Insert also
// takes the count, to append). The saved form is a table of positions under the integer keys
// 0..n-1, no count; Init stops at the first missing key.

#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

#include <memory>
#include <vector>

class LoadInterface;
class SaveInterface;

class PathBase : public Orn::cNonCopyable
{
public:
    struct Point
    {
        virtual ~Point() = default;
        Orn::cVector3 pos{0.0f, 0.0f, 0.0f};
    };

    PathBase() = default;
    virtual ~PathBase();

    virtual void Set(int i, const Orn::cVector3& pos);
    virtual void Add(const Orn::cVector3& pos);
    virtual void Insert(int i, const Orn::cVector3& pos);
    virtual void Delete(int i);
    // Frees every record, last first.
    virtual void Clear();
    // Appends the points of the current save table.
    virtual void Init(LoadInterface& in);
    virtual void Save(SaveInterface& out);
    virtual std::unique_ptr<Point> _CreatePoint() const;
    virtual const char* GetDebugName() const;

    Point* _Point(int i) { return mPoints[static_cast<size_t>(i)].get(); }
    const Point* _Point(int i) const { return mPoints[static_cast<size_t>(i)].get(); }
    int NumPoints() const { return static_cast<int>(mPoints.size()); }
    // Positions from files and packets must be finite: one NaN poisons every length after it.
    static bool IsFinitePoint(const Orn::cVector3& p);

    // The record nearest to pos in 3D, the lower index on a tie; -1 for an empty list.
    int GetNearestPoint(const Orn::cVector3& pos, float* outDistance) const;

private:
    std::vector<std::unique_ptr<Point>> mPoints;
};
