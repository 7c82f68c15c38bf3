/*
 * Draws a scene by turning its sprites, particles, texts and widgets into textured quads in canvas
 * coordinates. Draw first looks for a covering picture, then makes a dry run over the interface to
 * plan dims and hidden areas, then paints the ground, the sorted world items and the widgets.
 * Quads end in PushQuad, which cuts, culls and tints them and gathers those of one texture into a
 * batch that Flush submits. The steps talk through members (fold_, clip_, occluders_, drawing_),
 * so each must be set before the drawing it governs and reset after it.
 */
#include "app/sdl/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"

namespace frontend {
namespace {

// The order of texts and particles with no sprite above them in the hierarchy. They sort after
// every sprite whose sortingOrder is below this number.
constexpr int kOnTop = 1 << 30;
constexpr float kPressedScale = 0.94f;
constexpr float kPressedShade = 0.82f;
// Darkens the image of the unusable widget itself and is not handed down, unlike kPressedShade,
// which its children inherit.
constexpr float kDisabledShade = 0.7f;
constexpr float kTextShadowAlpha = 0.4f;
// World texts give their size in canvas pixels as seen through the default camera.
constexpr float kDefaultPixelsPerUnit = 120.0f;
// The colour the output is cleared to, seen wherever the ground or a covering picture does not
// reach.
const SDL_Color kBars{16, 22, 32, 255};

// Rounds to nearest after clamping, so 0.5 gives 128 and a product above 1 stays at 255 instead of
// wrapping round.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The largest rect of the sprite's proportions centred in rect.
engine::Rect FitAspect(const engine::Rect& rect, int w, int h) {
    // An empty picture or box comes back unchanged, which also keeps the divisions below from
    // dividing by zero.
    if (w <= 0 || h <= 0 || rect.w <= 0 || rect.h <= 0) return rect;
    // The tighter side decides: a 50 x 50 picture in a 200 x 100 box gets min(4, 2) = 2, so it is
    // 100 x 100 with 50 free on the left and right.
    const float s = std::min(rect.w / static_cast<float>(w), rect.h / static_cast<float>(h));
    const float fw = w * s, fh = h * s;
    return {rect.x + (rect.w - fw) * 0.5f, rect.y + (rect.h - fh) * 0.5f, fw, fh};
}

}  // namespace

SDL_Color ToSdl(float r, float g, float b, float a) { return {Byte(r), Byte(g), Byte(b), Byte(a)}; }

// Applies this transform first and o second, so a widget's own transform comes before those of its
// ancestors. The identity flag is a shortcut that Occludes and Darkens also test; a product that
// happens to work out as no change still counts as a transform.
Renderer::Affine Renderer::Affine::Then(const Affine& o) const {
    if (identity) return o;
    if (o.identity) return *this;
    Affine r;
    r.identity = false;
    r.a = o.a * a + o.b * c, r.b = o.a * b + o.b * d;
    r.c = o.c * a + o.d * c, r.d = o.c * b + o.d * d;
    r.tx = o.a * tx + o.b * ty + o.tx, r.ty = o.c * tx + o.d * ty + o.ty;
    return r;
}

Renderer::Affine Renderer::Affine::ScaleAbout(engine::Vec2 c, float s) {
    Affine r;
    r.identity = false;
    r.a = r.d = s;
    // Keeps c in place, since c * s + c * (1 - s) = c. With s = 0.94 and c.x = 100 the shift is 6:
    // x = 100 stays at 100 and x = 200 moves to 194.
    r.tx = c.x * (1 - s), r.ty = c.y * (1 - s);
    return r;
}

Renderer::Affine Renderer::Affine::RotateAbout(engine::Vec2 c, float degrees) {
    // Counterclockwise as seen on screen, with the canvas's y pointing down.
    const float rad = degrees * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    Affine r;
    r.identity = false;
    // The signs follow from y pointing down: at 90 degrees a point one to the right of c lands one
    // above it on screen. The shifts below keep c itself in place.
    r.a = cs, r.b = sn, r.c = -sn, r.d = cs;
    r.tx = c.x - cs * c.x - sn * c.y;
    r.ty = c.y + sn * c.x - cs * c.y;
    return r;
}

Renderer::Renderer(SDL_Renderer* renderer) : Renderer(renderer, SpriteArt::WithGameFont()) {}

Renderer::Renderer(SDL_Renderer* renderer, const SpriteArt& art)
    : renderer_(renderer), atlas_(renderer, art), text_(renderer) {
    SDL_RendererInfo info{};
    // If the renderer cannot be queried it counts as not software, and quads then go through plain
    // batches.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Room for 1024 quads, at four vertices and six indices each. Flush clears the vectors without
    // giving up their memory, so the room is reused from batch to batch.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::Renderer(SDL_Renderer* renderer, SpriteArt&& art)
    : renderer_(renderer), atlas_(renderer, std::move(art)), text_(renderer) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() { ReleaseSoftware(); }

void Renderer::Draw(const engine::Scene& scene) {
    const Uint64 t0 = SDL_GetPerformanceCounter();
    // The text cache's counter runs on from frame to frame; the difference taken at the end is
    // this frame's share.
    const long rendered = text_.stats().renders;
    stats_ = {};
    // Under a screen-covering card (a video) neither the world nor the canvases below it show.
    cover_ = CoveringOrder(scene);
    // Needs cover_ from the line above, as a covering card makes the plan pointless, and must come
    // before any drawing, because the ground and the world are already darkened by the dims
    // planned here.
    PlanFolds(scene);
    // A picture hiding the whole screen (planned as ever, above) hides what is under it too: the
    // loading screen of the first frames costs only itself.
    if (!cover_) cover_ = OpaqueCoveringOrder(scene);
    // With a cover there is no world to draw: the output is cleared, and DrawInterface skips the
    // canvases ordered below cover_.
    if (cover_) {
        world_.clear();
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
        SDL_RenderClear(renderer_);
    } else {
        CollectWorld(scene);
        size_t first = 0;
        // Widgets are numbered from 0, so -1 stands for the world, which lies under every planned
        // dim. Two dims that each keep half leave it a quarter of its brightness.
        fold_ = FoldAfter(-1);
        // Without the folds the dims count as ordinary widgets again and are blended over the
        // picture. Clearing folds_ and setting fold_ to 1 belong together; doing one alone would
        // darken twice or not at all.
        if (!DrawGround(first)) {
            // The ground is drawn as it is: so are the dims.
            folds_.clear();
            fold_ = 1;
            SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
            SDL_RenderClear(renderer_);
            DrawBackdrop();
        }
        DrawWorldItems(first, world_.size());
    }
    DrawInterface(scene);
    // Back to neutral, so that something drawn outside Draw, such as through DrawSprite, is
    // neither dimmed nor dropped as hidden. The Flush below must come before the text cache's
    // EndFrame, since the waiting batch may still use the texture of a line that is let go there.
    fold_ = 1;
    folds_.clear();
    occluders_.clear();
    drawing_ = -1;
    Flush();
    stats_.fontRenders = static_cast<int>(text_.stats().renders - rendered);
    text_.EndFrame();
    // Copies of the lines just let go go with them: a new line may come at the same address.
    const auto& gone = text_.released();
    for (SDL_Texture* line : gone) ForgetTurnsOf(line);
    // Walks the copies only if some line was let go. An entry can stand without a texture of its
    // own, and then there is nothing to destroy or to take off softBytes_.
    for (auto it = soft_.begin(); !gone.empty() && it != soft_.end();) {
        if (std::find(gone.begin(), gone.end(), it->first.texture) == gone.end()) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            softBytes_ -= it->second.bytes;
            released_ = true;
        }
        it = soft_.erase(it);
    }
    if (software_) EndSoftwareFrame();
    stats_.drawMs = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
}

void Renderer::DrawBackdrop() {
    // The backdrop is copied straight to the renderer, past the batch, so quads gathered earlier
    // have to go out first to stay beneath it.
    Flush();
    const engine::Vec2 a = Out({0, 0}), b = Out({engine::kCanvasWidth, engine::kCanvasHeight});
    const Uint8 dark = Byte(fold_);
    // The software renderer scales slowly: it gets the ground made once at its size on screen.
    if (software_) {
        const SDL_Rect dst{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                           static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
        atlas_.DrawBackdrop(dst, dark);
        return;
    }
    const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
    // The colour mod belongs to the texture and outlasts the copy, so it is put back to full
    // afterwards; otherwise the next use would start out darkened.
    SDL_SetTextureColorMod(atlas_.backdrop(), dark, dark, dark);
    SDL_RenderCopyF(renderer_, atlas_.backdrop(), nullptr, &dst);
    SDL_SetTextureColorMod(atlas_.backdrop(), 255, 255, 255);
}

// The world alone, with no clearing, ground or interface. Its last quads may still wait in the
// batch until something calls Flush.
void Renderer::DrawWorld(const engine::Scene& scene) {
    CollectWorld(scene);
    DrawWorldItems(0, world_.size());
}

void Renderer::CollectWorld(const engine::Scene& scene) {
    world_.clear();
    worldLevels_.clear();
    scene.ForEach([this](engine::GameObject& obj, int depth) {
        const auto d = static_cast<size_t>(depth);
        // worldLevels_ is a stack indexed by depth: a parent is visited before its children, and
        // cutting the stack to d + 1 drops what an earlier, deeper branch left. The reference to
        // this level is taken after the resize, which may move the storage.
        worldLevels_.resize(d + 1);
        // Texts and particles with no sprite above them (floating amounts, bursts) go on top.
        const WorldLevel up = d == 0 ? WorldLevel{true, false, kOnTop} : worldLevels_[d - 1];
        WorldLevel& here = worldLevels_[d];
        // Inactivity passes down, so one inactive ancestor hides the whole branch. The same holds
        // for being under a canvas, whose objects are left to DrawInterface.
        here.active = up.active && obj.activeSelf() && !obj.IsDestroyed();
        here.interface = up.interface || obj.GetComponent<engine::Canvas>() != nullptr;
        here.order = up.order;
        if (!here.active || here.interface) return;
        for (const auto& c : obj.components()) {
            if (const auto* s = dynamic_cast<const engine::SpriteRenderer*>(c.get())) {
                // Set even when the sprite is disabled or transparent, so the texts and particles
                // on it and below it keep their layer while it does not show.
                here.order = s->sortingOrder;
                if (s->enabled && s->color.a > 0) world_.push_back({s->sortingOrder, 0, s, &obj});
            }
        }
        if (const auto* t = obj.GetComponent<engine::Text>())
            if (!t->text.empty() && t->color.a > 0) world_.push_back({here.order, 1, t, &obj});
        if (const auto* p = obj.GetComponent<engine::ParticleSystem>())
            if (!p->particles().empty()) world_.push_back({here.order, 2, p, &obj});
    });
    // Within one order sprites come first, then texts, then particles, so a label lies on its
    // sprite. The sort is stable, which leaves equal items in scene order; an unstable one could
    // make overlapping sprites swap from frame to frame.
    std::stable_sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.kind < b.kind;
    });
}

void Renderer::DrawWorldItems(size_t first, size_t end) {
    const float ppu = camera_.PixelsPerUnit();
    for (size_t i = first; i < end; ++i) {
        const WorldItem& item = world_[i];
        const engine::Transform& t = item.object->transform();
        const engine::Vec3 scale = t.lossyScale();
        const engine::Vec2 c = camera_.WorldToScreen(t.position());
        if (item.kind == 1) {
            const auto& text = *static_cast<const engine::Text*>(item.item);
            // At 60 pixels per unit and scale 1 this is 0.5, so a text of size 40 shows at 20
            // canvas pixels.
            const float sizeScale = std::abs(scale.y) * ppu / kDefaultPixelsPerUnit;
            // The width of the text is not known before its line is made, so the test allows a
            // margin of 500 canvas pixels around the point.
            if (sizeScale <= 0 || c.x < -500 || c.y < -500 || c.x > engine::kCanvasWidth + 500 ||
                c.y > engine::kCanvasHeight + 500)
                continue;
            Affine xf;
            if (t.rotationZ() != 0) xf = Affine::RotateAbout(c, t.rotationZ());
            // The box is a bare point and fitting is off, so the alignment decides which part of
            // the text sits on it: left-aligned text starts there, centred text has its middle
            // there.
            DrawText(text, {c.x, c.y, 0, 0}, 1, 1, sizeScale, false, xf);
            continue;
        }
        if (item.kind == 2) {
            DrawParticles(*static_cast<const engine::ParticleSystem*>(item.item), t.position());
            continue;
        }
        DrawSpriteOf(*static_cast<const engine::SpriteRenderer*>(item.item), t, 1);
    }
}

void Renderer::DrawSpriteOf(const engine::SpriteRenderer& sprite, const engine::Transform& t, float alpha) {
    const float ppu = camera_.PixelsPerUnit();
    const engine::Vec3 scale = t.lossyScale();
    const engine::Vec2 c = camera_.WorldToScreen(t.position());
    const SpriteAtlas::Region& r = atlas_.Get(sprite.sprite);
    // Half sizes in canvas pixels. They keep the sign of the scale: a negative one swaps the
    // corners below and so mirrors the picture.
    float hx = sprite.width * scale.x * 0.5f * ppu;
    float hy = sprite.height * scale.y * 0.5f * ppu;
    if (r.keepAspect && r.w > 0 && r.h > 0 && hx != 0 && hy != 0) {
        // Fit the picture's proportions inside the box, keeping any mirroring.
        const float s = std::min(std::abs(hx) / r.w, std::abs(hy) / r.h);
        hx = std::copysign(r.w * s, hx);
        hy = std::copysign(r.h * s, hy);
    }
    // The sum of the half sides is at least the half diagonal, so this bounds the sprite at any
    // angle: for 3 and 4 it is 7, where the corner is 5 away.
    const float reach = std::abs(hx) + std::abs(hy);
    if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > engine::kCanvasWidth ||
        c.y - reach > engine::kCanvasHeight)
        return;
    const float rad = t.rotationZ() * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // World offsets (y up) rotated counterclockwise, then flipped into canvas y.
    auto corner = [&](float dx, float dy) {
        return engine::Vec2{c.x + dx * cs - dy * sn, c.y - (dx * sn + dy * cs)};
    };
    // Corners run from the picture's top left to top right, bottom right and bottom left. PushQuad
    // hands out the texture coordinates in that same order.
    const Quad q{{corner(-hx, hy), corner(hx, hy), corner(hx, -hy), corner(-hx, -hy)}};
    const auto& col = sprite.color;
    PushQuad(r, q, r.u0, r.v0, r.u1, r.v1, {col.r, col.g, col.b, col.a * alpha});
    ++stats_.sprites;
}

void Renderer::DrawParticles(const engine::ParticleSystem& ps, engine::Vec3 emitter) {
    const SpriteAtlas::Region& r = atlas_.Get(ps.sprite);
    const float ppu = camera_.PixelsPerUnit();
    for (const auto& p : ps.particles()) {
        // Each one fades out and shrinks a little over its life.
        const float life = ps.lifetime > 0 ? std::clamp(p.age / ps.lifetime, 0.0f, 1.0f) : 0.0f;
        // Halfway through its life a particle has 80% of its size and half its alpha; at the end
        // it has 60% and is invisible. With a lifetime of zero or less it stays as at birth.
        const float half = ps.size * ppu * 0.5f * (1 - 0.4f * life);
        const engine::Vec2 c =
            camera_.WorldToScreen({emitter.x + p.offset.x, emitter.y + p.offset.y, emitter.z});
        const Quad q{{{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}}};
        PushQuad(r, q, r.u0, r.v0, r.u1, r.v1, {ps.color.r, ps.color.g, ps.color.b, ps.color.a * (1 - life)});
        ++stats_.sprites;
    }
}

// Finds the highest sortingOrder among the canvases flagged coversScreen that really have an
// opaque, full image over the whole canvas as a direct child. The flag alone is not enough: while
// the card fades in its alpha is below 1 and what lies under it must still be drawn.
std::optional<int> Renderer::CoveringOrder(const engine::Scene& scene) {
    std::optional<int> order;
    for (const engine::GameObject* root : scene.roots()) {
        const auto* canvas = root->GetComponent<engine::Canvas>();
        if (!canvas || !canvas->coversScreen || !canvas->enabled || !root->activeInHierarchy()) continue;
        for (int i = 0; i < root->childCount(); ++i) {
            const engine::GameObject& child = *root->GetChild(i);
            const auto* img = child.GetComponent<engine::Image>();
            if (!child.activeInHierarchy() || !img || img->color.a < 1 || img->fillAmount < 1) continue;
            if (engine::EffectiveAlpha(child) < 1) continue;
            const engine::Rect r = engine::CanvasRect(child);
            if (r.x > 0 || r.y > 0 || r.x + r.w < engine::kCanvasWidth || r.y + r.h < engine::kCanvasHeight) continue;
            if (!order || canvas->sortingOrder > *order) order = canvas->sortingOrder;
        }
    }
    return order;
}

// The same question for canvases without the flag, answered from the picture itself. It has to be
// stricter than CoveringOrder, because a wrong yes would leave holes where the world should show.
std::optional<int> Renderer::OpaqueCoveringOrder(const engine::Scene& scene) {
    if (!software_) return std::nullopt;
    std::optional<int> order;
    for (const engine::GameObject* root : scene.roots()) {
        const auto* canvas = root->GetComponent<engine::Canvas>();
        if (!canvas || !canvas->enabled || !root->activeInHierarchy() || root->transform().localRotationZ() != 0)
            continue;
        // A canvas at or below the best found so far cannot change the answer, so its children
        // need no look.
        if (order && canvas->sortingOrder <= *order) continue;
        for (int i = 0; i < root->childCount(); ++i) {
            const engine::GameObject& child = *root->GetChild(i);
            const auto* img = child.GetComponent<engine::Image>();
            // Drawn as it is: not pressed, not turned, whole and fully there.
            if (!child.activeInHierarchy() || !img || img->color.a < 1 || img->fillAmount < 1) continue;
            // A Selectable shrinks while pressed and would uncover the edges of the screen, so it
            // does not count even at rest.
            if (child.GetComponent<engine::Selectable>() || child.transform().localRotationZ() != 0) continue;
            if (engine::EffectiveAlpha(child) < 1) continue;
            const engine::Rect r = engine::CanvasRect(child);
            if (r.x > 0 || r.y > 0 || r.x + r.w < engine::kCanvasWidth || r.y + r.h < engine::kCanvasHeight) continue;
            // Comes last because the first question about a sprite may read all its pixels.
            if (!OpaqueSprite(img->sprite)) continue;
            order = canvas->sortingOrder;
            break;
        }
    }
    return order;
}

bool Renderer::OpaqueSprite(const std::string& sprite) {
    // The answer is kept by name and starts as false, so each early return below also records a
    // no. A sprite is examined once; a later change to its picture would not be noticed.
    auto [it, fresh] = opaqueSprites_.try_emplace(sprite, false);
    if (!fresh) return it->second;
    const SpriteAtlas::Region& r = atlas_.Get(sprite);
    if (r.keepAspect || r.tint[3] < 1) return false;
    if (r.solid) return it->second = true;
    int access = 0, tw = 0, th = 0;
    if (!r.texture || SDL_QueryTexture(r.texture, nullptr, &access, &tw, &th) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    // Regions may have their texture coordinates reversed, so the smaller one is taken as the
    // start. Rounding gives whole texels: 0.25 of a 1024 wide texture is column 256.
    const int x0 = static_cast<int>(std::lround(std::min(r.u0, r.u1) * tw));
    const int y0 = static_cast<int>(std::lround(std::min(r.v0, r.v1) * th));
    const int x1 = static_cast<int>(std::lround(std::max(r.u0, r.u1) * tw));
    const int y1 = static_cast<int>(std::lround(std::max(r.v0, r.v1) * th));
    void* px = nullptr;
    int pitch = 0;
    if (x1 <= x0 || y1 <= y0 || SDL_LockTexture(r.texture, nullptr, &px, &pitch) != 0) return false;
    // A bit survives the AND only if every pixel has it, so the top byte ends at 255 only when all
    // alphas are 255; a single 254 is enough to lose it.
    uint32_t all = 0xFF000000;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px) + static_cast<size_t>(y) * pitch);
        for (int x = x0; x < x1; ++x) all &= row[x];
    }
    SDL_UnlockTexture(r.texture);
    return it->second = (all >> 24) == 255;
}

void Renderer::PlanFolds(const engine::Scene& scene) {
    folds_.clear();
    occluders_.clear();
    drawing_ = -1;
    // The software renderer blends a dim over the whole screen slowly, and it is black: what is
    // under it is drawn darker instead (the ground picture with it), the same picture. What an
    // opaque panel will cover is not drawn at all.
    if (!software_ || cover_) return;
    // DrawInterface runs here with probing_ on: it records dims and opaque panels instead of
    // pushing quads. The counters are put back so that the dry run does not show in the frame's
    // statistics.
    const FrameStats kept = stats_;
    probing_ = true;
    DrawInterface(scene);
    probing_ = false;
    drawing_ = -1;
    stats_ = kept;
}

// The share of brightness left by the dims drawn after this ordinal. With dims at 5 (keeps 0.5)
// and 9 (keeps 0.4), widget 3 gets 0.2, widget 7 gets 0.4 and widget 10 stays at 1.
float Renderer::FoldAfter(int ordinal) const {
    float f = 1;
    for (const auto& [at, keep] : folds_)
        if (at > ordinal) f *= keep;
    return f;
}

// True for a widget that is itself one of the planned dims. Its effect is already in the colours
// beneath it, so drawing it too would darken them twice.
bool Renderer::Folded(int ordinal) const {
    for (const auto& fold : folds_)
        if (fold.first == ordinal) return true;
    return false;
}

// Tells whether a panel surely hides what is under its middle and gives that area in *inner. The
// border is left out, as only the middle is known to be opaque.
bool Renderer::Occludes(const SpriteAtlas::Region& r, const engine::Rect& rect, Color4 c, float fill,
                        const Affine& xf, engine::Rect* inner) const {
    if (!r.opaqueMiddle || r.keepAspect || fill < 1 || !xf.identity || clipOn_) return false;
    // Tests the alpha as it will reach the renderer, after rounding to a byte, so 0.999 passes as
    // opaque.
    if (ToSdl(0, 0, 0, c.a * r.tint[3]).a != 255) return false;
    // Its middle, less a couple of output pixels for the rounding of what it covers.
    const float b = std::min({static_cast<float>(r.border), rect.w * 0.5f, rect.h * 0.5f}) + 2 / box_.scale;
    // With a border of 20 and an output scale of 0.5 the margin is 20 + 4 = 24, so a panel 200
    // wide hides 152. A panel with no middle left hides nothing.
    if (rect.w <= 2 * b || rect.h <= 2 * b) return false;
    *inner = {rect.x + b, rect.y + b, rect.w - 2 * b, rect.h - 2 * b};
    return true;
}

// The whole box must lie within one panel; two panels that cover it together do not count. Only
// panels drawn later can hide it, and for the world, where drawing_ is -1, that is every one
// recorded.
bool Renderer::Hidden(float minX, float minY, float maxX, float maxY) const {
    for (const auto& [at, rect] : occluders_)
        if (at > drawing_ && minX >= rect.x && minY >= rect.y && maxX <= rect.x + rect.w && maxY <= rect.y + rect.h)
            return true;
    return false;
}

// Recognises a see-through black sheet over the whole canvas. Blending black at alpha a gives
// colour * (1 - a), which is why multiplying the colours beneath it can replace it. A fully opaque
// sheet is not taken as a dim.
bool Renderer::Darkens(const SpriteAtlas::Region& r, const engine::Rect& rect, Color4 c, float fill,
                       const Affine& xf) const {
    if (!r.solid || r.border > 0 || r.keepAspect || fill < 1 || !xf.identity || clipOn_) return false;
    if (rect.x > 0 || rect.y > 0 || rect.x + rect.w < engine::kCanvasWidth || rect.y + rect.h < engine::kCanvasHeight)
        return false;
    const SDL_Color col = ToSdl(c.r * r.tint[0], c.g * r.tint[1], c.b * r.tint[2], c.a * r.tint[3]);
    return col.r == 0 && col.g == 0 && col.b == 0 && col.a > 0 && col.a < 255;
}

void Renderer::DrawInterface(const engine::Scene& scene) {
    widgetLevels_.clear();
    visit_ = 0;
    engine::ForEachWidget(scene, [this](const engine::WidgetVisit& v) {
        // Counted before any early return, so a widget has the same number in the dry run and in
        // the real one. folds_ and occluders_ refer to widgets by this number.
        const int ordinal = visit_++;
        drawing_ = ordinal;
        if (cover_ && v.canvas->sortingOrder < *cover_) return;
        const auto d = static_cast<size_t>(v.depth);
        widgetLevels_.resize(d + 1);
        const WidgetLevel up = d == 0 ? WidgetLevel{Affine{}, 1.0f} : widgetLevels_[d - 1];
        WidgetLevel& here = widgetLevels_[d];
        // Starts from the parent's transform and shade. Both are completed before the returns
        // below, because the children build on this level even when this widget shows nothing
        // itself.
        here = up;
        const engine::GameObject& obj = *v.object;
        engine::Rect rect = v.rect;

        // A pressed button and everything on it sink a little and darken.
        const auto* sel = obj.GetComponent<engine::Selectable>();
        // Meant for this widget's image alone; its text and its children are drawn with
        // here.shade.
        float selfShade = 1;
        if (sel) {
            if (sel->pressed && sel->IsUsable()) {
                // The widget's own change goes first and the inherited one after it, since rect is
                // given in coordinates that know nothing of the ancestors' transforms.
                here.xf = Affine::ScaleAbout(rect.center(), kPressedScale).Then(here.xf);
                here.shade *= kPressedShade;
            }
            if (!sel->interactable || !v.interactable) selfShade = kDisabledShade;
        }
        const float rot = obj.transform().localRotationZ();
        if (rot != 0) {
            engine::Vec2 pivot = rect.center();
            if (const auto* rt = obj.GetComponent<engine::RectTransform>())
                pivot = {rect.x + rt->pivot.x * rect.w, rect.y + rt->pivot.y * rect.h};
            here.xf = Affine::RotateAbout(pivot, rot).Then(here.xf);
        }
        if (v.alpha <= 0) return;
        // PushQuad reads the clip from these members, so they must match the current widget before
        // its first quad.
        clipOn_ = v.clipped;
        clip_ = v.clip;
        if (clipOn_ && (clip_.w <= 0 || clip_.h <= 0)) return;

        if (const auto* img = obj.GetComponent<engine::Image>()) {
            const float a = img->color.a * v.alpha;
            if (a > 0 && img->fillAmount > 0 && rect.w > 0 && rect.h > 0) {
                const SpriteAtlas::Region& r = atlas_.Get(img->sprite);
                const float shade = here.shade * selfShade;
                const Color4 c{img->color.r * shade, img->color.g * shade, img->color.b * shade, a};
                engine::Rect inner;
                if (probing_) {
                    // The alpha is taken as the rounded byte the renderer would have used: 0.6
                    // becomes 153, which keeps 1 - 153 / 255 = 0.4. A dim is never also recorded
                    // as an occluder.
                    if (Darkens(r, rect, c, img->fillAmount, here.xf))
                        folds_.push_back({ordinal, 1 - ToSdl(0, 0, 0, a * r.tint[3]).a / 255.0f});
                    else if (Occludes(r, rect, c, img->fillAmount, here.xf, &inner))
                        occluders_.push_back({ordinal, inner});
                } else if (!Folded(ordinal)) {
                    fold_ = FoldAfter(ordinal);
                    PushRect(r, rect, c, std::min(img->fillAmount, 1.0f), here.xf);
                    ++stats_.widgets;
                }
            }
        }
        // Texts and sprites neither dim nor hide anything, so the dry run ends here.
        if (probing_) return;
        fold_ = FoldAfter(ordinal);
        // A play-area sprite placed on a canvas (the reveal's machines in their dialog) is drawn
        // with the canvas, where the camera puts it, above what the canvas drew before it.
        if (const auto* s = obj.GetComponent<engine::SpriteRenderer>(); s && s->enabled && s->color.a * v.alpha > 0)
            DrawSpriteOf(*s, obj.transform(), v.alpha);
        if (const auto* txt = obj.GetComponent<engine::Text>()) {
            if (!txt->text.empty() && txt->color.a * v.alpha > 0) {
                DrawText(*txt, rect, v.alpha, here.shade, 1, true, here.xf);
                ++stats_.widgets;
            }
        }
    });
    // The last widget may have been clipped, and the world drawn next must not be cut by its
    // scroll view.
    clipOn_ = false;
}

void Renderer::DrawSprite(const std::string& sprite, const engine::Rect& rect, SDL_Color tint) {
    PushRect(atlas_.Get(sprite), rect, {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f}, 1,
             Affine{});
}

void Renderer::PushRect(const SpriteAtlas::Region& r, engine::Rect rect, Color4 c, float fill, const Affine& xf) {
    // Fitted before the fill is applied, so a half-filled picture is half of the fitted one and
    // does not shift as it fills.
    if (r.keepAspect) rect = FitAspect(rect, r.w, r.h);
    if (r.border > 0) {
        engine::Rect filled = rect;
        // A bordered bar becomes shorter but keeps both its ends. A plain picture, below, is cut
        // instead: at a fill of 0.25 its left quarter shows, unsqueezed.
        filled.w *= fill;
        PushNineSlice(r, filled, c, xf);
        return;
    }
    const float w = rect.w * fill;
    const Quad q{{xf({rect.x, rect.y}), xf({rect.x + w, rect.y}), xf({rect.x + w, rect.y + rect.h}),
                  xf({rect.x, rect.y + rect.h})}};
    PushQuad(r, q, r.u0, r.v0, r.u0 + (r.u1 - r.u0) * fill, r.v1, c);
}

void Renderer::PushNineSlice(const SpriteAtlas::Region& r, const engine::Rect& rect, Color4 c, const Affine& xf) {
    // In a box narrower than two borders the corners share what there is: at 30 wide a border of
    // 20 becomes 15. The middle column then has no width and is skipped below.
    const float b = std::min({static_cast<float>(r.border), rect.w * 0.5f, rect.h * 0.5f});
    const float xs[4] = {rect.x, rect.x + b, rect.x + rect.w - b, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + b, rect.y + rect.h - b, rect.y + rect.h};
    const float us[4] = {r.u0, r.u0 + r.borderU, r.u1 - r.borderU, r.u1};
    const float vs[4] = {r.v0, r.v0 + r.borderV, r.v1 - r.borderV, r.v1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const Quad q{{xf({xs[i], ys[j]}), xf({xs[i + 1], ys[j]}), xf({xs[i + 1], ys[j + 1]}),
                          xf({xs[i], ys[j + 1]})}};
            PushQuad(r, q, us[i], vs[j], us[i + 1], vs[j + 1], c);
        }
}

// False when nothing of the quad is left. Otherwise q and its texture coordinates are cut to the
// clip, or, for a quad at an odd angle, left as they are with scissor set, and the caller must
// have the renderer cut it.
bool Renderer::ClipQuad(Quad& q, float& u0, float& v0, float& u1, float& v1, bool& scissor) const {
    float minX = q.p[0].x, maxX = minX, minY = q.p[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q.p[i].x), maxX = std::max(maxX, q.p[i].x);
        minY = std::min(minY, q.p[i].y), maxY = std::max(maxY, q.p[i].y);
    }
    const float cx0 = clip_.x, cy0 = clip_.y, cx1 = clip_.x + clip_.w, cy1 = clip_.y + clip_.h;
    if (maxX <= cx0 || maxY <= cy0 || minX >= cx1 || minY >= cy1) return false;
    if (minX >= cx0 && minY >= cy0 && maxX <= cx1 && maxY <= cy1) return true;
    // e1 is the edge along which u runs and e2 the one for v. A quarter turn swaps their axes, and
    // such quads can still be cut exactly by clamping.
    const engine::Vec2 e1{q.p[1].x - q.p[0].x, q.p[1].y - q.p[0].y}, e2{q.p[3].x - q.p[0].x, q.p[3].y - q.p[0].y};
    constexpr float kFlat = 0.01f;
    const bool across = std::abs(e1.y) < kFlat && std::abs(e2.x) < kFlat;  // the picture's x along the canvas x
    const bool turned = std::abs(e1.x) < kFlat && std::abs(e2.y) < kFlat;
    if (!across && !turned) {
        scissor = true;
        return true;
    }
    // Texture coordinates are affine in the canvas point: find them at the cut corners.
    auto uv = [&](engine::Vec2 p, float& u, float& v) {
        const float a = across ? (p.x - q.p[0].x) / e1.x : (p.y - q.p[0].y) / e1.y;
        const float b = across ? (p.y - q.p[0].y) / e2.y : (p.x - q.p[0].x) / e2.x;
        u = u0 + a * (u1 - u0), v = v0 + b * (v1 - v0);
    };
    Quad c = q;
    // Clamping each corner on its own keeps their order, mirrored quads included. If a quad from x
    // = 0 to 100 is cut at 25, its u starts a quarter of the way in, so the picture is trimmed and
    // not squeezed.
    for (auto& p : c.p) p = {std::clamp(p.x, cx0, cx1), std::clamp(p.y, cy0, cy1)};
    float nu0, nv0, nu1, nv1;
    uv(c.p[0], nu0, nv0);
    uv(c.p[2], nu1, nv1);
    q = c, u0 = nu0, v0 = nv0, u1 = nu1, v1 = nv1;
    return true;
}

void Renderer::PushQuad(const SpriteAtlas::Region& r, const Quad& quad, float u0, float v0, float u1, float v1,
                        Color4 c) {
    Quad q = quad;
    bool scissor = false;
    if (clipOn_ && !ClipQuad(q, u0, v0, u1, v1, scissor)) return;
    // Quads wholly outside the canvas cost nothing.
    float minX = q.p[0].x, maxX = minX, minY = q.p[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q.p[i].x), maxX = std::max(maxX, q.p[i].x);
        minY = std::min(minY, q.p[i].y), maxY = std::max(maxY, q.p[i].y);
    }
    if (maxX < 0 || maxY < 0 || minX > engine::kCanvasWidth || minY > engine::kCanvasHeight) return;
    // Nor do quads an opaque panel drawn later hides (except in the ground picture, kept longer).
    if (!occluders_.empty() && !eager_ && Hidden(minX, minY, maxX, maxY)) return;
    // The fold darkens the colours and leaves alpha alone, since a dim above makes things darker
    // but no more see-through.
    const SDL_Color col =
        ToSdl(c.r * r.tint[0] * fold_, c.g * r.tint[1] * fold_, c.b * r.tint[2] * fold_, c.a * r.tint[3]);
    if (col.a == 0) return;
    const engine::Vec2 p[4] = {Out(q.p[0]), Out(q.p[1]), Out(q.p[2]), Out(q.p[3])};
    if (scissor) {
        // A turned quad in a scroll view: cut by the renderer, on its own.
        Flush();
        // The clip is given in canvas units and the renderer wants output pixels. The quads
        // gathered before this one have just been flushed, so this rect does not cut them.
        const engine::Vec2 a = Out({clip_.x, clip_.y}), b = Out({clip_.x + clip_.w, clip_.y + clip_.h});
        const SDL_Rect rect{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                            static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
        SDL_RenderSetClipRect(renderer_, &rect);
    }
    // True from SoftwareQuad means the quad is dealt with; otherwise it joins the batch like any
    // other.
    if (!software_ || !SoftwareQuad(r, p, u0, v0, u1, v1, col)) {
        // A solid colour needs no texture, and the software renderer reads none then.
        SDL_Texture* texture = software_ && r.solid ? nullptr : r.texture;
        // Quads are drawn in the order they come, so a change of texture has to close the batch;
        // gathering by texture across it would alter what lies on top. The test for an empty batch
        // makes sure batchTexture_ is set again after a Flush.
        if (texture != batchTexture_ || vertices_.empty()) {
            Flush();
            batchTexture_ = texture;
        }
        const int base = static_cast<int>(vertices_.size());
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{{p[i].x, p[i].y}, col, {us[i], vs[i]}});
        // Two triangles sharing the diagonal from the first corner to the third. Indices count
        // from the start of the batch, hence base.
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
    // The quad must be submitted while the clip rect is still set, and the rect lifted before
    // anything else is drawn.
    if (scissor) {
        Flush();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

// Needed before anything that draws past the batch, changes the renderer's state or lets go of a
// texture in use. With an empty batch it only resets.
void Renderer::Flush() {
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++stats_.batches;
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

void Renderer::DrawText(const engine::Text& t, engine::Rect rect, float alpha, float shade, float sizeScale, bool fit,
                        const Affine& xf) {
    if (fit && (rect.w <= 0 || rect.h <= 0)) return;
    sizeScale *= engine::Text::displayScale;  // the player's larger text
    // Lines are made at the size they show at in the output, so they stay sharp at any window size.
    const float outScale = box_.scale * sizeScale;
    // A size of 40 at an output scale of 0.5 is made at 20 pixels and then laid out at 40 canvas
    // units through toCanvas. At least one pixel is asked for, however small the window.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * outScale)));
    const float toCanvas = 1.0f / box_.scale;
    using A = engine::TextAlign;
    // Column and row are 0, 1 or 2 halves of the free space to put before the text, so 1 centres
    // it and 2 pushes it to the far side.
    const int column = t.alignment == A::TopLeft || t.alignment == A::Left || t.alignment == A::BottomLeft ? 0
                       : t.alignment == A::TopRight || t.alignment == A::Right || t.alignment == A::BottomRight ? 2
                                                                                                                : 1;
    const int row = t.alignment == A::TopLeft || t.alignment == A::Top || t.alignment == A::TopRight ? 0
                    : t.alignment == A::BottomLeft || t.alignment == A::Bottom || t.alignment == A::BottomRight ? 2
                                                                                                                : 1;
    const TextCache::Line* line = text_.Get(t.text, pixelSize, 0, column);
    if (!line) return;
    float w = line->w * toCanvas, h = line->h * toCanvas;
    const float shadowDy = std::max(2.0f, t.fontSize * sizeScale * 0.06f);
    // The text is first measured as a single line and wrapped only if the box has the height of
    // two; otherwise it is shrunk below. If the wrapped version cannot be made, the single line is
    // kept and shrunk too.
    if (fit && w > rect.w && rect.h >= 2 * h) {
        // Too wide for one line but room for more: wrap at the box width.
        const int wrap = std::max(1, static_cast<int>(rect.w * box_.scale));
        if (const TextCache::Line* wrapped = text_.Get(t.text, pixelSize, wrap, column)) {
            line = wrapped;
            w = line->w * toCanvas, h = line->h * toCanvas;
        }
    }
    float scale = 1;
    if (fit) scale = std::min({1.0f, rect.w / w, (rect.h - shadowDy) / h});  // shrink to fit, never grow
    if (scale <= 0) return;
    w *= scale, h *= scale;
    float x = rect.x + (rect.w - w) * 0.5f * column, y = rect.y + (rect.h - h - (fit ? shadowDy : 0)) * 0.5f * row;
    SpriteAtlas::Region r;
    r.texture = line->texture;
    const float a = t.color.a * alpha;
    auto quad = [&](float dx, float dy, Color4 c) {
        const Quad q{{xf({x + dx, y + dy}), xf({x + dx + w, y + dy}), xf({x + dx + w, y + dy + h}),
                      xf({x + dx, y + dy + h})}};
        PushQuad(r, q, 0, 0, 1, 1, c);
    };
    // The shadow goes first to lie beneath the text. It follows the text's own alpha, so both fade
    // together, and its drop shrinks with the text.
    quad(0, shadowDy * scale, {0, 0, 0, a * kTextShadowAlpha});
    quad(0, 0, {t.color.r * shade, t.color.g * shade, t.color.b * shade, a});
    ++stats_.texts;
}

}  // namespace frontend
