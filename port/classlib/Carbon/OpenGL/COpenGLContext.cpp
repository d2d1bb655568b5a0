#include "classlib/Carbon/OpenGL/COpenGLContext.h"

#include "host/HostGLContext.h"

COpenGLContext* COpenGLContext::smSharedContext = nullptr;

COpenGLContext::~COpenGLContext()
{
    if (smSharedContext == this)
        smSharedContext = nullptr;
    delete mContext;
}

bool COpenGLContext::Create(const COpenGLContext* share)
{
    if (mContext != nullptr)
        return true;
    mContext = Host::HostGLContext::Create(share != nullptr ? share->mContext : nullptr);
    return mContext != nullptr;
}

bool COpenGLContext::SetCurrent()
{
    return mContext != nullptr && mContext->MakeCurrent();
}

bool COpenGLContext::IsCurrent() const
{
    return mContext != nullptr && mContext->IsCurrent();
}
