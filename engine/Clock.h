// The wall clock: real time for players, a hand-driven one for scripts and tests.
// Instants are microseconds since the Unix epoch; civil date-times are broken down in the
// environment's local time zone or in universal time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

using Instant = int64_t;  // microseconds since 1970-01-01 00:00:00 UTC

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int microsecond = 0;
    bool operator==(const DateTime&) const = default;
    // The same calendar day at 00:00:00.
    DateTime Date() const { return {year, month, day, 0, 0, 0, 0}; }
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual Instant Now() const = 0;
    DateTime NowLocal() const;
    DateTime NowUtc() const;
};

// Real time, shifted by a fixed offset so that a start time can be imposed.
class SystemClock : public WallClock {
public:
    Instant Now() const override;
    void SetOffset(int64_t micros) { offset_ = micros; }
    void Advance(double seconds) { offset_ += static_cast<int64_t>(seconds * 1e6); }

private:
    int64_t offset_ = 0;
};

// A clock that moves only when told to: the script runner moves it with game time and jumps.
class ManualClock : public WallClock {
public:
    explicit ManualClock(Instant start = 0) : now_(start) {}
    Instant Now() const override { return now_; }
    void Set(Instant t) { now_ = t; }
    void Advance(double seconds) { now_ += static_cast<int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5)); }

private:
    Instant now_;
};

DateTime ToLocal(Instant t);
DateTime ToUtc(Instant t);
Instant FromLocal(const DateTime& dt);
Instant FromUtc(const DateTime& dt);
double SecondsBetween(Instant from, Instant to);

// "MM/dd/yyyy HH:mm:ss", the one date-time layout of saved values; fractions are dropped.
std::string FormatDateTime(const DateTime& dt);
// Lenient: "MM/dd/yyyy", "MM/dd/yyyy HH:mm", "MM/dd/yyyy HH:mm:ss[.fff]", "yyyy-MM-dd[ HH:mm[:ss]]"
// (with 'T' allowed between date and time), surrounding spaces ignored; rejects impossible dates.
std::optional<DateTime> ParseDateTime(const std::string& text);

}  // namespace engine
