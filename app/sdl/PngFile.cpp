#include "app/sdl/PngFile.h"

#include <SDL_image.h>
#include <dlfcn.h>

#include <mutex>

namespace frontend {
namespace {

constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";

struct ImageLibrary {
    decltype(&IMG_SavePNG) savePng = nullptr;
    std::string problem;  // why it could not be loaded
};

// Loaded once for the process and never let go (its functions may be called until the end).
const ImageLibrary& Library() {
    static ImageLibrary library;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void* handle = dlopen(kImageLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            library.problem = std::string("cannot load ") + kImageLibrary + ": " + (why ? why : "not found");
            return;
        }
        auto init = reinterpret_cast<decltype(&IMG_Init)>(dlsym(handle, "IMG_Init"));
        library.savePng = reinterpret_cast<decltype(&IMG_SavePNG)>(dlsym(handle, "IMG_SavePNG"));
        if (!init || !library.savePng) {
            library.savePng = nullptr;
            library.problem = std::string(kImageLibrary) + " has no IMG_Init or IMG_SavePNG";
            return;
        }
        init(IMG_INIT_PNG);
    });
    return library;
}

}  // namespace

bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    const ImageLibrary& library = Library();
    if (!library.savePng) {
        *error = library.problem;
        return false;
    }
    if (library.savePng(surface, path.c_str()) != 0) {
        // SDL_image reports through SDL's own error.
        *error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace frontend
