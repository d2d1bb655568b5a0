#include "GVSpace.h"

#include "GGame.h"
#include "GISceneInit.h"

GVSpace* gvSpace = nullptr;

GVSpace::~GVSpace()
{
    delete m_SceneInit;
    m_SceneInit = nullptr;
    if (gvSpace == this)
        gvSpace = nullptr;
}

void GVSpace::Init()
{
    if (m_SceneInit == nullptr)
    {
        m_SceneInit = new GISceneInit();
        m_SceneInit->Init();
    }
}

void GVSpace::Render()
{
    // The world's drawing comes with the view's camera; the game's extra renderables follow it.
    if (Game != nullptr)
        Game->RenderRenderables();
}
