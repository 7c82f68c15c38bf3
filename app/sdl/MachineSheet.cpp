/*
 * Paints every machine level into one picture and saves it as a PNG, for looking the art over.
 * Each level appears twice in its row: large with number and name in the left block, and shrunk to
 * cell size in the right block. Both come from the same painted bitmap, and all text goes through
 * PaintTextWithFont, so EnsureTtf runs before the first level. The finished sheet is turned into
 * bytes, wrapped in an SDL surface and handed to SavePng; failures are logged and returned as
 * false.
 */
#include "app/sdl/MachineSheet.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/sdl/Bitmap.h"
#include "app/sdl/PngFile.h"
#include "app/sdl/SpriteArt.h"
#include "app/sdl/TextCache.h"
#include "engine/Log.h"

namespace frontend {
namespace {

constexpr int kPerRow = 5;
constexpr int kSprite = 160;               // as the atlas paints them
constexpr int kTileW = 184, kTileH = 240;  // the sprite, its number and its name
constexpr int kMargin = 24, kGap = 36;

// An area-averaged copy of src at size x size (premultiplied while averaging).
Bitmap Shrunk(const Bitmap& src, int size) {
    Bitmap out(size, size);
    // One factor serves both axes, so src is expected to be square.
    const float f = static_cast<float>(src.width()) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0, n = 0;
            // Blocks are whole source pixels: at 2.5 to one, the first covers columns 0 and 1, the
            // next 2 to 4. The max keeps at least one pixel in a block when f is below 1.
            const int x0 = static_cast<int>(x * f), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * f));
            const int y0 = static_cast<int>(y * f), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * f));
            for (int sy = y0; sy < y1 && sy < src.height(); ++sy)
                for (int sx = x0; sx < x1 && sx < src.width(); ++sx) {
                    const Rgba& p = src.At(sx, sy);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a, n += 1;
                }
            // Colour is divided by the summed alpha and alpha by the pixel count, so clear pixels
            // thin the edge without darkening it: one opaque red pixel among three clear ones
            // gives pure red at alpha 0.25.
            if (a > 0) out.Set(x, y, Rgba{r / a, g / a, b / a, a / n});
        }
    return out;
}

// Centres text on cx with its top edge at top; draws nothing when the text is empty or cannot be
// painted. The pill goes down first, 10 pixels wider on each side, so the text lies over it.
void Label(Bitmap& sheet, const std::string& text, int size, float cx, float top, bool pill) {
    Bitmap t(1, 1);
    if (text.empty() || !PaintTextWithFont(text, size, t)) return;
    const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    if (pill) sheet.RoundRect(cx - w * 0.5f - 10, top, w + 20, h, h * 0.5f, Hex(0x2B3340));
    sheet.Draw(t, static_cast<int>(std::lround(cx - w * 0.5f)), static_cast<int>(top));
}

}  // namespace

bool SaveMachineSheet(const std::vector<std::string>& names, const std::string& pngPath) {
    const int levels = SpriteArt::kMachineLevels;
    // Rounds up, so a last row that is only partly filled still gets its height.
    const int rows = (levels + kPerRow - 1) / kPerRow;
    const int smallW = kSheetCellPixels + 12;
    const int w = kMargin * 2 + kPerRow * kTileW + kGap + kPerRow * smallW;
    const int h = kMargin * 2 + rows * kTileH;
    Bitmap sheet(w, h);
    // The ground of the play area, a slot behind every machine.
    sheet.RoundRect(0, 0, static_cast<float>(w), static_cast<float>(h), 0, Hex(0xD9B98A));
    try {
        EnsureTtf();
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("machine sheet: ") + e.what());
        return false;
    }
    for (int level = 1; level <= levels; ++level) {
        // Levels count from 1, places from 0: level 6 starts the second row.
        const int row = (level - 1) / kPerRow, col = (level - 1) % kPerRow;
        Bitmap m(kSprite, kSprite);
        PaintMachine(m, level);
        Bitmap number(1, 1);
        const bool numbered = PaintTextWithFont(std::to_string(level), level < 10 ? 34 : 30, number);
        // The plate goes on before m is drawn anywhere, so the large and the small copy both carry
        // it.
        PaintMachinePlate(m, level, numbered ? &number : nullptr);

        const float x = static_cast<float>(kMargin + col * kTileW),
                    y = static_cast<float>(kMargin + row * kTileH);
        sheet.RoundRect(x + 4, y + 4, kTileW - 8, kSprite + 8, 14, Hex(0xC9A574));
        sheet.Draw(m, static_cast<int>(x) + (kTileW - kSprite) / 2, static_cast<int>(y) + 8);
        Label(sheet, std::to_string(level), 24, x + kTileW * 0.5f, y + kSprite + 16, true);
        // names[0] belongs to level 1; the list may be shorter than the number of levels.
        const std::string name =
            static_cast<size_t>(level - 1) < names.size() ? names[static_cast<size_t>(level - 1)] : "";
        Label(sheet, name, 17, x + kTileW * 0.5f, y + kSprite + 46, false);

        // The same machine at its size in a cell.
        const float sx = static_cast<float>(kMargin + kPerRow * kTileW + kGap + col * smallW);
        // Lines the small slot's bottom up with the bottom of the large sprite, at y + 168.
        const float sy = y + 8 + kSprite - smallW;
        sheet.RoundRect(sx + 2, sy, smallW - 4, smallW, 10, Hex(0xC9A574));
        sheet.Draw(Shrunk(m, kSheetCellPixels), static_cast<int>(sx) + 6, static_cast<int>(sy) + 6);
        Label(sheet, std::to_string(level), 18, sx + smallW * 0.5f, sy + smallW + 4, false);
    }

    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    sheet.ToRgba8(rgba.data(), w * 4);
    // The surface uses the pixels in rgba without copying them, so the vector must outlive it.
    // RGBA32 means bytes in the order R, G, B, A on any machine, as ToRgba8 writes them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        engine::Log::Info(std::string("machine sheet: no surface: ") + SDL_GetError());
        return false;
    }
    std::string why;
    const bool saved = SavePng(s, pngPath, &why);
    if (!saved) engine::Log::Info("machine sheet: cannot write " + pngPath + ": " + why);
    SDL_FreeSurface(s);
    return saved;
}

}  // namespace frontend
