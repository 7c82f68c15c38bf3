// Text encodings of saved numbers and date-times. They never depend on the machine's locale.
#pragma once
#include <optional>
#include <string>

#include "engine/Clock.h"

// The general number form with 15 significant digits: "." as decimal separator, no grouping, trailing
// zeros dropped; exponent form ("1.5E+20", "1E-05") when the decimal exponent is 15 or more, or -5 or less.
// "Infinity", "-Infinity" and "NaN" for the special values; negative zero is written "0".
std::string FormatDouble(double value);
// The same into a buffer that keeps its size, for saves made while the game runs.
void FormatDouble(double value, std::string& out);
// Reads what FormatDouble writes (and any plain decimal or exponent form). Nullopt for empty text,
// trailing characters, or numbers out of range (the text of the largest doubles reads back as them).
std::optional<double> ParseDouble(const std::string& text);

// Date-times as "MM/dd/yyyy HH:mm:ss" in local time; the fraction of a second is dropped.
std::string EncodeLocal(engine::Instant t);
void EncodeLocal(engine::Instant t, std::string& out);
std::optional<engine::Instant> DecodeLocal(const std::string& text);
// The same layout in universal time.
std::string EncodeUtc(engine::Instant t);
std::optional<engine::Instant> DecodeUtc(const std::string& text);
