#pragma once
// The scene manager and the resource handlers it is given at start-up. Null: the handlers are
// kept in registration order; nothing is loaded.

#include "System/tSingleton.h"

#include <vector>

namespace Orn
{

class cResourceHandler
{
public:
    virtual ~cResourceHandler() = default;
};

class cAnimationHandler : public cResourceHandler, public tSingleton<cAnimationHandler>
{
};

class cBoneHandler : public cResourceHandler, public tSingleton<cBoneHandler>
{
};

class cSceneManager : public tSingleton<cSceneManager>
{
public:
    void RegisterHandler(cResourceHandler* handler) { m_Handlers.push_back(handler); }
    const std::vector<cResourceHandler*>& GetHandlers() const { return m_Handlers; }

private:
    std::vector<cResourceHandler*> m_Handlers;
};

} // namespace Orn
