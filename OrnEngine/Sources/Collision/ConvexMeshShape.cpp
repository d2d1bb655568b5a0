#include "Collision/ConvexMeshShape.h"

#include "Collision/ConvexMeshData.h"
#include "Collision/ConvexMeshResource.h"

#include <mutex>
#include <vector>

namespace Dyn {

namespace {

// Fixed-slot pool for convex-mesh shapes: pages of 128 slots, never freed before exit; the lowest
// page with a free slot serves the next allocation.
class ConvexMeshShapePool
{
public:
    static constexpr int kSlotsPerPage = 128;

    ~ConvexMeshShapePool()
    {
        for (Page& p : m_pages)
            ::operator delete(p.storage);
    }

    void* Allocate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_current < m_pages.size() && m_pages[m_current].free.empty())
            ++m_current;
        if (m_current >= m_pages.size())
        {
            Page p;
            p.storage = static_cast<unsigned char*>(::operator new(kSlotSize * kSlotsPerPage));
            for (int i = kSlotsPerPage - 1; i >= 0; --i)
                p.free.push_back(i);
            m_pages.push_back(std::move(p));
            m_current = m_pages.size() - 1;
        }
        Page& page = m_pages[m_current];
        const int slot = page.free.back();
        page.free.pop_back();
        return page.storage + size_t(slot) * kSlotSize;
    }

    void Release(void* ptr)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto* p = static_cast<unsigned char*>(ptr);
        for (size_t i = 0; i < m_pages.size(); ++i)
        {
            Page& page = m_pages[i];
            if (p >= page.storage && p < page.storage + kSlotSize * kSlotsPerPage)
            {
                page.free.push_back(int((p - page.storage) / kSlotSize));
                if (i < m_current)
                    m_current = i;
                return;
            }
        }
    }

private:
    static constexpr size_t kSlotSize = (sizeof(ConvexMeshShape) + alignof(std::max_align_t) - 1)
                                        / alignof(std::max_align_t) * alignof(std::max_align_t);
    struct Page
    {
        unsigned char* storage = nullptr;
        std::vector<int> free;
    };
    std::mutex m_mutex;
    std::vector<Page> m_pages;
    size_t m_current = 0;
};

ConvexMeshShapePool& Pool()
{
    static ConvexMeshShapePool pool;
    return pool;
}

} // namespace

void* ConvexMeshShape::operator new(std::size_t)
{
    return Pool().Allocate();
}

void ConvexMeshShape::operator delete(void* p)
{
    if (p)
        Pool().Release(p);
}

ConvexMeshShape::ConvexMeshShape(const ConvexMeshShapeDesc* desc, Body* b)
    : ConvexShape(desc, b), data(desc->resource ? desc->resource->GetData() : nullptr)
{
    position = desc->position;
    RecalcBounding();
}

void ConvexMeshShape::RecalcBounding()
{
    Box local;
    if (data && !data->IsEmpty())
        local = data->bounds;
    else
        local = Box{Vector(), Vector()};
    const Vector m(kShapeMargin, kShapeMargin, kShapeMargin);
    local.min -= m;
    local.max += m;
    SetBoundingFromLocalBox(local);
}

void ConvexMeshShape::GetSupportPoint(Vector& out, const Vector& d, const Matrix& w) const
{
    Vector v;
    if (data)
        data->GetSupportPoint(v, Vector(d.Dot(w.X), d.Dot(w.Y), d.Dot(w.Z)));
    out = w.TransformPoint(v);
}

void ConvexMeshShape::GetSupportPointD(VectorD& out, const VectorD& d, const Matrix& w) const
{
    Vector p;
    GetSupportPoint(p, d.ToFloat(), w);
    out = VectorD(p);
}

} // namespace Dyn
