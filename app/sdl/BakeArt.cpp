// rigmerge_bake_art OUT MODULE: paints the art with the game's font and writes it to OUT for the
// window module file MODULE, which then takes it instead of painting at every start. When it
// cannot, the build goes on: the module paints the art itself.
#include <cstdio>
#include <exception>
#include <string>

#include "app/sdl/SpriteArt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rigmerge_bake_art OUT MODULE\n");
        return 2;
    }
    try {
        const frontend::SpriteArt art = frontend::SpriteArt::PaintWithGameFont();
        std::string error;
        if (!art.SaveBaked(argv[1], argv[2], &error)) {
            std::fprintf(stderr, "rigmerge_bake_art: %s (the art will be painted at start)\n", error.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rigmerge_bake_art: %s (the art will be painted at start)\n", e.what());
    }
    return 0;
}
