// The sound log behind the dumps: every play in order with its source and final volume, read out
// once, and the latest plays kept when more come than it holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"

using namespace engine;

namespace {

AudioSource Source(const std::string& clip, const std::string& name, bool music = false) {
    AudioSource s;
    s.clip = clip;
    s.name = name;
    s.ignoreListenerVolume = music;
    return s;
}

}  // namespace

TEST(SoundLog, EachPlayInOrderWithItsSourceAndTheVolumeItPlayedAt) {
    SoundLog::Take();
    AudioSource click = Source("MenuClick", "MenuClick_Audio");
    AudioSource music = Source("Music", "Music_Audio", true);
    music.volume = 0.5f;
    music.loop = true;
    AudioListener::SetVolume(0);
    click.Play();  // silenced by the master volume
    music.Play();  // the music ignores it
    AudioListener::SetVolume(1);
    click.Play();
    size_t dropped = 99;
    const auto plays = SoundLog::Take(&dropped);
    struct Want {
        const char* clip;
        const char* source;
        float volume;
        bool loop;
    } want[] = {{"MenuClick", "MenuClick_Audio", 0, false},
                {"Music", "Music_Audio", 0.5f, true},
                {"MenuClick", "MenuClick_Audio", 1, false}};
    ASSERT_EQ(plays.size(), std::size(want));
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(plays[i].clip, want[i].clip);
        EXPECT_STREQ(plays[i].source, want[i].source);
        EXPECT_FLOAT_EQ(plays[i].volume, want[i].volume);
        EXPECT_EQ(plays[i].loop, want[i].loop);
    }
    EXPECT_EQ(dropped, 0u);
    EXPECT_TRUE(SoundLog::Take().empty()) << "read out once";
}

TEST(SoundLog, MorePlaysThanItHoldsKeepTheLatestAndCountTheRest) {
    SoundLog::Take();
    AudioSource gold = Source("GainGold", "GainGold_Audio");
    AudioSource merge = Source("Merge", "Merge_Audio");
    for (size_t i = 0; i < SoundLog::kCapacity + 5; ++i) gold.Play();
    merge.Play();
    size_t dropped = 0;
    const auto plays = SoundLog::Take(&dropped);
    ASSERT_EQ(plays.size(), SoundLog::kCapacity);
    EXPECT_EQ(dropped, 6u);
    EXPECT_STREQ(plays.back().clip, "Merge");
    EXPECT_STREQ(plays.front().clip, "GainGold");
    // A name longer than the log holds is cut, never overrun.
    AudioSource longName = Source(std::string(100, 'c'), std::string(100, 's'));
    longName.Play();
    const auto cut = SoundLog::Take();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(std::string(cut[0].clip), std::string(sizeof cut[0].clip - 1, 'c'));
    EXPECT_EQ(std::string(cut[0].source), std::string(sizeof cut[0].source - 1, 's'));
}
