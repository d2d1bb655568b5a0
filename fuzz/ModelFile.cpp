// A model file of arbitrary bytes read with the game's handlers registered, as the scene
// manager reads one; an accepted model is also instanced, so its indices are exercised.
#include "MGameObject.h"

#include "3D/cSceneManager.h"
#include "3D/cSceneObjectTemplate.h"
#include "System/cChunkStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = (MGameObjectTemplate::RegisterHandlers(), true);
    (void)s_Registered;
    Orn::cChunkStream stream;
    stream.OpenMemory(data, size, "fuzz.omod");
    Orn::cChunk top = stream.GetTopChunk();
    MGameObjectTemplate* model = new MGameObjectTemplate("fuzz.omod");
    const char* reason = nullptr;
    if (Orn::cSceneManager::Instance().ReadModel(top, *model, reason))
    {
        Orn::cSceneObject* instance = model->CreateInstance(0, 1.0f);
        model->FindAux("camera", 0);
        instance->Release();
    }
    model->Release();
    return 0;
}
