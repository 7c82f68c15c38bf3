// Lines of text drawn with the game's font (DejaVu Sans Bold), kept as textures and made again
// only when the text or its size changes. Lines are made white; the renderer tints them with
// the text's colour on the vertices, so a colour change costs nothing.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/sdl/Bitmap.h"
#include "engine/Widgets.h"

namespace frontend {

// The first font file found from a short list of usual places; throws std::runtime_error
// naming the places looked at when there is none.
std::string FindFontFile(bool bold = true);
// Starts SDL_ttf once for the process; throws when it cannot.
void EnsureTtf();
// Starts SDL_ttf and maps the game's font file ahead of the first text, from a thread that is done
// before any text is drawn (the window's art thread); quiet when there is no font (the first text
// says so).
void PrepareGameFont();
// One line in white into out (used for the art that carries text).
bool PaintTextWithFont(const std::string& text, int pixelSize, Bitmap& out);
// The size one line takes in the game's font, in pixels; false when the font cannot say.
bool MeasureTextWithFont(const std::string& text, int pixelSize, int* w, int* h);

class TextCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct Stats {
        long renders = 0;  // lines rasterised since start
        long hits = 0;
        size_t entries = 0;
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture for a line at a pixel size; wrapWidth > 0 breaks it into lines that fit,
    // aligned by column (0 left, 1 centre, 2 right). Newlines always break. nullptr for empty
    // text or when the font cannot draw it.
    const Line* Get(const std::string& text, int pixelSize, int wrapWidth = 0, int column = 1);
    // Once a frame: lines not used for a few seconds are let go, and so are young lines (made less
    // than a second ago) drawn in neither this frame nor the one before: a value that changes every
    // few frames (a counter, a size of a pop) would otherwise pile up a few hundred lines.
    void EndFrame();
    // The textures the last EndFrame let go of: copies made from them are stale (a new line may
    // come at the same address).
    const std::vector<SDL_Texture*>& released() const { return released_; }
    const Stats& stats() const { return stats_; }

private:
    TTF_Font* Font(int size);

    struct Entry {
        Line line;
        uint64_t lastUsed = 0;
        uint64_t made = 0;
    };
    void Release(std::unordered_map<std::string, Entry>::iterator it);
    SDL_Renderer* renderer_;
    bool readable_ = false;  // software renderer: lines in streaming textures
    std::string fontPath_;
    // One font, sized for each line it makes: every size opened on its own would hold its own
    // copies of the font's tables and its own glyph cache (some 140 KB each, and a pop steps
    // through twenty sizes).
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    bool fontFailed_ = false;
    std::unordered_map<std::string, Entry> lines_;
    uint64_t frame_ = 0;
    Stats stats_;
    std::string key_;  // reused, so a lookup that hits allocates nothing
    std::deque<std::pair<std::string, uint64_t>> young_;  // keys of the lines made in the last second, oldest first
    std::vector<SDL_Texture*> released_;
};

}  // namespace frontend
