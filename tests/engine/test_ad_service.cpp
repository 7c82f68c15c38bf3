// The local advertising service: when its placement is ready, how a show ends, and that every
// result arrives on a later step, never inside the call that caused it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/AdService.h"

using engine::LocalAdService;
using engine::ShowResult;

namespace {

// The services are stepped as at 60 frames a second, so a moment can be a step off. The checks
// therefore stay about a tenth of a second away from each limit.
constexpr float kStep = 1.0f / 60;
constexpr const char* kVideo = LocalAdService::kPlacement;

// The values go to Reset in this order: the length of the video, the wait after the start, the
// wait after a show and the failure rate, with times in seconds. By default nothing fails by
// chance.
LocalAdService Started(float video = 5, float afterStart = 2, float afterShow = 3, float failureRate = 0,
                       uint64_t seed = 1) {
    LocalAdService ads(seed);
    ads.Reset({video, afterStart, afterShow, failureRate});
    return ads;
}

// The added half rounds to the nearest number of steps. Without it the cast would lose a step
// whenever the product falls just short of a whole number. 0 seconds takes no step.
void Play(LocalAdService& ads, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) ads.Step(kStep);
}

}  // namespace

// With a wait of 2 seconds the video is not ready at 1.9 and is ready at 2.1.
TEST(LocalAdService, ReadyAfterItsDelaysAtStartAndAfterEachShow) {
    LocalAdService ads = Started(5, 2, 3);
    EXPECT_FALSE(ads.IsReady(kVideo));
    Play(ads, 1.9f);
    EXPECT_FALSE(ads.IsReady(kVideo));
    Play(ads, 0.2f);
    EXPECT_TRUE(ads.IsReady(kVideo));
    EXPECT_FALSE(ads.IsReady("interstitial"));  // the one placement it serves

    std::vector<ShowResult> results;
    ads.Show(kVideo, [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ads.IsReady(kVideo));
    Play(ads, 4.9f);
    EXPECT_TRUE(ads.showing());
    // 5 - 4.9 seconds are left; the tolerance is a little more than one step.
    EXPECT_NEAR(ads.remaining(), 0.1f, 0.02f);
    EXPECT_TRUE(results.empty());
    Play(ads, 0.2f);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    // Then not ready again until the delay after a show has passed.
    Play(ads, 2.8f);
    // The wait of 3 seconds runs from the end of the video, and about 0.1 of it passed in the
    // stretch that ended the show. This makes 2.9, and the next stretch 3.2.
    EXPECT_FALSE(ads.IsReady(kVideo));
    Play(ads, 0.3f);
    EXPECT_TRUE(ads.IsReady(kVideo));
}

TEST(LocalAdService, HowAShowEndsAndWhenItIsHeard) {
    struct Case {
        const char* name;
        float watched;                        // seconds of the video before the control
        // The lambdas of the table capture nothing, which is what lets them be plain function
        // pointers.
        void (*control)(LocalAdService&);     // nullptr: no control, the video plays on
        std::optional<ShowResult> expected;
    };
    const Case cases[] = {
        {"closed at once", 0, [](LocalAdService& a) { a.Close(); }, ShowResult::Skipped},
        {"closed before the end", 4.5f, [](LocalAdService& a) { a.Close(); }, ShowResult::Skipped},
        {"finished by the runner", 1, [](LocalAdService& a) { a.Finish(); }, ShowResult::Finished},
        {"skipped by the runner", 1, [](LocalAdService& a) { a.Skip(); }, ShowResult::Skipped},
        {"failed by the runner", 1, [](LocalAdService& a) { a.Fail(); }, ShowResult::Failed},
        {"watched to the end", 5.1f, nullptr, ShowResult::Finished},
    };
    for (const Case& c : cases) {
        LocalAdService ads = Started();
        // Uses up the wait after the start; a show asked for earlier would fail and not play.
        Play(ads, 2);
        std::vector<ShowResult> results;
        ads.Show(kVideo, [&](ShowResult r) { results.push_back(r); });
        Play(ads, c.watched);
        if (c.control) {
            c.control(ads);
            // The control ends the show at once, but its result waits for the next step. Code that
            // calls a control must not count on the callback having run when the call returns.
            EXPECT_FALSE(ads.showing()) << c.name;
            EXPECT_TRUE(results.empty()) << c.name << ": heard inside the control";
        }
        // Delivers the result of a control. The video watched to the end was already heard during
        // the playing above, and this step must not repeat it.
        ads.Step(kStep);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0], *c.expected) << c.name;
        // Long enough for another full video, to catch a result that is delivered twice.
        Play(ads, 10);
        EXPECT_EQ(results.size(), 1u) << c.name << ": heard once";
    }
}

// A refused show reports Failed through its callback, and it too is heard on a step and not inside
// Show.
TEST(LocalAdService, AShowThatCannotPlayFailsOnTheNextStep) {
    // Not ready yet, held back, or another video showing.
    LocalAdService early = Started();
    LocalAdService held = Started();
    Play(held, 2);
    held.HoldBack(true);
    EXPECT_FALSE(held.IsReady(kVideo));
    LocalAdService busy = Started();
    Play(busy, 2);
    busy.Show(kVideo, [](ShowResult) {});
    // Each of the three services is refused for a different reason, and all must answer alike.
    for (LocalAdService* ads : {&early, &held, &busy}) {
        std::vector<ShowResult> results;
        ads->Show(kVideo, [&](ShowResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty());
        ads->Step(kStep);
        EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    }
    EXPECT_TRUE(busy.showing());  // the first video plays on
    held.HoldBack(false);
    // Ready as soon as it is released, with no step between: the wait had already passed before it
    // was held back.
    EXPECT_TRUE(held.IsReady(kVideo));
}

TEST(LocalAdService, TheFailureRateFollowsTheSeed) {
    auto failures = [](float rate, uint64_t seed) {
        // With both waits at 0, each turn of the loop can ask for a show straight after the last.
        LocalAdService ads = Started(1, 0, 0, rate, seed);
        std::vector<int> failed;
        for (int i = 0; i < 200; ++i) {
            std::optional<ShowResult> result;
            // The callback writes to this variable by reference, so the step in the same turn must
            // deliver the result before the variable goes away.
            ads.Show(kVideo, [&](ShowResult r) { result = r; });
            // A show that failed by chance may have no video to finish, so the control is used
            // only while one plays.
            if (ads.showing()) ads.Finish();
            ads.Step(kStep);
            if (result == ShowResult::Failed) failed.push_back(i);
        }
        return failed;
    };
    EXPECT_TRUE(failures(0, 1).empty());
    EXPECT_EQ(failures(1, 1).size(), 200u);
    const auto some = failures(0.25f, 7);
    // A quarter of 200 shows is 50. The limits are wide because the draw is random, yet the fixed
    // seed gives the same count each time.
    EXPECT_GT(some.size(), 25u);
    EXPECT_LT(some.size(), 75u);
    // The lists hold which shows failed, not just how many, so the same seed must repeat the whole
    // order.
    EXPECT_EQ(some, failures(0.25f, 7));
    EXPECT_NE(some, failures(0.25f, 8));
}
