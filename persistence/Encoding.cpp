/*
 * Turns numbers and date-times into save text and back. For numbers, printf does only the
 * rounding; FormatDouble lays out the digits itself, and ParseDouble reads them with from_chars,
 * which ignores the locale. Date-times pass through engine::DateTime, and the local and universal
 * pairs differ only in the zone conversion. The text names no zone, so each form must be read by
 * its own decoder.
 */
#include "persistence/Encoding.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FormatDouble(double value) {
    std::string out;
    FormatDouble(value, out);
    return out;
}

void FormatDouble(double value, std::string& out) {
    out.clear();
    if (std::isnan(value)) return void(out.assign("NaN"));
    if (std::isinf(value)) return void(out.assign(value > 0 ? "Infinity" : "-Infinity"));
    // Negative zero compares equal to 0 and ends here, before a sign could be written.
    if (value == 0) return void(out.assign("0"));

    // Rounded to 15 significant digits: "d.dddddddddddddde±x". Only the digits and the exponent are
    // taken from it, so whatever separator the process locale would print does not matter.
    char buf[40];
    // One digit before the point and 14 after make 15. 1234.5 prints as 1.23450000000000e+03,
    // which leaves digits "12345" and exponent 3.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const char* p = buf;
    bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    if (negative) out.push_back('-');
    if (exponent >= 15 || exponent <= -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        const int magnitude = std::abs(exponent);
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        // The exponent has at least two digits: 5 becomes "05", 300 stays "300".
        if (magnitude < 10) out.push_back('0');
        char number[16];
        std::snprintf(number, sizeof number, "%d", magnitude);
        out.append(number);
        return;
    }
    // 0.00012 has exponent -4 and digits "12": three zeros follow "0.", then the digits.
    if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits);
        return;
    }
    // Count of digits before the point. With exponent 3 it is 4, so "12345" becomes 1234.5, while
    // "15" is filled up with two zeros to 1500.
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out.append(digits);
        out.append(whole - digits.size(), '0');
        return;
    }
    out.append(digits, 0, whole);
    out.push_back('.');
    out.append(digits, whole, std::string::npos);
}

std::optional<double> ParseDouble(const std::string& text) {
    if (text == "NaN") return std::nan("");
    if (text == "Infinity") return HUGE_VAL;
    if (text == "-Infinity") return -HUGE_VAL;
    const char* first = text.data();
    const char* last = first + text.size();
    // Only digits or a point may follow the sign; from_chars would also take "inf" and "nan".
    const char* lead = first != last && *first == '-' ? first + 1 : first;
    if (lead == last || !((*lead >= '0' && *lead <= '9') || *lead == '.')) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // DBL_MAX is written as 1.79769313486232E+308, slightly above itself, so from_chars reports it
    // out of range. Other texts that are too large, such as 1E+400, go on to nullopt.
    if (ec == std::errc::result_out_of_range && end == last) {
        // At 15 digits the largest doubles round up past the largest double; they read back as it.
        if (text == FormatDouble(DBL_MAX)) return DBL_MAX;
        if (text == FormatDouble(-DBL_MAX)) return -DBL_MAX;
    }
    // The whole text must have been used: "12x" stops at the x and is refused.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

std::string EncodeLocal(engine::Instant t) { return engine::FormatDateTime(engine::ToLocal(t)); }

// Writes through a stack buffer so that out can reuse its storage. The layout has to stay one that
// DecodeLocal can read.
void EncodeLocal(engine::Instant t, std::string& out) {
    const engine::DateTime dt = engine::ToLocal(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", dt.month, dt.day, dt.year, dt.hour, dt.minute,
                  dt.second);
    out.assign(buf);
}

std::optional<engine::Instant> DecodeLocal(const std::string& text) {
    auto dt = engine::ParseDateTime(text);
    if (!dt) return std::nullopt;
    return engine::FromLocal(*dt);
}

std::string EncodeUtc(engine::Instant t) { return engine::FormatDateTime(engine::ToUtc(t)); }

std::optional<engine::Instant> DecodeUtc(const std::string& text) {
    auto dt = engine::ParseDateTime(text);
    if (!dt) return std::nullopt;
    return engine::FromUtc(*dt);
}
