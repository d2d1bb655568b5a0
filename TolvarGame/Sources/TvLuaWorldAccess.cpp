#include "TvLuaWorldAccess.h"

#include "MovCamInterpolator.h"

namespace
{
TvLuaWorldAccess s_WorldAccessNone;
TvLuaWorldAccess* s_WorldAccess = nullptr;
} // namespace

bool TvLuaWorldAccess::MovCamAddInterpolator(MovCamInterpolator* interpolator)
{
    delete interpolator;
    return false;
}

void SetTvLuaWorldAccess(TvLuaWorldAccess* access)
{
    s_WorldAccess = access;
}

TvLuaWorldAccess& GetTvLuaWorldAccess()
{
    return s_WorldAccess != nullptr ? *s_WorldAccess : s_WorldAccessNone;
}
