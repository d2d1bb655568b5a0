#include "TvLuaWorldAccess.h"

namespace
{
TvLuaWorldAccess s_WorldAccessNone;
TvLuaWorldAccess* s_WorldAccess = nullptr;
} // namespace

void SetTvLuaWorldAccess(TvLuaWorldAccess* access)
{
    s_WorldAccess = access;
}

TvLuaWorldAccess& GetTvLuaWorldAccess()
{
    return s_WorldAccess != nullptr ? *s_WorldAccess : s_WorldAccessNone;
}
