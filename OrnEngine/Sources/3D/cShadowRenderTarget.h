#pragma once
// The shadow map's render target. Null: the size is kept; no texture exists.

#include "System/tSingleton.h"

namespace Orn
{

class cShadowRenderTarget : public tSingletonDirect<cShadowRenderTarget>
{
public:
    cShadowRenderTarget(int width, int height)
        : m_Width(width)
        , m_Height(height)
    {
    }
    ~cShadowRenderTarget() override = default;

    int m_Width;
    int m_Height;
};

class cShadowRenderTargetDX9 : public cShadowRenderTarget
{
public:
    using cShadowRenderTarget::cShadowRenderTarget;
};

} // namespace Orn
