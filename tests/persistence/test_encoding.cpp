/*
 * Checks the text forms in which numbers and dates are saved: doubles in general form with at most
 * fifteen significant digits, instants as month/day/year text to the second. A table of values and
 * texts is run forwards by one test and backwards by the next, and a seeded random sweep covers
 * what the table cannot list. The date tests do the same for local and universal time, with
 * instants counted in microseconds. Each test starts in UTC, because the zone is process-wide
 * state that one of them changes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>

#include "persistence/Encoding.h"

using engine::FromLocal;
using engine::Instant;

namespace {

class EncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Puts the zone back, so that one set by a test, such as XYZ-2 in the last one, does not leak
    // into the next test of the process.
    void TearDown() override { SetUp(); }
};

struct Formatted {
    double value;
    const char* text;
};

const Formatted kFormatted[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {100, "100"},
    {40000, "40000"},
    {-2.5, "-2.5"},
    {1234.5678, "1234.5678"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3, "0.333333333333333"},
    {2.0 / 3, "0.666666666666667"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {1e-5, "1E-05"},
    {0.00001234, "1.234E-05"},
    {1e14, "100000000000000"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.9, "1E+15"},
    {1e15, "1E+15"},
    {1.5e20, "1.5E+20"},
    {-1.5e20, "-1.5E+20"},
    {1e27, "1E+27"},
    {123456789012345678.0, "1.23456789012346E+17"},
    {1e100, "1E+100"},
    {DBL_MAX, "1.79769313486232E+308"},
    {-DBL_MAX, "-1.79769313486232E+308"},
    {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    {std::numeric_limits<double>::infinity(), "Infinity"},
    {-std::numeric_limits<double>::infinity(), "-Infinity"},
    {std::nan(""), "NaN"},
};

}  // namespace

TEST_F(EncodingTest, FormatDoubleWritesTheGeneralFormWithFifteenDigits) {
    for (const Formatted& f : kFormatted) EXPECT_EQ(FormatDouble(f.value), f.text) << f.text;
}

TEST_F(EncodingTest, ParseDoubleReadsEveryFormattedValueBack) {
    for (const Formatted& f : kFormatted) {
        std::optional<double> back = ParseDouble(f.text);
        ASSERT_TRUE(back.has_value()) << f.text;
        // NaN never equals itself, so it needs its own check. The rest are compared as text
        // because formatting may have changed the value: 1.0 / 3 comes back as 0.333333333333333,
        // a different double with the same text. The text of DBL_MAX is rounded up past the
        // largest double and must still be read.
        if (std::isnan(f.value))
            EXPECT_TRUE(std::isnan(*back));
        else
            EXPECT_EQ(FormatDouble(*back), f.text);
    }
    EXPECT_EQ(ParseDouble("1.5E+20"), 1.5e20);
    EXPECT_EQ(ParseDouble("1E-05"), 1e-5);
    EXPECT_EQ(ParseDouble("40000"), 40000.0);
}

TEST_F(EncodingTest, ParseDoubleTakesPlainFormsAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text has to be used up, so blanks, commas, hex and trailing letters are refused.
    // Infinity and NaN are read as spelled in the table above, but inf and nan are not, and a
    // number too large for a double gives no value instead of infinity.
    const Case cases[] = {
        {"0", 0.0},          {"-7", -7.0},        {".5", 0.5},           {"2.", 2.0},
        {"1e3", 1000.0},     {"1E+3", 1000.0},    {"2.5e-3", 0.0025},    {"00012", 12.0},
        {"", std::nullopt},  {"-", std::nullopt}, {"abc", std::nullopt}, {"1,5", std::nullopt},
        {"12abc", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt},  {"+5", std::nullopt},
        {"inf", std::nullopt},   {"nan", std::nullopt}, {"-nan", std::nullopt}, {"1E+400", std::nullopt},
        {"1.8E+308", std::nullopt}, {"0x10", std::nullopt}, {"1e", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(EncodingTest, FormattingKeepsFifteenSignificantDigitsAndIsStable) {
    std::mt19937_64 rng(20260301);
    std::uniform_real_distribution<double> exponent(-30, 40);
    for (int i = 0; i < 20000; ++i) {
        double x;
        if (i % 2 == 0) {
            // Even rounds take random bits as a double, which reaches the whole exponent range.
            // Zeros, subnormals, infinities and NaN are skipped, since the relative error bound
            // below does not fit them.
            const uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isnormal(x)) continue;
        } else {
            x = std::pow(10.0, exponent(rng)) * (rng() % 2 ? 1 : -1);
        }
        const std::string text = FormatDouble(x);
        const std::optional<double> back = ParseDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Rounding at the fifteenth digit moves a value by at most half a unit there. That weighs
        // most after a leading 1: 0.5e-14, or 5e-15 of the value. The rest of the bound leaves
        // room for reading back to the nearest double.
        EXPECT_LE(std::fabs(*back - x), std::fabs(x) * 5.1e-15) << text;
        EXPECT_EQ(FormatDouble(*back), text) << "a value read back saves as the same text";
        EXPECT_EQ(text.find_first_of(",e "), std::string::npos) << text;
    }
}

TEST_F(EncodingTest, DatesAreWrittenToTheSecondAndReadBack) {
    const Instant t = FromLocal({2026, 3, 1, 7, 5, 9, 987654});
    EXPECT_EQ(EncodeLocal(t), "03/01/2026 07:05:09");
    EXPECT_EQ(DecodeLocal("03/01/2026 07:05:09"), t - 987654) << "the fraction is dropped";

    const Instant instants[] = {
        0,
        FromLocal({2026, 12, 31, 23, 59, 59, 999999}),
        FromLocal({2028, 2, 29, 12, 0, 0, 1}),
        FromLocal({1969, 12, 31, 23, 59, 59, 500000}),
        FromLocal({9999, 12, 31, 23, 59, 59, 0}),
    };
    for (Instant when : instants) {
        // Rounds down to the whole second for negative instants too, where % gives a negative
        // remainder. For -500000 the sum is -500000 + 1000000 = 500000, and the result -1000000;
        // cutting towards zero would give 0, a second too late.
        const Instant whole = when - ((when % 1000000) + 1000000) % 1000000;
        EXPECT_EQ(DecodeLocal(EncodeLocal(when)), whole) << EncodeLocal(when);
        EXPECT_EQ(DecodeUtc(EncodeUtc(when)), whole) << EncodeUtc(when);
    }
    EXPECT_EQ(EncodeLocal(FromLocal({1969, 12, 31, 23, 59, 59, 500000})), "12/31/1969 23:59:59");
}

TEST_F(EncodingTest, DatesAreReadLenientlyAndImpossibleOnesRejected) {
    const Instant morning = FromLocal({2026, 3, 1, 7, 5, 9, 0});
    const Instant midnight = FromLocal({2026, 3, 1, 0, 0, 0, 0});
    struct Case {
        const char* text;
        std::optional<Instant> value;
    };
    // The month comes first unless the year leads. Missing seconds read as 0 and a missing time as
    // midnight, but an hour alone is refused. The calendar counts as well: 02/29 exists in 2028
    // and not in 2026.
    const Case cases[] = {
        {"03/01/2026 07:05:09", morning},
        {"3/1/2026 7:05:09", morning},
        {"  03/01/2026 07:05:09  ", morning},
        {"2026-03-01T07:05:09", morning},
        {"2026-03-01 07:05:09", morning},
        {"03/01/2026 07:05", morning - 9 * 1000000},
        {"03/01/2026", midnight},
        {"03/01/2026 07:05:09.25", morning + 250000},
        {"02/29/2028 00:00:00", FromLocal({2028, 2, 29, 0, 0, 0, 0})},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"02/29/2026 00:00:00", std::nullopt},
        {"02/30/2028 00:00:00", std::nullopt},
        {"13/01/2026 00:00:00", std::nullopt},
        {"03/01/2026 24:00:00", std::nullopt},
        {"03/01/2026 07:60:00", std::nullopt},
        {"03/01/2026 07:05:09 PM", std::nullopt},
        {"03/01/2026 07", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeLocal(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(EncodingTest, LocalAndUniversalTextsDifferByTheZoneOffset) {
    setenv("TZ", "XYZ-2", 1);  // two hours east of Greenwich, no summer time
    tzset();
    // Late enough for the offset to change the day too: 23:30 universal time is 01:30 on the next
    // local day.
    const Instant t = engine::FromUtc({2026, 3, 1, 23, 30, 0, 0});
    EXPECT_EQ(EncodeUtc(t), "03/01/2026 23:30:00");
    EXPECT_EQ(EncodeLocal(t), "03/02/2026 01:30:00");
    EXPECT_EQ(DecodeLocal(EncodeLocal(t)), t);
    EXPECT_EQ(DecodeUtc(EncodeUtc(t)), t);
    // Reading a local text as universal time shifts the instant by the offset: 01:30 on the 2nd is
    // two hours after t.
    EXPECT_EQ(DecodeUtc(EncodeLocal(t)), t + 2 * 3600 * 1000000LL);
}
