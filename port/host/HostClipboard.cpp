#include "host/HostClipboard.h"

#include <SDL.h>

namespace {
std::string s_private;
}  // namespace

namespace HostClipboard {

bool SetText(const std::string& utf8) {
  if (SDL_WasInit(SDL_INIT_VIDEO))
    return SDL_SetClipboardText(utf8.c_str()) == 0;
  s_private = utf8;
  return true;
}

std::string GetText() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
  }
  return s_private;
}

void Clear() { SetText(std::string()); }

}  // namespace HostClipboard
