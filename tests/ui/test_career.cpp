// The career screen as the player meets it: the two tabs, renaming through the name panel and its
// one-line field, the sound and music switches, the production and total gold texts, and the
// rating page of the build's store with the rate dialog shown once.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "economy/CalculationUtility.h"
#include "engine/Audio.h"
#include "engine/InputField.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "services/Audio_Manager.h"
#include "services/PackagesManager.h"

namespace {

class CareerTest : public GameFixture {
protected:
    void SetUp() override {
        engine::AudioListener::SetBackend(&audio_);
        engine::Platform::ClearOpenedAddresses();
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::AudioListener::SetBackend(nullptr);
        engine::Platform::ClearOpenedAddresses();
    }
    Career_Gui& career() { return ui().career_Gui; }
    engine::Image& imageOf(const engine::Selectable& s) { return *s.gameObject()->GetComponent<engine::Image>(); }
    void tap(const engine::GameObject& w) {
        const engine::Vec2 at = engine::CanvasRect(w).center();
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
    }
    void tap(const engine::Selectable* s) { tap(*s->gameObject()); }
    void OpenCareer() {
        tap(ui().main_Gui.career_Btn);
        Seconds(0.3);
        ASSERT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Career_Gui);
    }
    // The player's keys and text for the next step, as the window delivers them.
    void Type(const std::string& text) {
        game_->scene().input().TypeText(text);
        Steps(1);
    }
    void Press(engine::Key k) {
        game_->scene().input().PressKey(k);
        Steps(1);
    }
    void Rename(const std::string& typed) {
        tap(career().editName_Btn);
        tap(career().enterName_ITxt);
        for (size_t n = engine::Utf8Length(career().enterName_ITxt->text); n > 0; --n) Press(engine::Key::Backspace);
        if (!typed.empty()) Type(typed);
        tap(career().confirmName_Btn);
    }
    std::vector<engine::PlayedSound> Sounds() { return engine::SoundLog::Take(); }
    engine::RecordingAudioBackend audio_;
};

}  // namespace

TEST_F(CareerTest, TheTabsShowOneContentAtATimeAndTheLastOneStaysForTheNextOpening) {
    OpenCareer();
    EXPECT_TRUE(career().profilePanel->activeInHierarchy());
    EXPECT_FALSE(career().settingsPanel->activeInHierarchy());
    EXPECT_EQ(imageOf(*career().profile_Btn).sprite, career().profileOn);
    EXPECT_EQ(imageOf(*career().settings_Btn).sprite, career().settingsOff);
    struct Case {
        engine::Button* Career_Gui::*tab;
        bool profileShown;
    } cases[] = {{&Career_Gui::settings_Btn, false}, {&Career_Gui::settings_Btn, false},
                 {&Career_Gui::profile_Btn, true}, {&Career_Gui::profile_Btn, true},
                 {&Career_Gui::settings_Btn, false}};
    for (const Case& c : cases) {
        Sounds();
        tap(career().*c.tab);
        EXPECT_EQ(career().profilePanel->activeSelf(), c.profileShown);
        EXPECT_EQ(career().settingsPanel->activeSelf(), !c.profileShown);
        EXPECT_EQ(imageOf(*career().profile_Btn).sprite, c.profileShown ? "tab_on" : "tab_off");
        EXPECT_EQ(imageOf(*career().settings_Btn).sprite, c.profileShown ? "tab_off" : "tab_on");
        const auto sounds = Sounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_STREQ(sounds[0].clip, "MenuBack");
    }
    Press(engine::Key::Escape);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    OpenCareer();
    EXPECT_TRUE(career().settingsPanel->activeInHierarchy());
}

TEST_F(CareerTest, ANameIsSavedExactlyAsTypedAndShownEverywhereAfterARestart) {
    const std::string cases[] = {
        "Zo\xC3\xAB \xF0\x9F\x9A\x9A",  // "Zoë 🚚": an accent and an emoji, one character each
        " two  spc ",                  // spaces kept as they are, ten characters
        "\xE5\xA4\xAA\xE9\x83\x8E",     // "太郎"
        "",                             // an empty name is a name
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        Boot();
        OpenCareer();
        Rename(name);
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Career_Gui);
        EXPECT_FALSE(career().changeNamePanel->activeSelf());
        EXPECT_EQ(PlayerPrefs_Settings::LoadPlayerName(), name);
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(ui().main_Gui.name_Txt->text, name);
            EXPECT_EQ(career().name_Txt->text, name);
            EXPECT_EQ(career().enterName_ITxt->text, name);
            Boot();
        }
    }
}

TEST_F(CareerTest, TheFieldTakesTenCharactersAndClosingWithoutSavingKeepsTheOldName) {
    OpenCareer();
    tap(career().editName_Btn);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::ChangeName_Gui);
    EXPECT_FALSE(career().enterName_ITxt->isFocused());
    Type("ignored");  // typing goes nowhere until the field is tapped
    EXPECT_EQ(career().enterName_ITxt->text, "Player");
    tap(career().enterName_ITxt);
    EXPECT_TRUE(career().enterName_ITxt->isFocused());
    Type("\xC3\xA9\xC3\xA9\xC3\xA9 and more");  // three accented letters, then past the limit
    EXPECT_EQ(career().enterName_ITxt->text, "Player\xC3\xA9\xC3\xA9\xC3\xA9 ");
    EXPECT_EQ(career().enterName_ITxt->characterLimit, 10u);
    // The back key closes only the name panel: the name stays, the typing stays in the field.
    Press(engine::Key::Escape);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Career_Gui);
    EXPECT_FALSE(career().changeNamePanel->activeSelf());
    EXPECT_FALSE(career().enterName_ITxt->isFocused());
    EXPECT_EQ(PlayerPrefs_Settings::LoadPlayerName(), "Player");
    EXPECT_EQ(ui().main_Gui.name_Txt->text, "Player");
    EXPECT_EQ(career().enterName_ITxt->text, "Player\xC3\xA9\xC3\xA9\xC3\xA9 ");
    // The panel's own close buttons do the same.
    const engine::Vec2 closers[] = {
        engine::CanvasRect(*career().back_ChangeName_Btn->gameObject()).center(),
        {540, 200},  // the dimmed background around the panel
    };
    for (const engine::Vec2 at : closers) {
        tap(career().editName_Btn);
        ASSERT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::ChangeName_Gui);
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Career_Gui);
        EXPECT_FALSE(career().changeNamePanel->activeSelf());
    }
    Press(engine::Key::Escape);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
}

TEST_F(CareerTest, SwitchesAreAppliedAtOnceSavedAndRestoredSilentlyAtStart) {
    Audio_Manager& audio = *ui().audio_Manager;
    OpenCareer();
    tap(career().settings_Btn);
    struct Case {
        engine::Toggle* Career_Gui::*toggle;
        bool on;
        float master, music, clickVolume;
    } cases[] = {
        {&Career_Gui::music_Toggle, false, 1, 0, 1},    // the effects go on
        {&Career_Gui::sound_Toggle, false, 0, 0, 0},    // the click after it is silent already
        {&Career_Gui::music_Toggle, true, 0, 0.5f, 0},  // the music's own volume, with sound off
        {&Career_Gui::sound_Toggle, true, 1, 0.5f, 1},
        {&Career_Gui::sound_Toggle, false, 0, 0.5f, 0},
    };
    for (const Case& c : cases) {
        Sounds();
        audio.Music_Audio.SetVolume(0.123f);  // whatever it was, a switch sets the music's own volume
        if (c.toggle == &Career_Gui::sound_Toggle) audio.SetBackGroundMusicVolume(c.music);
        tap(career().*c.toggle);
        EXPECT_EQ((career().*c.toggle)->isOn, c.on);
        EXPECT_EQ(imageOf(*(career().*c.toggle)).sprite, c.on ? "toggle_on" : "toggle_off");
        EXPECT_EQ(engine::AudioListener::volume(), c.master);
        EXPECT_FLOAT_EQ(audio.Music_Audio.volume, c.music);
        const auto sounds = Sounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_STREQ(sounds[0].clip, "MenuClick");
        EXPECT_FLOAT_EQ(sounds[0].volume, c.clickVolume);
    }
    EXPECT_FALSE(PlayerPrefs_Settings::LoadSoundSetUp());
    EXPECT_TRUE(PlayerPrefs_Settings::LoadMusicSetUp());

    // The next start: the switches as saved, nothing written, no click heard.
    Stores::Flush();
    Boot();
    EXPECT_FALSE(career().sound_Toggle->isOn);
    EXPECT_EQ(imageOf(*career().sound_Toggle).sprite, "toggle_off");
    EXPECT_TRUE(career().music_Toggle->isOn);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(ui().audio_Manager->Music_Audio.volume, ui().audio_Manager->backgroundMusicVolume);
    for (const auto& s : Sounds()) EXPECT_STRNE(s.clip, "MenuClick");
}

TEST_F(CareerTest, ProductionAndTotalGoldAreWrittenAsTheScreenOpens) {
    gm().AddGold(5000);
    const double spentBefore = PlayerPrefs_Saves::LoadTotalGold();
    OpenCareer();
    EXPECT_EQ(career().production_Txt->text, CalculationUtility::FormatNumber(gm().goldProduction) + "/sec");
    const std::string total = CalculationUtility::FormatNumber(spentBefore + gm().gold);
    EXPECT_EQ(career().totalGold_Txt->text, total);
    Press(engine::Key::Escape);
    // A purchase moves gold from the hand to the spent: the total stays.
    tap(ui().main_Gui.buyMachine_Btn);
    ASSERT_GT(PlayerPrefs_Saves::LoadTotalGold(), spentBefore);
    OpenCareer();
    EXPECT_EQ(career().totalGold_Txt->text, total);
    EXPECT_EQ(career().production_Txt->text, CalculationUtility::FormatNumber(gm().goldProduction) + "/sec");
    EXPECT_NE(career().production_Txt->text, "0/sec");
    // Not refreshed while it stays open.
    gm().AddGold(1e9);
    EXPECT_EQ(career().totalGold_Txt->text, total);
}

TEST_F(CareerTest, TheRateDialogShowsOnceAtItsMachineLevelAndRatingOpensTheStorePage) {
    const int at = ui().game_Gui.rateHighestMachine;
    ASSERT_TRUE(PlayerPrefs_Settings::LoadShowRatePopUp());
    ui().OpenRate(at - 1);
    EXPECT_FALSE(ui().rate_Gui.thisPanel->activeSelf());
    ui().OpenRate(at);
    EXPECT_TRUE(ui().rate_Gui.thisPanel->activeSelf());
    EXPECT_FALSE(PlayerPrefs_Settings::LoadShowRatePopUp());
    // Rating leaves the dialog open; its close button hides it, and later levels never show it again.
    Sounds();
    tap(ui().rate_Gui.rate_Btn);
    EXPECT_TRUE(ui().rate_Gui.thisPanel->activeSelf());
    const std::string page = game_->packages().RateUrl();
    EXPECT_EQ(engine::Platform::OpenedAddresses(), std::vector<std::string>{page});
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_STREQ(sounds[0].clip, "MenuClick");
    tap(ui().rate_Gui.close_Btn);
    EXPECT_FALSE(ui().rate_Gui.thisPanel->activeSelf());
    ui().OpenRate(at + 1);
    EXPECT_FALSE(ui().rate_Gui.thisPanel->activeSelf());
    // The career screen's rate button opens the same page.
    OpenCareer();
    tap(career().settings_Btn);
    tap(career().rate_Btn);
    EXPECT_EQ(engine::Platform::OpenedAddresses(), (std::vector<std::string>{page, page}));
    // A store this game does not know opens nothing.
    game_->packages().whichStore = static_cast<App_Stores>(7);
    tap(career().rate_Btn);
    EXPECT_EQ(engine::Platform::OpenedAddresses().size(), 2u);
}
