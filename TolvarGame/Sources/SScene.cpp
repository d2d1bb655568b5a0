#include "SScene.h"

#include <cstring>

SScene* SScene::GameScene = nullptr;

SScene::SScene()
    : mAlive(true)
{
    Init(true, true);
}

SScene::~SScene()
{
    mAlive = false;
    for (SEntity* e = mRootEntities.mFirst; e != nullptr; e = e->mNextSibling)
        e->SetKill(SEntity::KR_SCENEEND);
    // The entity model's part of each zero-time cycle, then the frame's real-kill pass.
    auto zeroTimeCycle = [this] {
        SEntity::GarbageCollection();
        ManageKill();
    };
    zeroTimeCycle();
    DoRealKill();
    for (int i = 0; i < 3; ++i)
    {
        zeroTimeCycle();
        for (SEntity* e = mEntities.mFirst; e != nullptr;)
        {
            SEntity* next = e->mNextInScene;
            if (e->mActive)
                e->Move(0.0f);
            e = next;
        }
    }
    zeroTimeCycle();
    // Nothing is left unless a hook revived an entity; such leftovers go now.
    Clear();
    for (int t = ET_COUNT - 1; t >= 0; --t)
        mTypeLists[t].RemoveAll();
}

void SScene::Init(bool, bool)
{
    mEntities = EntityList{};
    mRootEntities = SEntity::ChildList{};
}

void SScene::Clear()
{
    while (SEntity* e = mEntities.mFirst)
    {
        UnlinkEntity(e);
        e->mScene = nullptr;
        if (e->mParent == nullptr)
            mRootEntities.Unlink(e);
        delete e;
    }
}

bool SScene::Prepare()
{
    return true;
}

void SScene::Move(float seconds)
{
    for (SEntity* e = mEntities.mFirst; e != nullptr;)
    {
        SEntity* next = e->mNextInScene;
        if (e->mActive)
            e->Move(seconds);
        e = next;
    }
}

void SScene::DoRealKill()
{
    for (SEntity* e = mEntities.mFirst; e != nullptr; e = e->mNextInScene)
        if (e->mKilled && e->mRemovalCount == 0 && (e->mParent == nullptr || !e->mParent->mKilled))
            e->RealKill();
}

void SScene::ManageKill()
{
    SEntity* kept = nullptr;
    SEntity* e = mEntities.mFirst;
    while (e != nullptr)
    {
        if (e->mRemovalCount == 0)
        {
            e = e->mNextInScene;
            continue;
        }
        if (++e->mRemovalCount <= 2)
        {
            kept = e;
            e = e->mNextInScene;
            continue;
        }
        // Deleting a subtree may unlink any later entity, so the walk restarts after the last
        // entity known to stay.
        while (e->mChildren.mFirst != nullptr)
            KillEntityRecursive(e->mChildren.mFirst);
        delete e;
        e = kept != nullptr ? kept->mNextInScene : mEntities.mFirst;
    }
}

void KillEntityRecursive(SEntity* entity)
{
    while (entity->mChildren.mFirst != nullptr)
        KillEntityRecursive(entity->mChildren.mFirst);
    delete entity;
}

void SScene::AppendEntity(SEntity* entity)
{
    entity->mPrevInScene = mEntities.mLast;
    entity->mNextInScene = nullptr;
    (mEntities.mLast != nullptr ? mEntities.mLast->mNextInScene : mEntities.mFirst) = entity;
    mEntities.mLast = entity;
    ++mEntities.mCount;
}

void SScene::UnlinkEntity(SEntity* entity)
{
    (entity->mPrevInScene != nullptr ? entity->mPrevInScene->mNextInScene : mEntities.mFirst) =
        entity->mNextInScene;
    (entity->mNextInScene != nullptr ? entity->mNextInScene->mPrevInScene : mEntities.mLast) =
        entity->mPrevInScene;
    entity->mPrevInScene = entity->mNextInScene = nullptr;
    --mEntities.mCount;
}

SEntity* SScene::FindByName(const Orn::tString<char>& name) const
{
    for (SEntity* e = mEntities.mFirst; e != nullptr; e = e->mNextInScene)
        if (Orn::StringCompareNoCase(e->GetName(), name.GetText()) == 0)
            return e;
    return nullptr;
}

SEntity* SScene::_findbypath(SEntity* start, const char* path)
{
    const char* name = start->GetName();
    if (name == nullptr || path == nullptr)
        return nullptr;
    if (Orn::StringCompareNoCase(name, path) == 0)
        return start;
    const char* sep = std::strchr(path, '\\');
    if (start->mChildren.mFirst == nullptr || sep == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    if (static_cast<size_t>(sep - path) != length)
        return nullptr;
    if (Orn::StringCompareNoCase(Orn::tString<char>(path).Substring(0, static_cast<int>(length)).GetText(),
                                 name) != 0)
        return nullptr;
    for (SEntity* c = start->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (SEntity* found = _findbypath(c, sep + 1))
            return found;
    return nullptr;
}

SEntity* SScene::FindByPath(const char* path) const
{
    for (SEntity* r = mRootEntities.mFirst; r != nullptr; r = r->mNextSibling)
        if (SEntity* found = _findbypath(r, path))
            return found;
    return nullptr;
}

Orn::tString<char> SScene::GetPath(const SEntity* entity)
{
    Orn::tString<char> path(entity->GetName());
    for (const SEntity* p = entity->mParent; p != nullptr; p = p->mParent)
        path = Orn::tString<char>(p->GetName()) + "\\" + path;
    return path;
}
