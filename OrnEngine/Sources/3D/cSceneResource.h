#pragma once
// The plug-ins of model loading. A resource handler reads the resource chunks of one name from
// model files and builds scene resources; a template asks its resources, when it makes an
// instance, which node class an item needs and to put themselves onto the nodes. The null
// resource keeps the place of a chunk that no handler reads, so item indices stay valid.

#include "System/OrnRoot.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

namespace Orn
{

class cChunk;
class c3dNode;
class c3dNodeCreator;
class cSceneObject;
struct sSceneItem;

class cSceneResource : public cRoot
{
    ORN_TYPE_INFO(cSceneResource, cRoot)

public:
    // Registers the resource with the instance on the node; item and flags are for the
    // resources that build something there.
    virtual void AddInstance(cSceneObject* instance, sSceneItem* item, c3dNode* node, unsigned long flags);
    // No creator: the item's node class is left to its other resources.
    virtual c3dNodeCreator* GetNodeCreator() { return nullptr; }
};

class cNullSceneResource : public cSceneResource
{
    ORN_TYPE_INFO(cNullSceneResource, cSceneResource)

public:
    // Not registered with the instance: it builds nothing.
    void AddInstance(cSceneObject*, sSceneItem*, c3dNode*, unsigned long) override {}
    virtual void Load(cChunk&) {}
};

class cSceneResourceHandler
{
public:
    virtual ~cSceneResourceHandler() = default;
    virtual tString<char> ChunkName() = 0;
    // Reads the chunk opened at the start of its content. Returns a new resource with one
    // reference, or null when the content is damaged, which refuses the whole model.
    virtual cSceneResource* Load(cChunk& chunk) = 0;
};

} // namespace Orn
