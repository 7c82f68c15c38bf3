// Draws a scene with an SDL renderer: the ground, then the play-area sprites through the
// portrait camera, then the interface canvases on top. Sprites of one atlas page go out in
// batches of vertex-coloured quads (SDL_RenderGeometry), rotations done on the vertices, which
// keeps the software renderer quick too.
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "app/sdl/Letterbox.h"
#include "app/sdl/SpriteAtlas.h"
#include "app/sdl/TextCache.h"
#include "engine/Scene.h"

namespace engine {
class SpriteRenderer;
}

namespace frontend {

class Renderer {
public:
    struct FrameStats {
        int sprites = 0;   // world sprites drawn
        int widgets = 0;   // images and texts drawn
        int batches = 0;   // geometry calls
        double drawMs = 0; // time spent in Draw
    };

    explicit Renderer(SDL_Renderer* renderer, const SpriteArt& art = SpriteArt::Shared());
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Where the canvas goes in the renderer's output (pixels); the window sets it on resize.
    void SetLetterbox(const Letterbox& box) { box_ = box; }
    const Letterbox& letterbox() const { return box_; }

    // The whole frame: bars, ground, world, interface. The caller presents or reads it back.
    void Draw(const engine::Scene& scene);
    void DrawBackdrop();
    void DrawWorld(const engine::Scene& scene);
    void DrawInterface(const engine::Scene& scene);

    // A sprite stretched over a canvas rect, tinted (for overlays the front end draws itself).
    void DrawSprite(const std::string& sprite, const engine::Rect& rect, SDL_Color tint);
    void Flush();

    SDL_Renderer* sdl() const { return renderer_; }
    SpriteAtlas& atlas() { return atlas_; }
    TextCache& text() { return text_; }
    const FrameStats& stats() const { return stats_; }

private:
    struct Quad {
        engine::Vec2 p[4];  // canvas: top-left, top-right, bottom-right, bottom-left
    };
    void PushQuad(const SpriteAtlas::Region& r, const Quad& q, float u0, float v0, float u1, float v1, SDL_Color c);
    void PushRect(const SpriteAtlas::Region& r, const engine::Rect& rect, SDL_Color c, float fill);
    void PushNineSlice(const SpriteAtlas::Region& r, const engine::Rect& rect, SDL_Color c);
    void DrawText(const engine::Text& t, engine::Rect rect, float alpha, float shade);
    engine::Vec2 Out(engine::Vec2 canvas) const {
        return {box_.offsetX + canvas.x * box_.scale, box_.offsetY + canvas.y * box_.scale};
    }
    engine::Rect Pressed(engine::Rect r) const;

    SDL_Renderer* renderer_;
    SpriteAtlas atlas_;
    TextCache text_;
    Letterbox box_;
    FrameStats stats_;

    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;

    struct WorldItem {
        int order;
        const engine::SpriteRenderer* sprite;
        const engine::GameObject* object;
    };
    std::vector<WorldItem> world_;
    std::vector<char> activeAtDepth_;
    // Pressed buttons met so far in the widget walk: they and their children draw smaller.
    struct Press {
        int depth;
        engine::Vec2 center;
    };
    std::vector<Press> presses_;
};

// Colour helpers shared with the screenshot and the tests.
SDL_Color ToSdl(float r, float g, float b, float a);

}  // namespace frontend
