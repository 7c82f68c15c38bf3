// The screen manager: start-up, the loading screen, screens fading in and closing at once, the
// back key, and the standing bonuses.
#include <algorithm>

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
#include "services/Audio_Manager.h"
#include "ui/Ui_Manager.h"

namespace {
constexpr float kFadeSeconds = 0.25f;
constexpr int64_t kMicrosPerDay = int64_t{24} * 3600 * 1000000;
}  // namespace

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

    // The game screen's buttons.
    main_Gui.career_Btn->AddListener(click([this] { OpenCareer(); }));
    main_Gui.boost_Btn->AddListener(click([this] { OpenFeatureScreen(boost_Gui, WhichGuiIsOpen::Boost_Gui); }));
    BindGridButtons();  // the quick buy
    main_Gui.shop_Btn->AddListener(click([this] { OpenShop(); }));
    main_Gui.timeWarp_Btn->AddListener(
        click([this] { OpenFeatureScreen(timeWarp_Gui, WhichGuiIsOpen::TimeWarp_Gui); }));
    main_Gui.quests_Btn->AddListener(click([this] { OpenFeatureScreen(quests_Gui, WhichGuiIsOpen::Quests_Gui); }));
    main_Gui.spin_Btn->AddListener(click([this] { OpenFeatureScreen(spin_Gui, WhichGuiIsOpen::Spin_Gui); }));
    main_Gui.leaderBoard_Btn->AddListener(
        click([this] { OpenFeatureScreen(leaderboard_Gui, WhichGuiIsOpen::Leaderboard_Gui); }));

    // The shop builds its rows and binds its own controls.
    SetUpMachinesShop();
    InitShopPanels();
    shop_Gui.CloseDefault_Items();

    // Screens of features still to come: only their closing controls.
    for (FeatureScreen_Gui* s : {&timeWarp_Gui, &boost_Gui, &quests_Gui, &offlineEarnings_Gui, &spin_Gui,
                                 &extraGift_Gui, &leaderboard_Gui}) {
        s->background_Btn->AddListener(back([this, s] { CloseFeatureScreen(*s); }));
        s->back_Btn->AddListener(back([this, s] { CloseFeatureScreen(*s); }));
    }
    career_Gui.background_Btn->AddListener(back([this] { CloseCareer(); }));
    career_Gui.back_Btn->AddListener(back([this] { CloseCareer(); }));

    // The dialogs.
    machineUpgrade_Gui.background_Btn->AddListener(back([this] { CloseMachineUpgrade(); }));
    machineUpgrade_Gui.topEarningPos = machineUpgrade_Gui.earningsRect->position();
    machineUpgrade_Gui.middleEarningPos = machineUpgrade_Gui.middleEarningsRect->position();
    levelUp_Gui.background_Btn->AddListener(back([this] { CloseLevelUp(); }));
    rate_Gui.rate_Btn->AddListener(click([this] { CloseRate(); }));
    rate_Gui.close_Btn->AddListener(back([this] { CloseRate(); }));
    reward_Gui.background_Btn->AddListener(back([this] { CloseRewardGui(); }));
}

void Ui_Manager::Loading() { gameObject()->scene()->routines().Start(this, "Loading_CR", Loading_CR()); }

engine::Routine Ui_Manager::Loading_CR() {
    std::vector<FeatureScreen_Gui*> faded = {&timeWarp_Gui, &boost_Gui, &quests_Gui, &offlineEarnings_Gui};
    // Every screen is there, transparent, behind the loading screen for the length of the delay.
    shop_Gui.SetCanvas(true);
    for (auto* s : faded) s->thisPanel->SetActive(true);
    career_Gui.thisPanel->SetActive(true);
    leaderboard_Gui.thisPanel->SetActive(true);
    animation_Gui.thisPanel->SetActive(true);
    loading_Gui.thisPanel->SetActive(true);
    std::vector<engine::CanvasGroup*> groups = {shop_Gui.thisCanvasGroup};
    for (auto* s : faded) groups.push_back(s->thisCanvasGroup);
    groups.push_back(career_Gui.thisCanvasGroup);
    groups.push_back(leaderboard_Gui.thisCanvasGroup);
    groups.push_back(animation_Gui.thisCanvasGroup);
    groups.push_back(loading_Gui.thisCanvasGroup);
    for (auto* g : groups)
        if (g) g->alpha = 0;
    main_Gui.DisableGlows();

    co_await engine::WaitForSeconds{loading_Gui.Loading_Delay};

    for (auto* g : groups)
        if (g) g->alpha = 1;
    shop_Gui.SetCanvas(false);
    for (auto* s : faded) s->thisPanel->SetActive(false);
    career_Gui.thisPanel->SetActive(false);
    leaderboard_Gui.thisPanel->SetActive(false);
    animation_Gui.thisPanel->SetActive(false);
    loading_Gui.thisPanel->SetActive(false);
    // The offline-earnings dialog opens here once the time away is shown to the player.
}

void Ui_Manager::OpenScreen(const FadedScreen& screen) {
    gameObject()->scene()->routines().Start(this, screen.routine, OpenScreen_CR(screen));
}

engine::Routine Ui_Manager::OpenScreen_CR(FadedScreen screen) {
    whichGuiIsOpen = WhichGuiIsOpen::Between;
    screen.show(true);
    animation_Gui.thisPanel->SetActive(true);
    animation_Gui.thisCanvasGroup->alpha = 0;
    float t = 0;
    if (screen.innerPanel) ScaleUpAnimation(*screen.innerPanel, kFadeSeconds);
    const engine::Scene& scene = *gameObject()->scene();
    while (t < 1) {
        t += scene.time().deltaTime() / kFadeSeconds;
        const float in = std::clamp(t, 0.0f, 1.0f);
        for (auto* g : screen.fadeOut)
            if (g) g->alpha = 1 - in;
        for (auto* g : screen.fadeIn)
            if (g) g->alpha = in;
        co_await engine::NextFrame{};
    }
    animation_Gui.thisPanel->SetActive(false);
    whichGuiIsOpen = screen.state;
}

void Ui_Manager::CloseScreen(engine::CanvasGroup* screenGroup, const std::function<void()>& hide, bool goldCounter) {
    game_Gui.thisCanvasGroup->alpha = 1;
    if (screenGroup) screenGroup->alpha = 0;
    if (goldCounter && consumables_Gui.goldGroup) consumables_Gui.goldGroup->alpha = 0;
    hide();
    whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
}

void Ui_Manager::OpenFeatureScreen(FeatureScreen_Gui& s, WhichGuiIsOpen state) {
    // A feature's own glow goes when its screen is opened.
    engine::GameObject* glow = state == WhichGuiIsOpen::Boost_Gui         ? main_Gui.boost_Glow
                               : state == WhichGuiIsOpen::Quests_Gui      ? main_Gui.quests_Glow
                               : state == WhichGuiIsOpen::TimeWarp_Gui    ? main_Gui.timeWrap_Glow
                               : state == WhichGuiIsOpen::Spin_Gui        ? main_Gui.spin_Glow
                               : state == WhichGuiIsOpen::Leaderboard_Gui ? main_Gui.leaderboard_Glow
                                                                          : nullptr;
    if (glow) glow->SetActive(false);
    const bool goldCounter = state != WhichGuiIsOpen::Leaderboard_Gui;
    FadedScreen f;
    f.routine = "Open" + s.holder + "_CR";
    f.show = [&s](bool on) { s.thisPanel->SetActive(on); };
    f.innerPanel = s.innerPanel;
    f.fadeOut = {game_Gui.thisCanvasGroup};
    f.fadeIn = {s.thisCanvasGroup};
    if (goldCounter) f.fadeIn.push_back(consumables_Gui.goldGroup);
    f.state = state;
    OpenScreen(f);
}

void Ui_Manager::CloseFeatureScreen(FeatureScreen_Gui& s) {
    CloseScreen(s.thisCanvasGroup, [&s] { s.thisPanel->SetActive(false); }, &s != &leaderboard_Gui);
}

void Ui_Manager::OpenCareer() {
    career_Gui.name_Txt->text = PlayerPrefs_Settings::LoadPlayerName();
    career_Gui.level_Txt->text = std::to_string(game_Manager ? game_Manager->playerLevel : 1);
    FadedScreen f;
    f.routine = "OpenCareer_CR";
    f.show = [this](bool on) { career_Gui.thisPanel->SetActive(on); };
    f.innerPanel = career_Gui.careerPanel;
    f.fadeOut = {game_Gui.thisCanvasGroup};
    f.fadeIn = {career_Gui.thisCanvasGroup};
    f.state = WhichGuiIsOpen::Career_Gui;
    OpenScreen(f);
}

void Ui_Manager::CloseCareer() {
    CloseScreen(career_Gui.thisCanvasGroup, [this] { career_Gui.thisPanel->SetActive(false); }, false);
}

FeatureScreen_Gui* Ui_Manager::ScreenFor(WhichGuiIsOpen state) {
    switch (state) {
        case WhichGuiIsOpen::TimeWarp_Gui: return &timeWarp_Gui;
        case WhichGuiIsOpen::Boost_Gui: return &boost_Gui;
        case WhichGuiIsOpen::Quests_Gui: return &quests_Gui;
        case WhichGuiIsOpen::OfflineEarnings_Gui: return &offlineEarnings_Gui;
        case WhichGuiIsOpen::Spin_Gui: return &spin_Gui;
        case WhichGuiIsOpen::ExtraGift: return &extraGift_Gui;
        case WhichGuiIsOpen::Leaderboard_Gui: return &leaderboard_Gui;
        default: return nullptr;
    }
}

void Ui_Manager::Android_BackButton() {
    if (reward_Gui.thisPanel->activeSelf()) {
        CloseRewardGui();
        return;
    }
    switch (whichGuiIsOpen) {
        case WhichGuiIsOpen::Between: return;
        case WhichGuiIsOpen::Shop_Gui: CloseShop(); break;
        case WhichGuiIsOpen::Career_Gui: CloseCareer(); break;
        case WhichGuiIsOpen::ChangeName_Gui: whichGuiIsOpen = WhichGuiIsOpen::Career_Gui; break;
        case WhichGuiIsOpen::MachineUpgrade_Gui: CloseMachineUpgrade(); break;
        default:
            if (FeatureScreen_Gui* s = ScreenFor(whichGuiIsOpen)) CloseFeatureScreen(*s);
            break;
    }
    if (audio_Manager) audio_Manager->MenuBack();
}

void Ui_Manager::ApplyStandingBonuses() {
    if (standingBonusesApplied || !game_Manager) return;
    standingBonusesApplied = true;
    // The day's presents, gems and the days counted: one commit.
    Stores::Action action;
    game_Manager->SetOfflineEarningsBoost(0.2f);
    game_Manager->SetSpeedBoost(0.5f);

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
    const int granted = static_cast<int>(std::min<int64_t>(days, 10000));
    if (gridController) gridController->GivePresentGoldenGift(granted * 5);
    game_Manager->AddGems(granted * 10);
    PlayerPrefs_Saves::SaveDailyBonusCollectedDays(PlayerPrefs_Saves::LoadDailyBonusCollectedDays() + granted);
    Stores::Flush();
}
