#include "3D/cSceneResource.h"

#include "3D/cSceneObjectTemplate.h"

namespace Orn
{

ORN_TYPE_INFO_DEFINE(cSceneResource)
ORN_TYPE_INFO_DEFINE(cNullSceneResource)

void cSceneResource::AddInstance(cSceneObject* instance, sSceneItem*, c3dNode* node, unsigned long)
{
    instance->AddResourceInstance(this, node);
}

} // namespace Orn
