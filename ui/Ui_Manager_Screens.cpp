// The screen manager: the screen table, start-up, the loading screen, screens fading in and
// closing at once, the back key, and the standing bonuses.
#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Routines.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Ads_Manager.h"
#include "services/Audio_Manager.h"
#include "ui/UiEvents.h"
#include "features/TutorialManager.h"
#include "ui/Ui_Manager.h"

namespace {
constexpr float kFadeSeconds = 0.25f;
constexpr int64_t kMicrosPerDay = int64_t{24} * 3600 * 1000000;

using State = WhichGuiIsOpen;
using Back = Ui_Manager::BackKey;

// A row's holder: a member of the manager, seen as its common core.
template <auto Member>
Screen_Gui& Holder(Ui_Manager& ui) {
    return ui.*Member;
}

// Every screen state, in the order of WhichGuiIsOpen. Opening a screen hides its glow; the back
// key closes only what says Closes.
constexpr Ui_Manager::Screen kScreens[] = {
    {.state = State::Between, .name = "Between", .back = Back::Ignored},
    {.state = State::Main_Gui, .name = "Main_Gui"},
    {.state = State::Game_Gui, .name = "Game_Gui"},  // never entered
    {.state = State::Shop_Gui, .name = "Shop_Gui", .holder = Holder<&Ui_Manager::shop_Gui>,
     .opener = &Main_Gui::shop_Btn, .goldCounter = true, .coversButtons = true, .behindLoading = true,
     .open = &Ui_Manager::OpenShop, .close = &Ui_Manager::CloseShop, .back = Back::Closes},
    {.state = State::TimeWarp_Gui, .name = "TimeWarp_Gui", .holder = Holder<&Ui_Manager::timeWarp_Gui>,
     .opener = &Main_Gui::timeWarp_Btn, .glow = &Main_Gui::timeWrap_Glow, .goldCounter = true,
     .behindLoading = true, .open = &Ui_Manager::OpenTimeWarp, .close = &Ui_Manager::CloseTimeWarp,
     .back = Back::Closes},
    {.state = State::Boost_Gui, .name = "Boost_Gui", .holder = Holder<&Ui_Manager::boost_Gui>,
     .opener = &Main_Gui::boost_Btn, .glow = &Main_Gui::boost_Glow, .goldCounter = true,
     .behindLoading = true, .open = &Ui_Manager::OpenBoost, .close = &Ui_Manager::CloseBoost,
     .back = Back::Closes},
    {.state = State::Quests_Gui, .name = "Quests_Gui", .holder = Holder<&Ui_Manager::quests_Gui>,
     .opener = &Main_Gui::quests_Btn, .glow = &Main_Gui::quests_Glow, .goldCounter = true,
     .behindLoading = true, .open = &Ui_Manager::OpenQuests, .close = &Ui_Manager::CloseQuests,
     .back = Back::Closes},
    // Opened by the game when the player comes back, never by a button; every way out pays.
    {.state = State::OfflineEarnings_Gui, .name = "OfflineEarnings_Gui",
     .holder = Holder<&Ui_Manager::offlineEarnings_Gui>, .goldCounter = true, .behindLoading = true,
     .close = &Ui_Manager::CloseOfflineEarnings, .back = Back::Closes},
    {.state = State::Spin_Gui, .name = "Spin_Gui", .holder = Holder<&Ui_Manager::spin_Gui>,
     .opener = &Main_Gui::spin_Btn, .glow = &Main_Gui::spin_Glow, .goldCounter = true,
     .open = &Ui_Manager::OpenSpin, .close = &Ui_Manager::CloseSpin, .back = Back::Closes},
    // Offered by the wandering gift, never by a button.
    {.state = State::ExtraGift, .name = "ExtraGift", .holder = Holder<&Ui_Manager::extraGift_Gui>,
     .goldCounter = true, .close = &Ui_Manager::CloseExtraGift, .back = Back::Closes},
    {.state = State::Career_Gui, .name = "Career_Gui", .holder = Holder<&Ui_Manager::career_Gui>,
     .opener = &Main_Gui::career_Btn, .behindLoading = true, .open = &Ui_Manager::OpenCareer,
     .close = &Ui_Manager::CloseCareer, .back = Back::Closes},
    {.state = State::Leaderboard_Gui, .name = "Leaderboard_Gui",
     .holder = Holder<&Ui_Manager::leaderboard_Gui>, .opener = &Main_Gui::leaderBoard_Btn,
     .glow = &Main_Gui::leaderboard_Glow, .behindLoading = true, .open = &Ui_Manager::OpenLeaderboard,
     .close = &Ui_Manager::CloseLeaderboard, .back = Back::Closes},
    // The dialogs that take a state open and close themselves; the back key closes some of them.
    {.state = State::ChangeName_Gui, .name = "ChangeName_Gui", .close = &Ui_Manager::CloseChaneNamePanel,
     .back = Back::Closes},
    {.state = State::MachineUpgrade_Gui, .name = "MachineUpgrade_Gui",
     .close = &Ui_Manager::CloseMachineUpgrade, .back = Back::Closes},
    {.state = State::LevelUp_Gui, .name = "LevelUp_Gui", .close = &Ui_Manager::CloseLevelUp},
    // Never entered: the reward dialog is known by its panel, which the back key looks at first.
    {.state = State::Reward_Gui, .name = "Reward_Gui"},
};

constexpr bool EveryStateInOrder() {
    if (std::size(kScreens) != static_cast<size_t>(kLastScreenState) + 1) return false;
    for (size_t i = 0; i < std::size(kScreens); ++i)
        if (static_cast<size_t>(kScreens[i].state) != i) return false;
    return true;
}
static_assert(EveryStateInOrder(), "the screen table has one row per state, in the order of WhichGuiIsOpen");

// "Shop_Gui" -> "Shop", "ExtraGift" -> "ExtraGift".
std::string Stem(const Ui_Manager::Screen& s) {
    std::string_view name = s.name;
    if (name.ends_with("_Gui")) name.remove_suffix(4);
    return std::string(name);
}
}  // namespace

std::span<const Ui_Manager::Screen> Ui_Manager::Screens() { return kScreens; }

const Ui_Manager::Screen& Ui_Manager::ScreenOf(WhichGuiIsOpen state) {
    return kScreens[static_cast<size_t>(state)];
}

const char* ToString(WhichGuiIsOpen value) { return Ui_Manager::ScreenOf(value).name; }

std::string Ui_Manager::HolderName(const Screen& screen) { return Stem(screen) + "_Gui"; }

void Ui_Manager::ScaleUpAnimation(engine::Transform& target, float duration) {
    auto& tweens = gameObject()->scene()->tweens();
    tweens.KillTarget(&target);
    target.SetLocalScale({0.8f, 0.8f, 0.8f});
    tweens.Scale(target, {1, 1, 1}, duration).SetEase(engine::Ease::OutBack);
}

void Ui_Manager::Update() {
    if (gameObject()->scene()->input().GetKeyDown(engine::Key::Escape)) Android_BackButton();
    // Written only when the problem changes, so a step costs one comparison.
    if (Stores::SaveProblemVersion() != saveProblemShown_) RefreshSaveProblem();
    // The speed boost's countdown, only while it runs.
    if (boost_Gui.enabled) boost_Gui.Step(gameObject()->scene()->time().deltaTime());
    // The rate dialog that waited for the dialogs to close, with its flag in one commit.
    if (rateWaiting_ && !DialogOpen()) {
        Stores::Action action;
        ShowRate();
        Stores::Flush();
    }
}

std::function<void()> Ui_Manager::WithClick(std::function<void()> action) {
    return [this, action = std::move(action)] {
        action();
        if (audio_Manager) audio_Manager->MenuClick();
    };
}

std::function<void()> Ui_Manager::WithBack(std::function<void()> action) {
    return [this, action = std::move(action)] {
        action();
        if (audio_Manager) audio_Manager->MenuBack();
    };
}

void Ui_Manager::CanvasInitialize() {
    SetNameText(PlayerPrefs_Settings::LoadPlayerName());
    auto click = [this](std::function<void()> action) { return WithClick(std::move(action)); };
    auto back = [this](std::function<void()> action) { return WithBack(std::move(action)); };

    // The video card's close: at once, without a sound (the sound is off while it shows).
    adVideo_Gui.close_Btn->AddListener([this] { if (ads_Manager) ads_Manager->CloseVideo(); });

    // Every screen of the table: the game-screen button that opens it, and the background and
    // back buttons that close it.
    for (const Screen& s : Screens()) {
        const WhichGuiIsOpen state = s.state;
        if (s.opener) (main_Gui.*s.opener)->AddListener(click([this, state] { OpenScreen(state); }));
        if (Screen_Gui* screen = ScreenFor(state)) {
            screen->background_Btn->AddListener(back([this, state] { CloseScreen(state); }));
            screen->back_Btn->AddListener(back([this, state] { CloseScreen(state); }));
        }
    }
    BindGridButtons();  // the quick buy
    BindOfflineControls();  // the time warps and the offline-earnings offers, with their prices

    // The shop builds its rows and binds its own controls.
    SetUpMachinesShop();
    InitShopPanels();
    shop_Gui.CloseDefault_Items();
    shop_Gui.InitBoostsValuesComponents(*this);
    BindBoostControls();  // with the dialog's fixed texts and its cap
    BindExtraGiftControls();  // with its price
    quests_Gui.InitQuestsValuesComponents(*this);
    BindSpinControls();  // with the wheel's sectors, its price and its counter
    BindCareerControls();  // its tabs and the switches with their saved states
    // The leaderboard's rows, filled once now (and at every opening), with the rank on its button.
    InitializeLeaderboard();
    SetUpLeaderboard();
    SetLeaderBoardPlayer();
    leaderboard_Gui.CloseDefault_Items();

    // The dialogs.
    machineUpgrade_Gui.background_Btn->AddListener(back([this] { CloseMachineUpgrade(); }));
    machineUpgrade_Gui.topEarningPos = machineUpgrade_Gui.earningsRect->anchoredPosition;
    machineUpgrade_Gui.middleEarningPos = machineUpgrade_Gui.middleEarningsRect->anchoredPosition;
    levelUp_Gui.background_Btn->AddListener(back([this] { CloseLevelUp(); }));
    rate_Gui.rate_Btn->AddListener(click([this] { Rate(); }));  // the dialog stays
    rate_Gui.close_Btn->AddListener(back([this] { CloseRate(); }));
    reward_Gui.background_Btn->AddListener(back([this] { CloseRewardGui(); }));
}

void Ui_Manager::Loading() { gameObject()->scene()->routines().Start(this, "Loading_CR", Loading_CR()); }

engine::Routine Ui_Manager::Loading_CR() {
    // The screens of the table that wait behind the loading screen, in the table's order.
    std::vector<Screen_Gui*> behind;
    for (const Screen& s : Screens())
        if (s.behindLoading) behind.push_back(ScreenFor(s.state));
    // They are there, transparent, for the length of the delay.
    for (Screen_Gui* s : behind) s->Show(true);
    animation_Gui.thisPanel->SetActive(true);
    loading_Gui.thisPanel->SetActive(true);
    std::vector<engine::CanvasGroup*> groups;
    for (Screen_Gui* s : behind) groups.push_back(s->thisCanvasGroup);
    groups.push_back(animation_Gui.thisCanvasGroup);
    groups.push_back(loading_Gui.thisCanvasGroup);
    for (auto* g : groups)
        if (g) g->alpha = 0;
    main_Gui.DisableGlows();

    co_await engine::WaitForSeconds{loading_Gui.Loading_Delay};

    for (auto* g : groups)
        if (g) g->alpha = 1;
    for (Screen_Gui* s : behind) s->Show(false);
    animation_Gui.thisPanel->SetActive(false);
    loading_Gui.thisPanel->SetActive(false);
    // Play begins: the time away is offered now.
    OpenOfflineEarnings();
}

Screen_Gui* Ui_Manager::ScreenFor(WhichGuiIsOpen state) {
    const Screen& s = ScreenOf(state);
    return s.holder ? &s.holder(*this) : nullptr;
}

void Ui_Manager::OpenScreen(WhichGuiIsOpen state) {
    const Screen& s = ScreenOf(state);
    if (s.open)
        (this->*s.open)();
    else
        FadeInScreen(state);
}

void Ui_Manager::CloseScreen(WhichGuiIsOpen state) {
    const Screen& s = ScreenOf(state);
    if (s.close)
        (this->*s.close)();
    else
        CloseScreenAtOnce(state);
}

void Ui_Manager::FadeInScreen(WhichGuiIsOpen state) {
    const Screen& s = ScreenOf(state);
    if (!s.holder) return;
    if (s.glow)
        if (engine::GameObject* glow = main_Gui.*s.glow) glow->SetActive(false);
    gameObject()->scene()->routines().Start(this, "Open" + Stem(s) + "_CR", OpenScreen_CR(state));
}

engine::Routine Ui_Manager::OpenScreen_CR(WhichGuiIsOpen state) {
    const Screen& s = ScreenOf(state);
    Screen_Gui& screen = s.holder(*this);
    whichGuiIsOpen = WhichGuiIsOpen::Between;
    screen.Show(true);
    animation_Gui.thisPanel->SetActive(true);
    animation_Gui.thisCanvasGroup->alpha = 0;
    float t = 0;
    if (screen.innerPanel) ScaleUpAnimation(*screen.innerPanel, kFadeSeconds);
    const engine::Scene& scene = *gameObject()->scene();
    while (t < 1) {
        t += scene.time().deltaTime() / kFadeSeconds;
        const float in = std::clamp(t, 0.0f, 1.0f);
        game_Gui.thisCanvasGroup->alpha = 1 - in;
        if (s.coversButtons) main_Gui.thisCanvasGroup->alpha = 1 - in;
        screen.thisCanvasGroup->alpha = in;
        if (s.goldCounter) consumables_Gui.goldGroup->alpha = in;
        co_await engine::NextFrame{};
    }
    animation_Gui.thisPanel->SetActive(false);
    SetWhichGuiIsOpen(state);
    gameObject()->scene()->events().Publish(ScreenOpened{state});
}

void Ui_Manager::CloseScreenAtOnce(WhichGuiIsOpen state) {
    const Screen& s = ScreenOf(state);
    if (!s.holder) return;
    Screen_Gui& screen = s.holder(*this);
    game_Gui.thisCanvasGroup->alpha = 1;
    screen.thisCanvasGroup->alpha = 0;
    if (s.goldCounter) consumables_Gui.goldGroup->alpha = 0;
    screen.Show(false);
    whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
    if (s.coversButtons) {
        main_Gui.thisCanvasGroup->alpha = 1;
        main_Gui.thisPanel->SetActive(true);
        game_Gui.thisPanel->SetActive(true);
    }
}

void Ui_Manager::Android_BackButton() {
    // A video showing covers everything: the back key closes it, as its close control does.
    if (adVideo_Gui.thisPanel->activeSelf()) {
        if (ads_Manager) ads_Manager->CloseVideo();
        return;
    }
    // The trash's question keeps the machine, as its keep button does.
    if (trashConfirm_Gui.thisPanel->activeSelf()) {
        KeepMachine();
        if (audio_Manager) audio_Manager->MenuBack();
        return;
    }
    // The reward dialog lies above any screen and goes first, silently.
    if (reward_Gui.thisPanel->activeSelf()) {
        CloseRewardGui();
        return;
    }
    const Screen& s = ScreenOf(whichGuiIsOpen);
    if (s.back == BackKey::Ignored) return;
    if (s.back == BackKey::Closes) CloseScreen(s.state);
    if (audio_Manager) audio_Manager->MenuBack();
}

void Ui_Manager::ApplyStandingBonuses() {
    if ((tutorialManager && tutorialManager->isTutorial) || standingBonusesApplied || !game_Manager) return;
    standingBonusesApplied = true;
    // The day's presents, gems and the days counted: one commit.
    Stores::Action action;
    game_Manager->SetOfflineEarningsBoost(standingBonuses.offlineEarningsBoost);
    game_Manager->SetSpeedBoost(standingBonuses.speedBoost);

    const engine::Instant now = Stores::Clock().Now();
    if (!PlayerPrefs_Saves::HasDailyBonusStartDate()) {
        PlayerPrefs_Saves::SaveDailyBonusStartDate(now);
        PlayerPrefs_Saves::SaveDailyBonusCollectedDays(0);
    }
    const engine::Instant start = PlayerPrefs_Saves::LoadDailyBonusStartDate().value_or(now);
    // Whole 24-hour periods; a clock set back before the start gives none.
    const int64_t elapsed = now - start;
    const int64_t periods = elapsed < 0 ? -1 : elapsed / kMicrosPerDay;
    const int64_t days = periods + 1 - PlayerPrefs_Saves::LoadDailyBonusCollectedDays();
    if (days <= 0) return;
    const int granted = static_cast<int>(std::min<int64_t>(days, standingBonuses.maxDaysAtOnce));
    if (gridController) gridController->GivePresentGoldenGift(granted * standingBonuses.presentsPerDay);
    game_Manager->AddGems(granted * standingBonuses.gemsPerDay);
    PlayerPrefs_Saves::SaveDailyBonusCollectedDays(PlayerPrefs_Saves::LoadDailyBonusCollectedDays() + granted);
    Stores::Flush();
}
