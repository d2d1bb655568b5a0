#include "PathBaseCamera.h"

#include "SEntity.h"
#include "SScene.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "classlib/Debugging/CDebugLog.h"

#include <cstdio>
#include <string>

std::unique_ptr<PathBase::Point> PathBaseCamera::_CreatePoint() const
{
    return std::make_unique<CameraPoint>();
}

void PathBaseCamera::_Init(InitEnv* env)
{
    PathBaseEntity::_Init(env);
    const CPropTree* tree = env != nullptr ? env->GetPropTree() : nullptr;
    const CPropValue* points = tree != nullptr ? tree->finditem("PathPoints") : nullptr;
    const CPropTree* list = points != nullptr ? points->GetTree() : nullptr;
    if (list == nullptr)
        return;
    static const char* const kKeys[] = {"PathPointType", "RotRefEntity", "RotRefPos", "RotRefRot",
                                        "SustainBefore", "SustainAfter", "Speed"};
    for (int k = 0; k < NumPoints(); ++k)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Point%02d", k);
        const CPropValue* entry = list->finditem(name);
        const CPropTree* point = entry != nullptr ? entry->GetTree() : nullptr;
        if (point == nullptr)
            break;
        const CPropValue* value[7];
        for (int v = 0; v < 7; ++v)
        {
            value[v] = point->finditem(kKeys[v]);
            if (value[v] == nullptr)
                CDebugLog::GetDebugLog().LogLine(std::string("scene error: camera path \"") + GetDebugName() + "\" " +
                                                 name + " has no \"" + kKeys[v] + "\"");
        }
        auto* p = static_cast<CameraPoint*>(_Point(k));
        if (value[0] != nullptr)
            p->type = value[0]->GetInt();
        if (value[1] != nullptr && SScene::GameScene != nullptr)
            p->rotRefEntity = SScene::GameScene->FindByPath(value[1]->GetStr());
        if (value[2] != nullptr)
            p->rotRefPos = value[2]->GetVector();
        if (value[3] != nullptr)
        {
            p->rotRefRot[0] = value[3]->GetX();
            p->rotRefRot[1] = value[3]->GetY();
        }
        if (value[4] != nullptr)
            p->sustainBefore = value[4]->GetFloat();
        if (value[5] != nullptr)
            p->sustainAfter = value[5]->GetFloat();
        if (value[6] != nullptr)
            p->speed = value[6]->GetFloat();
    }
}
