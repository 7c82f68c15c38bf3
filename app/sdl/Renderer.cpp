#include "app/sdl/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Widgets.h"

namespace frontend {
namespace {

constexpr float kPressedScale = 0.94f;
constexpr float kPressedShade = 0.82f;
constexpr float kDisabledShade = 0.7f;
const SDL_Color kBars{16, 22, 32, 255};

}  // namespace

SDL_Color ToSdl(float r, float g, float b, float a) {
    auto q = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {q(r), q(g), q(b), q(a)};
}

Renderer::Renderer(SDL_Renderer* renderer, const SpriteArt& art)
    : renderer_(renderer), atlas_(renderer, art), text_(renderer) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

void Renderer::Draw(const engine::Scene& scene) {
    const Uint64 t0 = SDL_GetPerformanceCounter();
    stats_ = {};
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(renderer_);
    DrawBackdrop();
    DrawWorld(scene);
    DrawInterface(scene);
    Flush();
    text_.EndFrame();
    stats_.drawMs = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
}

void Renderer::DrawBackdrop() {
    Flush();
    const engine::Vec2 a = Out({0, 0}), b = Out({engine::kCanvasWidth, engine::kCanvasHeight});
    const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
    SDL_RenderCopyF(renderer_, atlas_.backdrop(), nullptr, &dst);
}

void Renderer::DrawWorld(const engine::Scene& scene) {
    world_.clear();
    activeAtDepth_.clear();
    scene.ForEach([this](engine::GameObject& obj, int depth) {
        const auto d = static_cast<size_t>(depth);
        activeAtDepth_.resize(d + 1);
        const bool active = obj.activeSelf() && !obj.IsDestroyed() && (d == 0 || activeAtDepth_[d - 1]);
        activeAtDepth_[d] = active;
        if (!active) return;
        for (const auto& c : obj.components())
            if (const auto* s = dynamic_cast<const engine::SpriteRenderer*>(c.get()))
                if (s->enabled && s->color.a > 0) world_.push_back({s->sortingOrder, s, &obj});
    });
    std::stable_sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });

    for (const WorldItem& item : world_) {
        const engine::Transform& t = item.object->transform();
        const engine::Vec3 scale = t.lossyScale();
        const float hx = item.sprite->width * scale.x * 0.5f * kPixelsPerUnit;
        const float hy = item.sprite->height * scale.y * 0.5f * kPixelsPerUnit;
        const engine::Vec2 c = WorldToCanvas(t.position());
        const float reach = std::abs(hx) + std::abs(hy);
        if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > engine::kCanvasWidth ||
            c.y - reach > engine::kCanvasHeight)
            continue;
        const float rad = t.rotationZ() * 3.14159265f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        // World offsets (y up) rotated counterclockwise, then flipped into canvas y.
        auto corner = [&](float dx, float dy) {
            return engine::Vec2{c.x + dx * cs - dy * sn, c.y - (dx * sn + dy * cs)};
        };
        const Quad q{{corner(-hx, hy), corner(hx, hy), corner(hx, -hy), corner(-hx, -hy)}};
        const auto& col = item.sprite->color;
        const SpriteAtlas::Region& r = atlas_.Get(item.sprite->sprite);
        PushQuad(r, q, r.u0, r.v0, r.u1, r.v1, ToSdl(col.r, col.g, col.b, col.a));
        ++stats_.sprites;
    }
}

engine::Rect Renderer::Pressed(engine::Rect r) const {
    for (const Press& p : presses_) {
        r.x = p.center.x + (r.x - p.center.x) * kPressedScale;
        r.y = p.center.y + (r.y - p.center.y) * kPressedScale;
        r.w *= kPressedScale, r.h *= kPressedScale;
    }
    return r;
}

void Renderer::DrawInterface(const engine::Scene& scene) {
    presses_.clear();
    engine::ForEachWidget(scene, [this](const engine::WidgetVisit& v) {
        while (!presses_.empty() && v.depth <= presses_.back().depth) presses_.pop_back();
        if (v.alpha <= 0) return;
        const engine::GameObject& obj = *v.object;
        const auto* sel = obj.GetComponent<engine::Selectable>();
        float selfShade = 1;
        if (sel) {
            if (sel->pressed && sel->IsUsable()) presses_.push_back({v.depth, v.rect.center()});
            if (!sel->interactable || !v.interactable) selfShade = kDisabledShade;
        }
        const float shade = (presses_.empty() ? 1.0f : kPressedShade) * selfShade;
        const engine::Rect rect = Pressed(v.rect);
        if (const auto* img = obj.GetComponent<engine::Image>()) {
            const float a = img->color.a * v.alpha;
            if (a > 0 && img->fillAmount > 0 && rect.w > 0 && rect.h > 0) {
                const SpriteAtlas::Region& r = atlas_.Get(img->sprite);
                PushRect(r, rect, ToSdl(img->color.r * shade, img->color.g * shade, img->color.b * shade, a),
                         std::min(img->fillAmount, 1.0f));
                ++stats_.widgets;
            }
        }
        if (const auto* txt = obj.GetComponent<engine::Text>()) {
            if (!txt->text.empty() && txt->color.a * v.alpha > 0) {
                DrawText(*txt, rect, v.alpha, presses_.empty() ? 1.0f : kPressedShade);
                ++stats_.widgets;
            }
        }
    });
}

void Renderer::DrawSprite(const std::string& sprite, const engine::Rect& rect, SDL_Color tint) {
    PushRect(atlas_.Get(sprite), rect, tint, 1);
}

void Renderer::PushRect(const SpriteAtlas::Region& r, const engine::Rect& rect, SDL_Color c, float fill) {
    if (r.border > 0) {
        engine::Rect filled = rect;
        filled.w *= fill;
        PushNineSlice(r, filled, c);
        return;
    }
    const float w = rect.w * fill;
    const Quad q{{{rect.x, rect.y}, {rect.x + w, rect.y}, {rect.x + w, rect.y + rect.h}, {rect.x, rect.y + rect.h}}};
    PushQuad(r, q, r.u0, r.v0, r.u0 + (r.u1 - r.u0) * fill, r.v1, c);
}

void Renderer::PushNineSlice(const SpriteAtlas::Region& r, const engine::Rect& rect, SDL_Color c) {
    const float b = std::min({static_cast<float>(r.border), rect.w * 0.5f, rect.h * 0.5f});
    const float xs[4] = {rect.x, rect.x + b, rect.x + rect.w - b, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + b, rect.y + rect.h - b, rect.y + rect.h};
    const float us[4] = {r.u0, r.u0 + r.borderU, r.u1 - r.borderU, r.u1};
    const float vs[4] = {r.v0, r.v0 + r.borderV, r.v1 - r.borderV, r.v1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const Quad q{{{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}}};
            PushQuad(r, q, us[i], vs[j], us[i + 1], vs[j + 1], c);
        }
}

void Renderer::PushQuad(const SpriteAtlas::Region& r, const Quad& q, float u0, float v0, float u1, float v1,
                        SDL_Color c) {
    if (r.texture != batchTexture_) {
        Flush();
        batchTexture_ = r.texture;
    }
    const int base = static_cast<int>(vertices_.size());
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 p = Out(q.p[i]);
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {us[i], vs[i]}});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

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

void Renderer::DrawText(const engine::Text& t, engine::Rect rect, float alpha, float shade) {
    const TextCache::Line* line = text_.Get(t.text, t.fontSize, t.color);
    if (!line || rect.w <= 0 || rect.h <= 0) return;
    // Shrink to fit the box, never grow.
    const float shadowDy = std::max(2.0f, t.fontSize * 0.05f);
    const float scale = std::min({1.0f, rect.w / line->w, (rect.h - shadowDy) / line->h});
    if (scale <= 0) return;
    const float w = line->w * scale, h = line->h * scale;
    using A = engine::TextAlign;
    float x = rect.x + (rect.w - w) * 0.5f, y = rect.y + (rect.h - h - shadowDy) * 0.5f;
    switch (t.alignment) {
        case A::TopLeft: case A::Left: case A::BottomLeft: x = rect.x; break;
        case A::TopRight: case A::Right: case A::BottomRight: x = rect.x + rect.w - w; break;
        default: break;
    }
    switch (t.alignment) {
        case A::TopLeft: case A::Top: case A::TopRight: y = rect.y; break;
        case A::BottomLeft: case A::Bottom: case A::BottomRight: y = rect.y + rect.h - h - shadowDy; break;
        default: break;
    }
    SpriteAtlas::Region r;
    r.texture = line->texture;
    const float a = t.color.a * alpha;
    auto quad = [&](float dx, float dy, SDL_Color c) {
        const Quad q{{{x + dx, y + dy}, {x + dx + w, y + dy}, {x + dx + w, y + dy + h}, {x + dx, y + dy + h}}};
        PushQuad(r, q, 0, 0, 1, 1, c);
    };
    quad(0, shadowDy * scale, ToSdl(0, 0, 0, a * 0.35f));
    quad(0, 0, ToSdl(shade, shade, shade, a));
    Flush();
}

}  // namespace frontend
