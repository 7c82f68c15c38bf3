// The synthesised clips and the mixer that plays them: one voice per clip, restarts, loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sdl/SdlAudio.h"

using frontend::kAudioRate;
using frontend::Mixer;

// The peak of the absolute samples must lie above 0.2 and at most at 0.8, which leaves headroom
// below full scale. Length is samples divided by the rate, so a clip holds one sample per frame.
// An unknown name gives an empty clip.
TEST(Synth, EveryClipIsAudibleAndNeverClips) {
    for (const std::string& name : frontend::ClipNames()) {
        const std::vector<float> c = frontend::SynthesiseClip(name);
        ASSERT_FALSE(c.empty()) << name;
        float peak = 0;
        for (float v : c) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << name;
        EXPECT_LE(peak, 0.8f) << name;
        const double seconds = static_cast<double>(c.size()) / kAudioRate;
        if (name == "Music") EXPECT_GT(seconds, 10) << "the tune loops over several bars";
        else EXPECT_LT(seconds, 1.5) << name << " is a short effect";
    }
    EXPECT_TRUE(frontend::SynthesiseClip("NoSuchClip").empty());
}

// When looping, the last sample is followed directly by the first, so a large step between them
// would be heard.
TEST(Synth, TheTuneEndsWhereItStartsSoTheLoopHasNoClick) {
    const std::vector<float> m = frontend::SynthesiseClip("Music");
    EXPECT_LT(std::abs(m.back() - m.front()), 0.05f);
}

// Both clips hold a constant level, so a single output sample tells which voices sound: 0.5 is the
// beep, 0.25 the hum, 0.75 both.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mixer.AddClip("Beep", std::vector<float>(100, 0.5f));
        mixer.AddClip("Hum", std::vector<float>(30, 0.25f));
    }
    std::vector<float> Mix(int frames) {
        // The buffer starts at 9, a value no test expects, so a mixer that added to the buffer or
        // skipped samples would show up.
        std::vector<float> out(static_cast<size_t>(frames), 9.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }
    Mixer mixer;
};

TEST_F(MixerTest, PlayingAgainRestartsInsteadOfLayering) {
    mixer.Play("Beep", 1, false);
    Mix(60);
    EXPECT_EQ(mixer.Position("Beep"), 60u);
    mixer.Play("Beep", 1, false);
    EXPECT_EQ(mixer.Position("Beep"), 0u);
    const auto out = Mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.5f) << "one voice, not two summed";
}

TEST_F(MixerTest, ShortClipsEndAndLoopsWrap) {
    mixer.Play("Beep", 1, false);
    mixer.Play("Hum", 1, true);
    // 125 frames outlast the 100 samples of the beep and take the hum round four times, 120
    // samples, leaving it at position 5.
    const auto out = Mix(125);
    EXPECT_FLOAT_EQ(out[50], 0.75f);
    EXPECT_FLOAT_EQ(out[110], 0.25f) << "the beep is over, the hum goes round";
    EXPECT_FALSE(mixer.IsPlaying("Beep"));
    EXPECT_TRUE(mixer.IsPlaying("Hum"));
    EXPECT_EQ(mixer.Position("Hum"), 125u % 30u);
}

TEST_F(MixerTest, VolumeScalesAndStopSilences) {
    mixer.Play("Beep", 0.5f, false);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.25f);
    mixer.SetVolume("Beep", 0);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
    mixer.SetVolume("Beep", 1);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f) << "volume back up: audible at once, not restarted";
    // Three single frames have been mixed, one of them at volume 0, so a muted voice keeps
    // advancing.
    EXPECT_EQ(mixer.Position("Beep"), 3u);
    mixer.Stop("Beep");
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
}

TEST_F(MixerTest, LoudSumsBendInsteadOfClipping) {
    // Four voices at 0.9 add up to 3.6, yet the output must stay within 1. The plain sum of 0.75
    // in the loop test has to come through unchanged, so the bend may only act on louder sums.
    for (int i = 0; i < 4; ++i) mixer.AddClip("Loud" + std::to_string(i), std::vector<float>(10, 0.9f));
    for (int i = 0; i < 4; ++i) mixer.Play("Loud" + std::to_string(i), 1, false);
    const float v = Mix(1)[0];
    EXPECT_GT(v, 0.8f);
    EXPECT_LE(v, 1.0f);
}

TEST_F(MixerTest, AClipAskedForBeforeItIsMadeStartsWhenItArrives) {
    // An empty clip registers the name, so Play can remember its volume and loop flag while the
    // mix stays silent. The second AddClip supplies the samples, and the waiting voice starts at
    // 1.0 x 0.5 = 0.5 without another Play.
    mixer.AddClip("Music", {});
    mixer.Play("Music", 0.5f, true);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
    mixer.AddClip("Music", std::vector<float>(10, 1.0f));
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f);
    EXPECT_FALSE(mixer.IsPlaying("Nothing"));
    mixer.Play("Nothing", 1, false);  // unknown names are ignored
}
