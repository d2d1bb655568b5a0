#include "GameHelpers.h"
#include "EntityHit.h"
#include "GGame.h"
#include "SGameEntity.h"
#include "TvOcean.h"
#include "TvPhysicalScene.h"
#include "3D/cCamera.h"
#include "GUI/cGuiIcon.h"
#include "GUI/cGuiManager.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"
#include "Math/cVector4.h"
#include "RenderApi/cRender.h"

#include "MStringFormatter.h"
#include "System/CPropTree.h"
#include "System/OrnRandom.h"
#include "System/ScriptValue.h"
#include "cOptions.h"
#include "winapi/Files/FileAPI.h"
#include "winapi/Resources/CHModule.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Beyond this many turns the step-by-step wrap would take long or, for huge values, never end
// (adding 2*pi no longer changes the float).
constexpr float kStepWrapLimit = 16.0f * kTwoPi;

float WrapAngle(float d)
{
    if (!std::isfinite(d))
        return 0.0f;
    if (std::fabs(d) > kStepWrapLimit)
        d = std::remainder(d, kTwoPi);
    if (d <= -kPi)
    {
        while (d <= -kPi)
            d += kTwoPi;
    }
    else
    {
        while (d > kPi)
            d -= kTwoPi;
    }
    return d;
}

} // namespace

float AngleSub(float a, float b)
{
    return WrapAngle(a - b);
}

float AngleAdd(float a, float b)
{
    return WrapAngle(a + b);
}

int Transform(const Orn::cVector3& world, Orn::cVector3& out, TransMode mode, bool clipFar)
{
    Orn::cCamera* camera = Game != nullptr ? Game->GetGameCamera() : nullptr;
    if (camera == nullptr)
        return 0;
    const Orn::cVector4 clip = Orn::cVector4(world.x, world.y, world.z, 1.0f) * camera->GetViewProjection();
    const float r = 1.0f / clip.w;
    out = Orn::cVector3(clip.x * r, clip.y * r, clip.z * r);
    int mask = 0;
    if (r > 0.0f)
    {
        if (out.x >= -1.0f && out.x < 1.0f)
            mask |= 1;
        if (out.y >= -1.0f && out.y < 1.0f)
            mask |= 2;
        if (out.z >= 0.0f && (!clipFar || out.z < 1.0f))
            mask |= 4;
    }
    switch (mode)
    {
    case TRANS_GUI_ASPECT:
        out.x *= camera->GetAspectRatio();
        [[fallthrough]];
    case TRANS_GUI:
        out.y *= Orn::cGuiManager::Instance().GetProjectionMultipliers().y;
        [[fallthrough]];
    case TRANS_UNIT:
        out.x = (out.x + 1.0f) * 0.5f;
        out.y = (1.0f - out.y) * 0.5f;
        break;
    case TRANS_VIRTUAL_SCREEN:
        out.x = (out.x + 1.0f) * 512.0f;
        out.y = (1.0f - out.y) * 384.0f;
        break;
    default:
        break;
    }
    return mask;
}

int Transform(const Orn::cVector3& world, Orn::cVector2& out, TransMode mode, bool clipFar)
{
    Orn::cVector3 full(out.x, out.y, 0.0f);
    const int mask = Transform(world, full, mode, clipFar);
    out = Orn::cVector2(full.x, full.y);
    return mask;
}

bool GetVectorFromCamera(Orn::cCamera& camera, float x, float y, Orn::cVector3& nearPoint, Orn::cVector3& farPoint)
{
    const Orn::cVector2i& size = camera.GetViewport().GetSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    const float halfW = 0.5f * static_cast<float>(size.x);
    const float halfH = 0.5f * static_cast<float>(size.y);
    const float nx = (x - halfW) / halfW;
    const float ny = (halfH - y) / halfH;
    const Orn::cMatrix4x4 inverse = Orn::Invert(camera.GetViewProjection());
    const Orn::cVector4 f = Orn::cVector4(nx, ny, 1.0f, 1.0f) * inverse;
    const Orn::cVector4 n = Orn::cVector4(nx, ny, 0.01f, 1.0f) * inverse;
    farPoint = Orn::cVector3(f.x / f.w, f.y / f.w, f.z / f.w);
    nearPoint = Orn::cVector3(n.x / n.w, n.y / n.w, n.z / n.w);
    return true;
}

bool ScreenTo3DPlane(Orn::cCamera& camera, float x, float y, float planeHeight, Orn::cVector3& hit,
                     Orn::cVector3& direction)
{
    Orn::cVector3 nearPoint;
    if (!GetVectorFromCamera(camera, x, y, nearPoint, direction))
        return false;
    direction = direction - nearPoint;
    if (direction.y == 0.0f)
        return false;
    const float t = (planeHeight - nearPoint.y) / direction.y;
    // NaN (a degenerate camera) fails here too.
    if (!(t >= 0.0f))
        return false;
    hit = nearPoint + direction * t;
    return true;
}

Orn::cVector3 RandomUnitVector3()
{
    const float z = Orn::ThreadRandom::GetInRange(1, -1.0f, 1.0f);
    const float a = Orn::ThreadRandom::GetInRange(1, 0.0f, kTwoPi);
    const float r = std::sqrt(1.0f - z * z);
    return Orn::cVector3(r * std::cos(a), r * std::sin(a), z);
}

float NumberUVDigit(float value, long digit)
{
    // c0..c7: the last 8 characters of value * 100, zero-padded; c5 is the units digit.
    const int n = SaturatingFloatToInt(value * 100.0f);
    char text[16];
    std::snprintf(text, sizeof text, "%08d", n < 0 ? 0 : n);
    const char* c = text + std::strlen(text) - 8;
    if (digit < 0 || digit > 5)
        return 0.0f;
    float p = static_cast<float>(c[5 - digit] - '0');
    const float fraction = static_cast<float>((c[6] - '0') * 10 + (c[7] - '0')) * 0.01f;
    bool rolls = true;
    for (long i = 6 - digit; i <= 5; ++i)
        rolls = rolls && c[i] == '9';
    if (digit == 0 || rolls)
        p += fraction;
    return p;
}

void NumberUVWindow(float digit, float top, float bottom, float& windowTop, float& windowBottom)
{
    const float cell = (bottom - top) / 12.0f;
    windowTop = top + (10.0f - digit) * cell;
    windowBottom = top + (11.0f - digit) * cell;
}

void SetNumberUV(float value, long digit, Orn::cGuiIcon* icon)
{
    const Orn::cGuiIcon::sState* strip = icon != nullptr ? icon->GetState(0) : nullptr;
    if (strip == nullptr)
        return;
    float top = 0.0f;
    float bottom = 0.0f;
    NumberUVWindow(NumberUVDigit(value, digit), strip->v0, strip->v1, top, bottom);
    Orn::cGuiIcon::cQuad* quad = icon->GetVB();
    Orn::cGuiIcon::sVertex* v = quad->Lock(0, 0, false);
    if (v == nullptr)
        return;
    v[0] = {strip->u0, top};
    v[1] = {strip->u1, top};
    v[2] = {strip->u0, bottom};
    v[3] = {strip->u1, bottom};
    quad->Unlock();
}

const char* const monthNames[12] = {
    "globals.date_jan", "globals.date_feb", "globals.date_mar", "globals.date_apr",
    "globals.date_may", "globals.date_jun", "globals.date_jul", "globals.date_aug",
    "globals.date_sep", "globals.date_oct", "globals.date_nov", "globals.date_dec",
};

Orn::tString<char> FormatDate(int year, int month, int day)
{
    if (month < 1 || month > 12)
    {
        Orn::cLua::Log("FormatDate: month %d is not 1 to 12", month);
        return Orn::tString<char>();
    }
    const char* key = monthNames[month - 1];
    const Orn::tString<char> language = Options.GetLanguageID();
    MStringFormatter f(128);
    if (language == "french" || language == "italian")
        f << day << "| |" << key << "|. " << year;
    else if (language == "spanish")
        f << day << "| |.de |" << key << "| |.de |" << year;
    else if (language == "german")
        f << day << ". |" << key << "| " << year;
    else
        f << key << "| " << day << ", " << year;
    return Orn::tString<char>(f.GetText());
}

Orn::tString<char> FormatTime(float seconds)
{
    const int s = SaturatingFloatToInt(seconds);
    char text[64];
    int length = 0;
    if (s > 3599)
        length = std::snprintf(text, sizeof text, ".%d|.:|", s / 3600);
    const int m = (s / 60) % 60;
    length += std::snprintf(text + length, sizeof text - length,
                            (s > 3599 && m <= 9) ? ".0%d|.:|" : ".%d|.:|", m);
    const int q = s % 60;
    std::snprintf(text + length, sizeof text - length, q <= 9 ? ".0%d" : ".%d", q);
    return Orn::tString<char>(text);
}

namespace {

bool CopyTable(Orn::cLua::cVariable& table, CPropTree& tree, int depth, const std::string& path)
{
    bool complete = true;
    Orn::cLua::cVariable key;
    Orn::cLua::cVariable value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        const char* text = key.GetString();
        if (text == nullptr)
            continue;
        // Copied first: reading a number key as text must not disturb the walk's key.
        const std::string name = text;
        tree.Remove(name.c_str());
        if (value.IsTable())
        {
            const std::string childPath = path + "." + name;
            if (depth >= CPropTree::kMaxDepth)
            {
                Orn::cLua::Log("LuaTable2PropTree: %s nests deeper than %d tables; not copied",
                               childPath.c_str(), CPropTree::kMaxDepth);
                complete = false;
                continue;
            }
            auto* child = new CPropTree();
            tree.AddTree(name.c_str(), child);
            complete = CopyTable(value, *child, depth + 1, childPath) && complete;
        }
        else if (value.IsInt())
            tree.AddInt(name.c_str(), SaturatingFloatToInt(value.GetFloat()));
        else if (value.IsBool())
            tree.AddBool(name.c_str(), value.GetBool());
        else if (value.IsFloat())
            tree.AddFloat(name.c_str(), value.GetFloat());
        else if (value.IsString())
            tree.AddString(name.c_str(), value.GetString());
    }
    return complete;
}

} // namespace

bool LuaTable2PropTree(Orn::cLua::cVariable& table, CPropTree& tree)
{
    return CopyTable(table, tree, 1, "table");
}

char* my_strdup(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

const char* fmtstr(const char* format, ...)
{
    static char s_Buffer[kFmtStrSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_Buffer, sizeof s_Buffer, format, args);
    va_end(args);
    return s_Buffer;
}

char ExeDir[kExeDirSize];

const char* SaveCurrentDirectory()
{
    // Host paths keep their case: lowering them would name another folder.
    char path[kExeDirSize];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ExeDir[0] = '\0';
    if (n == 0 || std::memchr(path, '\0', n) == nullptr)
        return ExeDir;
    char drive[kExeDirSize];
    char folder[kExeDirSize];
    Carapace::_splitpath(path, drive, folder, nullptr, nullptr);
    const std::string dir = std::string(drive) + folder;
    if (dir.size() < sizeof ExeDir)
        std::memcpy(ExeDir, dir.c_str(), dir.size() + 1);
    return ExeDir;
}

const char* GetAreaStr()
{
    return "USA";
}

Orn::tString<char> LuaVar2String(const Orn::cLua::cVariable& value)
{
    // Lua's type numbers.
    enum { kNil = 0, kBoolean = 1, kLightUserData = 2, kNumber = 3, kString = 4, kFunction = 6 };
    char text[128];
    switch (value.GetType())
    {
    case kNil:
        return Orn::tString<char>("nil");
    case kBoolean:
        return Orn::tString<char>(value.GetBool() ? "true" : "false");
    case kNumber:
    {
        const float f = value.GetFloat();
        if (std::isfinite(f) && f == std::trunc(f) && std::fabs(f) < 2147483520.0f)
            std::snprintf(text, sizeof text, "%d", static_cast<int>(f));
        else
            std::snprintf(text, sizeof text, "%f", static_cast<double>(f));
        return Orn::tString<char>(text);
    }
    case kString:
    {
        const char* s = value.GetString();
        return Orn::tString<char>((std::string("\"") + (s != nullptr ? s : "") + "\"").c_str());
    }
    case kLightUserData:
    {
        // Only a live entity's own address names it: the ids are searched, the pointer is
        // never followed.
        const void* ptr = value.GetPtr();
        for (uint32_t id = 1; ptr != nullptr && id <= 0xFFFF; ++id)
            if (SGameEntity::FromId(static_cast<uint16_t>(id)) == ptr)
            {
                std::snprintf(text, sizeof text, "\"_ptr_%u_\"", id);
                return Orn::tString<char>(text);
            }
        return Orn::tString<char>("\"_ptr_x_\"");
    }
    case kFunction:
        std::snprintf(text, sizeof text, "\"_function_%lld_\"",
                      static_cast<long long>(reinterpret_cast<intptr_t>(value.GetFunction())));
        return Orn::tString<char>(text);
    default:
        std::snprintf(text, sizeof text, "\"_other_type:_%s_\"", value.GetTypeString());
        return Orn::tString<char>(text);
    }
}

bool CheckShip(const Orn::cVector3& position)
{
    TvPhysicalScene* scene = TvPhysicalScene::InstancePtr();
    const float h = TvOcean::CurrentWaveHeight(position.x, position.z);
    cEntityHit hit;
    if (!scene->HitLine({position.x, h + 0.1f, position.z}, {position.x, 100.0f, position.z}, nullptr, hit))
        return false;
    return hit.entity != nullptr && hit.entity->IsA(ET_SHIP);
}

void StartSceneCallback()
{
    if (Game == nullptr)
        return;
    Game->PushGameState(GGame::GS_MAINMENU_HIDE);
    Game->PushGameState(GGame::GS_SCENE_LOAD);
}

TvHalfSizeTextureBlk::TvHalfSizeTextureBlk(bool halfSize) : m_Saved(Orn::cRender::m_HalfSizeTextures)
{
    Orn::cRender::m_HalfSizeTextures = halfSize;
}

TvHalfSizeTextureBlk::~TvHalfSizeTextureBlk()
{
    Orn::cRender::m_HalfSizeTextures = m_Saved;
}
