/*
 * Converts between instants and calendar fields through the C library, and writes and reads
 * date-times as text. The library works in whole seconds, so the microseconds are split off before
 * each conversion and put back after it. Parsing collects the fields first and checks their ranges
 * together at the end.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

DateTime FromTm(const std::tm& tm, int micros) {
    // std::tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, micros};
}

std::tm ToTm(const DateTime& dt) {
    std::tm tm{};
    tm.tm_year = dt.year - 1900;
    tm.tm_mon = dt.month - 1;
    tm.tm_mday = dt.day;
    tm.tm_hour = dt.hour;
    tm.tm_min = dt.minute;
    tm.tm_sec = dt.second;
    // Negative lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return tm;
}

// Rounds the seconds down, not towards zero, so the microseconds stay in 0 to 999999 before 1970
// too: t = -1 gives second -1 and 999999 microseconds.
int FloorMicros(Instant t, std::time_t* secs) {
    Instant s = t / 1000000;
    Instant us = t % 1000000;
    if (us < 0) {
        us += 1000000;
        s -= 1;
    }
    *secs = static_cast<std::time_t>(s);
    return static_cast<int>(us);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

DateTime WallClock::NowLocal() const { return ToLocal(Now()); }
DateTime WallClock::NowUtc() const { return ToUtc(Now()); }

Instant SystemClock::Now() const {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return us + offset_;
}

DateTime ToLocal(Instant t) {
    std::time_t s;
    int us = FloorMicros(t, &s);
    std::tm tm{};
    localtime_r(&s, &tm);
    return FromTm(tm, us);
}

DateTime ToUtc(Instant t) {
    std::time_t s;
    int us = FloorMicros(t, &s);
    std::tm tm{};
    gmtime_r(&s, &tm);
    return FromTm(tm, us);
}

Instant FromLocal(const DateTime& dt) {
    std::tm tm = ToTm(dt);
    std::time_t s = std::mktime(&tm);
    return static_cast<Instant>(s) * 1000000 + dt.microsecond;
}

Instant FromUtc(const DateTime& dt) {
    std::tm tm = ToTm(dt);
    // Universal time has no daylight saving, so the "work it out" value from ToTm is replaced.
    tm.tm_isdst = 0;
    std::time_t s = timegm(&tm);
    return static_cast<Instant>(s) * 1000000 + dt.microsecond;
}

double SecondsBetween(Instant from, Instant to) { return static_cast<double>(to - from) / 1e6; }

std::string FormatDateTime(const DateTime& dt) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", dt.month, dt.day, dt.year, dt.hour,
                  dt.minute, dt.second);
    return buf;
}

std::optional<DateTime> ParseDateTime(const std::string& raw) {
    size_t b = raw.find_first_not_of(" \t");
    size_t e = raw.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    std::string text = raw.substr(b, e - b + 1);

    DateTime dt;
    // Filled by %n once all three numbers have matched, so rest starts right after the date. For
    // "2026-03-01" the first pattern stops at the dash with 2026 in month; the second then
    // overwrites all three fields.
    int n = 0;
    int frac = 0;
    char fracBuf[8] = {0};
    const char* s = text.c_str();
    // Month-first layout, the one we write.
    if (std::sscanf(s, "%d/%d/%d%n", &dt.month, &dt.day, &dt.year, &n) == 3) {
    } else if (std::sscanf(s, "%d-%d-%d%n", &dt.year, &dt.month, &dt.day, &n) == 3) {
    } else {
        return std::nullopt;
    }
    const char* rest = s + n;
    if (*rest == 'T' || *rest == ' ') {
        ++rest;
        while (*rest == ' ') ++rest;
        int m = 0;
        int got = std::sscanf(rest, "%d:%d%n", &dt.hour, &dt.minute, &m);
        // Once a separator is there, hours and minutes are required: a date ending in a bare T is
        // rejected.
        if (got != 2) return std::nullopt;
        rest += m;
        if (*rest == ':') {
            ++rest;
            m = 0;
            if (std::sscanf(rest, "%d%n", &dt.second, &m) != 1) return std::nullopt;
            rest += m;
            if (*rest == '.') {
                ++rest;
                int k = 0;
                while (rest[k] >= '0' && rest[k] <= '9') {
                    if (k < 6) fracBuf[k] = rest[k];
                    ++k;
                }
                if (k == 0) return std::nullopt;
                rest += k;
                // Missing digits count as zeros and those past the sixth are dropped: ".5" gives
                // 500000, ".1234567" gives 123456.
                for (int i = 0; i < 6; ++i) frac = frac * 10 + (fracBuf[i] ? fracBuf[i] - '0' : 0);
                dt.microsecond = frac;
            }
        }
    }
    if (*rest != '\0') return std::nullopt;
    // The month is tested before the day, because DaysInMonth uses it as an array index.
    if (dt.year < 1 || dt.year > 9999 || dt.month < 1 || dt.month > 12 || dt.day < 1 ||
        dt.day > DaysInMonth(dt.year, dt.month) || dt.hour < 0 || dt.hour > 23 || dt.minute < 0 ||
        dt.minute > 59 || dt.second < 0 || dt.second > 59)
        return std::nullopt;
    return dt;
}

}  // namespace engine
