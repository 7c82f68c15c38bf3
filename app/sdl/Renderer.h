// Draws a scene with an SDL renderer: the ground, then the play-area sprites and texts through
// the portrait camera, then the interface canvases on top. It only reads the scene.
//
// Sprites of one atlas page go out in batches of vertex-coloured quads (SDL_RenderGeometry),
// with rotation, scale and alpha done on the vertices: one call per run of quads instead of a
// colour-modulated copy per sprite.
//
// The ground with everything below sorting order 0 (the road), and the grid's still layers above
// it (the cells and the bin) while they hold still, is one picture, made again only when it
// changes, on every renderer: one copy a frame instead of the road's pieces and the cells.
//
// On SDL's software renderer, which turns and scales pixel by pixel, upright and quarter-turned
// pictures go out as plain copies of copies made once at their size on screen (so nothing is
// scaled per frame, and the scaling is smooth), pictures at other angles as copies turned to the
// nearest few degrees, and plain rects as fills.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "app/sdl/Letterbox.h"
#include "app/sdl/SpriteAtlas.h"
#include "app/sdl/TextCache.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace engine {
class SpriteRenderer;
class Transform;
struct ParticleSystem;
}

namespace frontend {

class Renderer {
public:
    struct FrameStats {
        int sprites = 0;    // world sprites drawn
        int widgets = 0;    // images and texts drawn
        int texts = 0;      // lines of text drawn (world and interface)
        int fontRenders = 0;  // lines the font had to rasterise for this frame (none when no text changed)
        int batches = 0;    // geometry calls
        double drawMs = 0;  // time spent in Draw
    };

    // Paints the game's art (with its font) and uploads it.
    explicit Renderer(SDL_Renderer* renderer);
    Renderer(SDL_Renderer* renderer, const SpriteArt& art);
    Renderer(SDL_Renderer* renderer, SpriteArt&& art);  // lets go of the art's pixels as it uploads
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Where the canvas goes in the renderer's output (pixels); the window sets it on resize.
    void SetLetterbox(const Letterbox& box) { box_ = box; }
    const Letterbox& letterbox() const { return box_; }
    // The play-area camera (the scene's own); the default one until set.
    void SetCamera(const engine::Camera& camera) { camera_ = camera; }
    const engine::Camera& camera() const { return camera_; }

    // The whole frame: bars, ground, world, interface. The caller presents or reads it back.
    void Draw(const engine::Scene& scene);
    void DrawBackdrop();
    void DrawWorld(const engine::Scene& scene);
    void DrawInterface(const engine::Scene& scene);
    // The sorting order of a canvas that covers the whole screen right now, or nullopt.
    static std::optional<int> CoveringOrder(const engine::Scene& scene);
    // The same for any canvas showing a picture with no see-through pixel over the whole screen
    // (the loading screen), whose pixels the software renderer can read; nullopt on other renderers.
    std::optional<int> OpaqueCoveringOrder(const engine::Scene& scene);

    // A sprite stretched over a canvas rect, tinted (for overlays the front end draws itself).
    void DrawSprite(const std::string& sprite, const engine::Rect& rect, SDL_Color tint);
    // The cached ground picture is made again on the next frame (its texture's contents were lost).
    void ForgetGround() {
        groundSig_ = 0;
        groundSigs_.clear();
        groundStill_ = 0;
        groundStillFrames_ = 0;
    }
    void Flush();
    // Single frames (screenshots): on the software renderer every scaled picture gets its smooth
    // copy at once instead of from its second frame on.
    void SetStillFrames(bool still) { stillFrames_ = still; }
    // Pixels held by the software renderer's scaled copies and ground picture.
    size_t softwareCacheBytes() const { return softBytes_ + groundBytes_ + scratchBytes_; }

    SDL_Renderer* sdl() const { return renderer_; }
    SpriteAtlas& atlas() { return atlas_; }
    TextCache& text() { return text_; }
    const FrameStats& stats() const { return stats_; }

private:
    // Canvas to canvas: x' = a x + b y + tx, y' = c x + d y + ty.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        bool identity = true;
        engine::Vec2 operator()(engine::Vec2 p) const {
            return identity ? p : engine::Vec2{a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
        }
        Affine Then(const Affine& outer) const;  // this first, then outer
        static Affine ScaleAbout(engine::Vec2 c, float s);
        static Affine RotateAbout(engine::Vec2 c, float degreesCounterclockwise);
    };
    struct Quad {
        engine::Vec2 p[4];  // canvas: top-left, top-right, bottom-right, bottom-left
    };
    struct Color4 {
        float r, g, b, a;
    };

    void CollectWorld(const engine::Scene& scene);
    void DrawWorldItems(size_t first, size_t end);
    // A sprite where the camera puts its transform, its alpha multiplied by alpha.
    void DrawSpriteOf(const engine::SpriteRenderer& sprite, const engine::Transform& t, float alpha);
    // Software: the bars, the backdrop and the first `covered` world items in one copy.
    bool DrawGround(size_t& covered);
    // The ground picture onto the output (ow x oh), less what an opaque panel will cover.
    void CopyGround(int ow, int oh);
    // An opaque texture (no blending) copied at its size, through SDL's plain copy.
    void CopyOpaque(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst);
    void DrawParticles(const engine::ParticleSystem& ps, engine::Vec3 emitter);
    // Dims: full-screen black rects over the world or the canvases below them. On the software
    // renderer they are not blended over everything under them; what is under them is drawn
    // darker instead (folded in), which is the same picture for a fraction of the cost.
    // PlanFolds finds them (a pass over the widgets that draws nothing), FoldAfter is the share of
    // brightness left to what comes before the widget of that visiting order (-1: the world).
    void PlanFolds(const engine::Scene& scene);
    float FoldAfter(int ordinal) const;
    bool Folded(int ordinal) const;
    // Cuts an upright quad down to the clip (and its texture coordinates with it); false when
    // nothing is left. Turned quads are left whole and marked for a clip rect instead.
    bool ClipQuad(Quad& q, float& u0, float& v0, float& u1, float& v1, bool& scissor) const;
    void PushQuad(const SpriteAtlas::Region& r, const Quad& q, float u0, float v0, float u1, float v1, Color4 c);
    void PushRect(const SpriteAtlas::Region& r, engine::Rect rect, Color4 c, float fill, const Affine& xf);
    void PushNineSlice(const SpriteAtlas::Region& r, const engine::Rect& rect, Color4 c, const Affine& xf);
    bool Darkens(const SpriteAtlas::Region& r, const engine::Rect& rect, Color4 c, float fill, const Affine& xf) const;
    // An opaque nine-slice drawn upright and whole: inner is the part of the canvas it hides.
    bool Occludes(const SpriteAtlas::Region& r, const engine::Rect& rect, Color4 c, float fill, const Affine& xf,
                  engine::Rect* inner) const;
    // Whether a canvas box lies wholly under an occluder drawn after what is drawn now.
    bool Hidden(float minX, float minY, float maxX, float maxY) const;
    // A line of text: fitted into rect (interface) or placed at rect's corner by its alignment
    // (world texts, whose rect is empty).
    void DrawText(const engine::Text& t, engine::Rect rect, float alpha, float shade, float sizeScale, bool fit,
                  const Affine& xf);
    // Software renderer (RendererSoftware.cpp): false when the quad has to go as triangles.
    bool SoftwareQuad(const SpriteAtlas::Region& r, const engine::Vec2 (&p)[4], float u0, float v0, float u1,
                      float v1, SDL_Color col);
    struct SoftKey {
        SDL_Texture* texture;
        int sx, sy, sw, sh;  // texels
        int dw, dh;          // pixels on screen
        int ux, uy, vx, vy;  // screen directions of the picture's own x and y (turned copies: vy -1 mirrors)
        int turn = 0;        // for pictures at other angles: the turn in steps of kTurnStep degrees
        uint32_t color = 0xFFFFFFFF;  // the tint (ARGB) baked into the copy
        bool operator==(const SoftKey&) const = default;
    };
    struct SoftKeyHash {
        size_t operator()(const SoftKey& k) const;
    };
    struct SoftEntry {
        SDL_Texture* texture = nullptr;  // null: seen once, not made yet
        uint64_t lastUsed = 0;
        uint32_t frames = 0;  // how many frames it was drawn in
        size_t bytes = 0;
        int w = 0, h = 0;  // the copy's size (a turned copy is its bounding box)
    };
    // The tint into the pixels (as SDL's colour and alpha modulation would do it at each copy);
    // true when every pixel comes out opaque, so the copy needs no blending.
    static bool BakeTint(uint32_t* px, size_t n, uint32_t color);
    // readable: kept as a streaming texture, whose pixels can be read back (see ReadCopy).
    SDL_Texture* UploadCopy(const uint32_t* px, int w, int h, bool opaque, bool readable = false);
    static bool ReadCopy(const SoftEntry& e, std::vector<uint32_t>& out);
    // The cache entry for k, marked as used this frame; build says whether a copy may be made now.
    SoftEntry& SoftCopyEntry(const SoftKey& k, bool* build, bool now = false);
    void KeepSoftCopy(SoftEntry& e, SDL_Texture* t, int w, int h);
    // Copies beyond the budget go: those drawn in one frame only first (a popping or fading text, a
    // bump), then the longest unused, and those of the frame just drawn last of all.
    void TrimSoftCopies(size_t budget);
    size_t SoftBudget() const;
    // The key's source region of a readable page, as a surface over the page's pixels. The page
    // stays locked until SDL_UnlockTexture; null (and unlocked) when either fails.
    static SDL_Surface* LockSourceRegion(const SoftKey& k);
    SDL_Texture* ScaledCopy(const SoftKey& k, bool now);
    SDL_Texture* UprightCopy(const SoftKey& k, SoftEntry& e);
    // An upright or quarter-turned picture into dst, from its copy when there is one; false when it
    // has none yet and is turned, or only near a quarter turn (not exact).
    bool AxisCopy(SDL_Texture* page, int access, const SDL_Rect& src, const SDL_Rect& dst, int ux, int uy, int vx,
                  int vy, SDL_Color col, bool exact);
    // Pictures at any other angle: a copy turned to the nearest step, drawn round the quad's
    // centre. False while it is not made yet (the triangles draw it meanwhile).
    bool TurnedQuad(const SpriteAtlas::Region& r, const engine::Vec2 (&p)[4], float u0, float v0, float u1, float v1,
                    SDL_Color col);
    SDL_Texture* TurnedCopy(const SoftKey& k, SoftEntry** entry);
    struct Scratch;
    // A big picture turned into a scratch texture of its own, made again only when its angle
    // changes; null when it cannot be made.
    const Scratch* ScratchTurn(const SoftKey& k);
    // What is kept of a picture from a texture that is gone (a line of text let go) goes too.
    void ForgetTurnsOf(SDL_Texture* gone);
    struct Scratch {
        SoftKey key{};
        SDL_Texture* texture = nullptr;
        int texW = 0, texH = 0;  // the texture's size, room for the picture at any angle
        int w = 0, h = 0;        // the turned picture's
        SDL_Rect inked{};        // the part of its w x h with anything in it
        uint64_t lastUsed = 0;
    };
    // Its picture turned round (cx, cy).
    void DrawScratch(const Scratch& s, float cx, float cy);
    // Lets its texture go, and its bytes from the count.
    void DropScratch(Scratch& s);
    // Gives the scratch a texture with room for bw x bh (and for the key's picture at any angle).
    bool MakeScratch(Scratch& s, const SoftKey& k, int bw, int bh);
    // Whether an interface picture turns from frame to frame: shown in the last frame, at none of
    // the angles it shows at now (noted for the next frame).
    bool TurningOnScreen(const SoftKey& k);
    std::unordered_set<SoftKey, SoftKeyHash> shownNow_, shownLast_, sourcesNow_, sourcesLast_;
    // A small picture turned into a scratch of its own for this frame only (one turning on the
    // interface, or one with no room for a copy); null when it cannot be made or every scratch is
    // taken.
    const Scratch* PassingTurn(const SoftKey& k);
    std::vector<Scratch> passing_;
    size_t passingUsed_ = 0;  // of passing_, in this frame
    std::vector<uint32_t> passingOut_;
    SoftKey passingPlain_{};  // whose untinted turn (passingW_ x passingH_) passingOut_ holds, in this frame
    int passingW_ = 0, passingH_ = 0;
    SDL_Rect passingInked_{};
    static constexpr size_t kPassingTurns = 64;
    std::array<Scratch, 4> scratch_{};
    size_t scratchBytes_ = 0;
    // The key's picture turned into its bounding box (bw x bh), straight colours, untinted.
    // inked, when asked: the part of the box with anything in it (empty when none).
    bool TurnPixels(const SoftKey& k, std::vector<uint32_t>& out, int& bw, int& bh, SDL_Rect* inked = nullptr);
    static void TurnBox(const SoftKey& k, int& bw, int& bh);
    // The same into dst (rows pitch pixels apart), every pixel of the box written.
    bool TurnInto(const SoftKey& k, uint32_t* dst, size_t pitch, int bw, int bh, SDL_Rect* inked = nullptr);
    // The key's picture at its size, upright, alpha-weighted, in a clear border of one pixel.
    bool WeightedSource(const SoftKey& k, std::vector<uint32_t>& pm);
    std::vector<uint32_t> turnMid_, turnOut_;  // the turn's buffers, kept while in use
    std::vector<float> turnSteps_;             // where four rows of the turn look back into the picture
    // A big picture's weighted source (see TurnPixels) and its key, with no turn and no tint.
    std::vector<uint32_t> bigSource_;
    SoftKey bigSourceKey_{};
    // Small pictures' weighted sources, each with its key (no turn, no tint), the longest unused
    // giving way to a new one.
    struct TurnSlot {
        SoftKey key{};
        std::vector<uint32_t> pixels;
        uint64_t lastUsed = 0;
    };
    std::array<TurnSlot, 32> turnSources_{};
    // The weighted source of the key's picture, kept from turn to turn; null when it cannot be made.
    std::vector<uint32_t>* TurnSource(const SoftKey& k);
    uint64_t turnUsed_ = 0;
    bool CopyTurned(const SpriteAtlas::Region& r, const engine::Vec2 (&p)[4], float u0, float v0, float u1, float v1,
                    SDL_Color col);
    static constexpr int kTurnStep = 5;
    // World sprites below this sorting order may go into the ground picture while they hold still.
    static constexpr int kStillBelow = 3;
    static constexpr int kStillFrames = 6;
    void EndSoftwareFrame();
    void ReleaseSoftware();

    engine::Vec2 Out(engine::Vec2 canvas) const {
        return {box_.offsetX + canvas.x * box_.scale, box_.offsetY + canvas.y * box_.scale};
    }

    SDL_Renderer* renderer_;
    bool software_ = false;
    SpriteAtlas atlas_;
    TextCache text_;
    Letterbox box_;
    engine::Camera camera_;
    FrameStats stats_;
    // This frame's covering canvas order (see CoveringOrder).
    std::optional<int> cover_;
    // Whether each sprite asked about has no see-through pixel (see OpaqueCoveringOrder).
    std::unordered_map<std::string, bool> opaqueSprites_;
    bool OpaqueSprite(const std::string& sprite);
    // This frame's folded dims: their visiting order and the share of brightness they leave.
    std::vector<std::pair<int, float>> folds_;
    float fold_ = 1;  // the share of brightness of what is drawn now
    // This frame's opaque panels: their visiting order and the canvas rect they hide.
    std::vector<std::pair<int, engine::Rect>> occluders_;
    int drawing_ = -1;  // visiting order of the widget being drawn (-1: the world)
    bool probing_ = false;
    int visit_ = 0;

    bool stillFrames_ = false;
    std::unordered_map<SoftKey, SoftEntry, SoftKeyHash> soft_;
    size_t softBytes_ = 0;
    bool released_ = false;  // copies let go of since the heap was last trimmed
    uint64_t frame_ = 0;
    int builtThisFrame_ = 0;
    bool eager_ = false;  // making the ground: smooth copies at once
    SDL_Texture* ground_ = nullptr;
    int groundW_ = 0, groundH_ = 0;
    size_t groundBytes_ = 0;
    uint64_t groundSig_ = 0;
    // Last frame's signatures of the ground with none, one, two... of the still layers above the
    // road in it (see DrawGround), and this frame's.
    std::vector<uint64_t> groundSigs_, groundSigsNext_;
    size_t groundStill_ = 0;     // how many of them are in it
    int groundStillFrames_ = 0;  // frames more of them have held still

    // The viewport of the scroll view being drawn (canvas pixels).
    bool clipOn_ = false;
    engine::Rect clip_{};

    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;

    struct WorldItem {
        int order;
        int kind;  // 0 sprite, 1 text, 2 particles: after the sprites of their order
        const engine::Component* item;
        const engine::GameObject* object;
    };
    std::vector<WorldItem> world_;
    struct WorldLevel {
        bool active;
        bool interface;  // under a canvas: drawn with the widgets, not here
        int order;       // sorting order of the nearest sprite at or above
    };
    std::vector<WorldLevel> worldLevels_;
    struct WidgetLevel {
        Affine xf;
        float shade;
    };
    std::vector<WidgetLevel> widgetLevels_;
};

// Colour helpers shared with the screenshot and the tests.
SDL_Color ToSdl(float r, float g, float b, float a);

}  // namespace frontend
