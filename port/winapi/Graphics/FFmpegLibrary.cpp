#include "winapi/Graphics/FFmpegLibrary.h"

extern "C" {
#include <libavutil/macros.h>
}

#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace Carapace {

namespace {

const char* const kFFmpegFileNames[FFmpegLibrary::kPartCount] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// One load for the whole program, tried once until a test names other files.
struct FFmpegShared {
    std::mutex lock;
    const char* const* names = kFFmpegFileNames;
    bool tried = false;
    bool loaded = false;
    FFmpegLibrary calls;
};

FFmpegShared& SharedFFmpeg()
{
    static auto* s_shared = new FFmpegShared;
    return *s_shared;
}

template <typename Call>
bool ResolveFFmpegCall(void* handle, const char* name, Call& call, std::string& error)
{
    dlerror();
    call = reinterpret_cast<Call>(dlsym(handle, name));
    if (call)
        return true;
    const char* why = dlerror();
    error = why ? why : std::string(name) + " is null";
    return false;
}

} // namespace

bool FFmpegLibrary::Load(const char* const names[kPartCount], std::string& error)
{
    Release();
    error.clear();
    for (int part = 0; part < kPartCount; ++part) {
        m_handles[part] = dlopen(names[part], RTLD_NOW | RTLD_LOCAL);
        if (!m_handles[part]) {
            const char* why = dlerror();
            error = why ? why : std::string("cannot open ") + names[part];
            break;
        }
    }
    bool ok = error.empty();
#define SUNDERA_FFMPEG_RESOLVE(part, name) ok = ok && ResolveFFmpegCall(m_handles[part], #name, name, error);
    SUNDERA_FFMPEG_CALLS(SUNDERA_FFMPEG_RESOLVE)
#undef SUNDERA_FFMPEG_RESOLVE
    if (ok)
        return true;
    // Nothing half-loaded stays behind.
    Release();
    return false;
}

void FFmpegLibrary::Release()
{
    for (void* handle : m_handles)
        if (handle)
            dlclose(handle);
    *this = FFmpegLibrary{};
}

const char* const* FFmpegLibrary::OwnFileNames()
{
    return kFFmpegFileNames;
}

const FFmpegLibrary* FFmpegLibrary::Get()
{
    FFmpegShared& shared = SharedFFmpeg();
    std::lock_guard<std::mutex> hold(shared.lock);
    if (!shared.tried) {
        shared.tried = true;
        std::string error;
        shared.loaded = shared.calls.Load(shared.names, error);
        if (!shared.loaded)
            std::fprintf(stderr, "sundera: movies not available (FFmpeg: %s)\n", error.c_str());
    }
    return shared.loaded ? &shared.calls : nullptr;
}

void FFmpegLibrary::SetFileNames(const char* const* names)
{
    FFmpegShared& shared = SharedFFmpeg();
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.names = names ? names : kFFmpegFileNames;
    shared.tried = false;
    shared.loaded = false;
}

} // namespace Carapace
