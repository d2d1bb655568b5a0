#pragma once
// The in-game view: made by scene loading, published as gvSpace, deleted when the scene ends.
// It holds the screens of the battle; so far the scene-start screen, which the game object
// creates and removes through the view's slot. The sound listener comes with the view's
// camera; until then it is left as given.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

class GISceneInit;
class GISelector;

class GVSpace
{
public:
    GVSpace() = default;
    ~GVSpace();
    GVSpace(const GVSpace&) = delete;
    GVSpace& operator=(const GVSpace&) = delete;

    // Builds the view's screens.
    void Init();
    void ShowView() { m_Shown = true; }
    void HideView() { m_Shown = false; }
    bool IsShown() const { return m_Shown; }
    // Draws the battle's view.
    void Render();

    void GetSoundReferences(Orn::cMatrix4x4& listener, Orn::cVector3& velocity) const
    {
        (void)listener;
        (void)velocity;
    }

    GISceneInit* m_SceneInit = nullptr;
    // The unit selector, not owned; null until the battle screens exist.
    GISelector* m_Selector = nullptr;

private:
    bool m_Shown = false;
};

extern GVSpace* gvSpace;
