#pragma once
// The frame's render manager. Null: no passes; re-activation has nothing to restore. It keeps
// the active object (the node of the plane the player flies, drawn with its own settings).

#include "System/tSingleton.h"

namespace Orn
{

class c3dNode;

class cRenderManager : public tSingletonDirect<cRenderManager>
{
public:
    void OnActivateApp() {}
    void SetActObject(c3dNode* node) { m_ActObject = node; }
    c3dNode* GetActObject() const { return m_ActObject; }
    void ClearDistortParticleBuffer() { ++m_DistortClears; }

    int m_DistortClears = 0;

private:
    c3dNode* m_ActObject = nullptr;
};

} // namespace Orn
