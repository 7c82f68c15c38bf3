// Writing a surface as a PNG file through SDL_image, which is loaded only when the first picture is
// written: a window that takes no picture never loads it, nor the image libraries it brings.
//
//   std::string why;
//   if (!frontend::SavePng(surface, "/tmp/shot.png", &why)) log("cannot write ...: " + why);
#pragma once
#include <SDL.h>

#include <string>

namespace frontend {

// False with the reason in *error (SDL_image missing, or the file not written).
bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace frontend
