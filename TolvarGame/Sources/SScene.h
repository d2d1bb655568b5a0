#pragma once
// The game's world scene: the registry of every entity of the running mission (all entities in
// registration order, the top-level ones, and one list per entity type) and the last two
// stages of entity removal: the real kill of killed entities and their deletion two removal
// passes later. Lookups by name and path walk the same lists.
#include "CLIST.h"
#include "EntityTypes.h"
#include "SEntity.h"
#include "ZeroNew.h"

#include "System/OrnString.h"

class SScene : public ZeroNew
{
public:
    // The list record of all entities, linked through their scene links.
    struct EntityList
    {
        SEntity* mFirst = nullptr;
        SEntity* mLast = nullptr;
        int32_t mCount = 0;
    };

    SScene();
    // Kills every entity (reason: scene end) and runs the removal passes until all are deleted.
    virtual ~SScene();
    SScene(const SScene&) = delete;
    SScene& operator=(const SScene&) = delete;

    void Init(bool a, bool b);
    // Deletes every entity, first to last.
    virtual void Clear();
    virtual bool Prepare();
    // Moves every active entity; the next link is read after each call.
    virtual void Move(float seconds);

    void DoRealKill();
    void ManageKill();

    // The first entity (in registration order) of that name, ignoring case.
    SEntity* FindByName(const Orn::tString<char>& name) const;
    // Names from a root down, joined by backslashes; case ignored.
    SEntity* FindByPath(const char* path) const;
    static SEntity* _findbypath(SEntity* start, const char* path);
    static Orn::tString<char> GetPath(const SEntity* entity);

    // Registration, used by SEntity.
    void AppendEntity(SEntity* entity);
    void UnlinkEntity(SEntity* entity);
    SEntity::ChildList& RootList() { return mRootEntities; }

    const EntityList& Entities() const { return mEntities; }
    const SEntity::ChildList& RootEntities() const { return mRootEntities; }
    CLIST<SEntity>& TypeList(EntityTypes type) { return mTypeLists[type]; }

    bool mAlive;

    // The game object's scene while one exists (set and cleared by the game object): entities
    // placed from their creation trees look their parents up in it, and the fixed tick's
    // zero-time cycle initialises and removes entities in it.
    static SScene* GameScene;

private:
    EntityList mEntities;
    SEntity::ChildList mRootEntities;
    CLIST<SEntity> mTypeLists[ET_COUNT];
};

// Deletes the entity's children (each after its own children), then the entity.
void KillEntityRecursive(SEntity* entity);
