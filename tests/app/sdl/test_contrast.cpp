// Every text of the game screen, of every screen and dialog the player can open, stands out from
// what is behind it, in the window's default 540 x 960 and at the canvas's full 1080 x 1920; and
// the machine a reveal shows is drawn on its dialog, above the dim.
//
// The rule (WCAG's contrast ratio for normal text): (L1 + 0.05) / (L2 + 0.05) >= 4.5, with L1 and
// L2 the relative luminances of the text's colour and of its background, the lighter one first.
// The background is what the frame shows under the text's glyphs when it is drawn with no text at
// all: the median of those pixels. The glyphs are the pixels of the text's box that the text
// changed and that show the text's own colour. An outline or a shadow does not count: a label on
// a busy picture reaches the ratio with a plate of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "SaveEditing.h"
#include "app/GameScene.h"
#include "app/sdl/Letterbox.h"
#include "app/sdl/Renderer.h"
#include "economy/Game_Manager.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "grid/MergeAnimation.h"
#include "ui/Ui_Manager.h"

namespace {

constexpr double kMinimumRatio = 4.5;

double Channel(int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(int r, int g, int b) { return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b); }
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A software surface of the window's size, the canvas letterboxed into it as the window does.
class Frame {
public:
    Frame(int w, int h) : w_(w), h_(h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<frontend::Renderer>(sdl_, frontend_test::Art());
        renderer_->SetStillFrames(true);
        renderer_->SetLetterbox(frontend::FitCanvas(static_cast<float>(w), static_cast<float>(h)));
    }
    ~Frame() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    // The frame's pixels, packed 0xRRGGBB.
    std::vector<uint32_t> Draw(const engine::Scene& scene, const engine::Camera& camera) {
        renderer_->SetCamera(camera);
        renderer_->Draw(scene);
        SDL_RenderFlush(sdl_);
        std::vector<uint32_t> px(static_cast<size_t>(w_ * h_));
        for (int y = 0; y < h_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                                y * surface_->pitch);
            for (int x = 0; x < w_; ++x) px[static_cast<size_t>(y * w_ + x)] = row[x] & 0xFFFFFF;
        }
        return px;
    }
    int w() const { return w_; }
    int h() const { return h_; }
    float scale() const { return static_cast<float>(w_) / engine::kCanvasWidth; }

private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<frontend::Renderer> renderer_;
};

int R(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(uint32_t p) { return static_cast<int>(p & 0xFF); }
int Distance(uint32_t a, uint32_t b) {
    return std::max({std::abs(R(a) - R(b)), std::abs(G(a) - G(b)), std::abs(B(a) - B(b))});
}

// Whether the box lies within every scroll viewport (mask) above the object.
bool InsideItsMasks(const engine::GameObject& obj, const engine::Rect& box) {
    for (const engine::GameObject* o = obj.parent(); o; o = o->parent()) {
        if (!o->GetComponent<engine::RectMask2D>()) continue;
        const engine::Rect m = engine::CanvasRect(*o);
        if (box.x < m.x - 0.5f || box.y < m.y - 0.5f || box.x + box.w > m.x + m.w + 0.5f ||
            box.y + box.h > m.y + m.h + 0.5f)
            return false;
    }
    return true;
}

// Where a box of the object's shows on screen: turned, as the renderer turns it, by every turned
// object from it up to its root about that object's pivot; the upright box around the result.
engine::Rect AsDrawn(const engine::GameObject& obj, const engine::Rect& box) {
    engine::Vec2 corners[4] = {
        {box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}};
    for (const engine::GameObject* o = &obj; o; o = o->parent()) {
        const float degrees = o->transform().localRotationZ();
        if (degrees == 0) continue;
        const engine::Rect r = engine::CanvasRect(*o);
        engine::Vec2 pivot = r.center();
        if (const auto* rt = o->GetComponent<engine::RectTransform>())
            pivot = {r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h};
        const float rad = degrees * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        for (engine::Vec2& p : corners) {
            const float dx = p.x - pivot.x, dy = p.y - pivot.y;
            p = {pivot.x + cs * dx + sn * dy, pivot.y - sn * dx + cs * dy};
        }
    }
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const engine::Vec2& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Size {
    int w, h;
};

class Contrast : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        NewGame();
    }
    // A game of its own, by default just past the loading screen: what one case opens leaves
    // nothing behind for the next.
    void NewGame(double seconds = 2) {
        game_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        dir_ = save_editing::ScratchDir("contrast");
        save_editing::SettleDailyBonus(dir_.string(), clock_);
        GameConfig config;
        config.dataDir = dir_.string();
        config.assetsDir = RIGMERGE_SOURCE_DIR "/assets";
        config.seed = 7;
        game_ = std::make_unique<GameScene>(config, clock_);
        game_->Start();
        Seconds(seconds);
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            game_->Step();
            clock_.Advance(1.0 / 60.0);
        }
    }
    engine::GameObject* W(const std::string& name) {
        engine::GameObject* o = game_->widgets().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }

    // Every shown, opaque text under root, checked against the frame drawn without any text.
    void CheckTextsUnder(const std::vector<std::string>& roots) {
        Frame frame(GetParam().w, GetParam().h);
        engine::Scene& scene = game_->scene();
        const std::vector<uint32_t> with = frame.Draw(scene, game_->camera());
        std::vector<std::pair<engine::Text*, float>> hidden;
        scene.ForEach([&](engine::GameObject& obj, int) {
            if (auto* t = obj.GetComponent<engine::Text>()) {
                hidden.push_back({t, t->color.a});
                t->color.a = 0;
            }
        });
        const std::vector<uint32_t> without = frame.Draw(scene, game_->camera());
        for (auto& [t, a] : hidden) t->color.a = a;

        int checked = 0;
        for (const std::string& rootName : roots) {
            engine::GameObject* root = W(rootName);
            if (!root) continue;
            std::vector<engine::Text*> texts;
            std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& o) {
                if (!o.activeSelf()) return;
                if (auto* t = o.GetComponent<engine::Text>()) texts.push_back(t);
                for (int i = 0; i < o.transform().childCount(); ++i)
                    collect(*o.transform().GetChild(i)->gameObject());
            };
            collect(*root);
            for (engine::Text* t : texts) {
                if (t->text.empty() || t->color.a < 1 || engine::EffectiveAlpha(*t->gameObject()) < 1) continue;
                if (!t->gameObject()->activeInHierarchy()) continue;
                const int rr = static_cast<int>(std::lround(t->color.r * 255)),
                          gg = static_cast<int>(std::lround(t->color.g * 255)),
                          bb = static_cast<int>(std::lround(t->color.b * 255));
                const uint32_t colour = static_cast<uint32_t>(rr << 16 | gg << 8 | bb);
                const engine::Rect laidOut = engine::CanvasRect(*t->gameObject());
                // A list's rows scrolled out of its viewport, whole or in part, are left for the
                // rows the player sees: they look the same.
                if (!InsideItsMasks(*t->gameObject(), laidOut)) continue;
                const engine::Rect box = AsDrawn(*t->gameObject(), laidOut);
                const float s = frame.scale();
                const int x0 = std::max(0, static_cast<int>(box.x * s)), y0 = std::max(0, static_cast<int>(box.y * s));
                const int x1 = std::min(frame.w(), static_cast<int>(std::ceil((box.x + box.w) * s)));
                const int y1 = std::min(frame.h(), static_cast<int>(std::ceil((box.y + box.h) * s)));
                std::vector<double> behind;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const size_t i = static_cast<size_t>(y * frame.w() + x);
                        if (Distance(with[i], colour) <= 40 && Distance(with[i], without[i]) > 40)
                            behind.push_back(Luminance(R(without[i]), G(without[i]), B(without[i])));
                    }
                const std::string what = t->gameObject()->name + " \"" + t->text + "\"";
                if (behind.size() < 8) {
                    ADD_FAILURE() << what << ": its glyphs cannot be told from what is behind them";
                    continue;
                }
                std::nth_element(behind.begin(), behind.begin() + static_cast<long>(behind.size() / 2), behind.end());
                const double ratio = Ratio(Luminance(rr, gg, bb), behind[behind.size() / 2]);
                EXPECT_GE(ratio, kMinimumRatio) << what << " reaches " << ratio << ":1";
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }

    std::filesystem::path dir_;
    engine::ManualClock clock_{engine::FromUtc({2026, 3, 1, 12, 0, 0, 0})};
    std::unique_ptr<GameScene> game_;
};

INSTANTIATE_TEST_SUITE_P(WindowAndCanvas, Contrast, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& size) {
                             return std::to_string(size.param.w) + "x" + std::to_string(size.param.h);
                         });

}  // namespace

TEST_P(Contrast, TheGameScreenWithEveryFeatureAndEveryPill) {
    MergeAnimation& reveal = *game_->scene().FindWithTag("MergeAnimation")->GetComponent<MergeAnimation>();
    for (int n = 3; n <= 8; ++n) reveal.UnlockData(n, false);
    game_->ui().SetEarningsPanel(125);
    game_->ui().SetGoldenPresentsPanel(3);
    game_->ui().SetDiscountPanel(-0.25f);
    Seconds(3);  // the glows gone
    CheckTextsUnder({"Game_Gui.thisPanel", "Main_Gui.thisPanel", "Consumables_Gui.thisPanel"});
}

TEST_P(Contrast, TheLoadingScreen) {
    NewGame(0.5);
    ASSERT_TRUE(W("Loading_Gui.thisPanel")->activeInHierarchy());
    CheckTextsUnder({"Loading_Gui.thisPanel"});
}

TEST_P(Contrast, TheNewMachineDialogWithItsUnlock) {
    game_->ui().OpenMachineUpgrade();
    game_->ui().MachineUpgradeIsOpen(4, true);
    Seconds(2);
    CheckTextsUnder({"MachineUpgrade_Gui.thisPanel"});
}

TEST_P(Contrast, TheLevelUpRateAndRewardDialogs) {
    game_->ui().OpenLevelUp(5);
    Seconds(2);
    CheckTextsUnder({"LevelUp_Gui.thisPanel"});
    game_->ui().CloseLevelUp();
    game_->ui().OpenRewardGui(RewardGuiType::Gems, "+20");
    Seconds(0.5);
    CheckTextsUnder({"Reward_Gui.thisPanel"});
    game_->ui().CloseRewardGui();
    game_->ui().OpenRate(game_->ui().game_Gui.rateHighestMachine);
    Seconds(0.5);
    CheckTextsUnder({"Rate_Gui.thisPanel"});
}

TEST_P(Contrast, TheRevealedMachineIsDrawnOnItsDialogAboveTheDim) {
    MergeAnimation& reveal = *game_->scene().FindWithTag("MergeAnimation")->GetComponent<MergeAnimation>();
    const auto& rows = game_->game().MachinesValues;
    reveal.Animation1(rows[2].Machine_On_Sprite, rows[3].Machine_On_Sprite, {0, 0, 0}, 10, 3);
    Seconds(3);  // the new machine has grown in and the dialog shows it
    ASSERT_TRUE(reveal.drill3->gameObject()->activeInHierarchy());
    Frame frame(GetParam().w, GetParam().h);
    const std::vector<uint32_t> shown = frame.Draw(game_->scene(), game_->camera());
    reveal.drill3->gameObject()->SetActive(false);
    const std::vector<uint32_t> hidden = frame.Draw(game_->scene(), game_->camera());
    reveal.drill3->gameObject()->SetActive(true);
    // Within the stage, the machine covers a good part of it, in its own colours: not dimmed
    // (darker than the card) and not hidden under the card.
    const engine::Rect stage = engine::CanvasRect(*W("MachineUpgrade_Gui.stage"));
    const float sc = frame.scale();
    long inStage = 0, changed = 0, bright = 0;
    for (int y = static_cast<int>(stage.y * sc); y < static_cast<int>((stage.y + stage.h) * sc); ++y)
        for (int x = static_cast<int>(stage.x * sc); x < static_cast<int>((stage.x + stage.w) * sc); ++x) {
            const size_t i = static_cast<size_t>(y * frame.w() + x);
            ++inStage;
            if (Distance(shown[i], hidden[i]) > 24) {
                ++changed;
                if (Luminance(R(shown[i]), G(shown[i]), B(shown[i])) > 0.2) ++bright;
            }
        }
    EXPECT_GT(changed, inStage / 10);
    EXPECT_GT(bright, changed / 10);
}

// Every other screen and dialog, opened as the player finds it: its texts, and the gold counter's
// over the shop (the dialogs dim the counter with the rest of the game screen).
TEST_P(Contrast, EveryScreenAndDialogThePlayerCanOpen) {
    using State = WhichGuiIsOpen;
    const struct {
        const char* what;
        std::function<void(Ui_Manager&)> open;
        std::vector<std::string> roots;
        double settle = 1.5;  // seconds until it stands still, faded in
    } cases[] = {
        {"the shop's machines", [](Ui_Manager& ui) { ui.OpenScreen(State::Shop_Gui); ui.OpenMachinesPanel(); },
         {"Shop_Gui.thisCanvas", "Consumables_Gui.thisPanel"}},
        {"the shop's other tab", [](Ui_Manager& ui) { ui.OpenScreen(State::Shop_Gui); ui.OpenOtherPanel(); },
         {"Shop_Gui.thisCanvas", "Consumables_Gui.thisPanel"}},
        {"the career's profile", [](Ui_Manager& ui) { ui.OpenScreen(State::Career_Gui); ui.OpenProfilePanel(); },
         {"Career_Gui.thisPanel"}},
        {"the career's settings", [](Ui_Manager& ui) { ui.OpenScreen(State::Career_Gui); ui.OpenSettingsPanel(); },
         {"Career_Gui.thisPanel"}},
        {"the name panel",
         [](Ui_Manager& ui) { ui.OpenScreen(State::Career_Gui); ui.OpenProfilePanel(); ui.OpenChaneNamePanel(); },
         {"Career_Gui.changeNamePanel"}},
        {"the quests", [](Ui_Manager& ui) { ui.OpenScreen(State::Quests_Gui); },
         {"Quests_Gui.thisPanel"}},
        {"the spin wheel", [](Ui_Manager& ui) { ui.OpenScreen(State::Spin_Gui); },
         {"Spin_Gui.thisPanel"}},
        {"the speed boost", [](Ui_Manager& ui) { ui.OpenScreen(State::Boost_Gui); },
         {"Boost_Gui.thisPanel"}},
        {"the time warps", [](Ui_Manager& ui) { ui.OpenScreen(State::TimeWarp_Gui); },
         {"TimeWarp_Gui.thisPanel"}},
        {"the leaderboard", [](Ui_Manager& ui) { ui.OpenScreen(State::Leaderboard_Gui); },
         {"Leaderboard_Gui.thisCanvas"}},
        {"the offline earnings",
         [](Ui_Manager& ui) {
             ui.offlineEarnings_Gui.earnings_Txt->text = "12.5K";
             ui.FadeInScreen(State::OfflineEarnings_Gui);
         },
         {"OfflineEarnings_Gui.thisPanel"}},
        {"the extra gift's earnings boost", [](Ui_Manager& ui) { ui.OpenExtraGift(ExtraGift::EarningsBoost); },
         {"ExtraGift_Gui.thisPanel"}},
        {"the extra gift's premium box", [](Ui_Manager& ui) { ui.OpenExtraGift(ExtraGift::PremiumBox); },
         {"ExtraGift_Gui.thisPanel"}},
        {"the trash question", [](Ui_Manager& ui) { ui.OnTrashConfirmationAsked({3, 5, 1234}); },
         {"TrashConfirm_Gui.thisPanel"}},
        {"the video card",
         [](Ui_Manager& ui) {
             ui.OnRewardedVideoShowing({true});
             ui.OnRewardedVideoProgress({3, 30});
         },
         {"AdVideo_Gui.thisPanel"}},
        {"the full grid's alert", [](Ui_Manager& ui) { ui.OpenAlert(); }, {"Alert_Gui.root"}, 0.4},  // before it goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        c.open(game_->ui());
        Seconds(c.settle);
        CheckTextsUnder(c.roots);
    }
}
