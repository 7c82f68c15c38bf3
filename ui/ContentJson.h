// Reading content files: every failure names the file and the field it was reading.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math.h"
#include "ui/LayoutBuilder.h"

namespace content {

using nlohmann::json;

// A field being read: the file it came from and its path inside it, for error messages.
struct Ctx {
    std::string file;
    std::string path;
    Ctx operator/(const std::string& key) const { return {file, path.empty() ? key : path + "." + key}; }
    Ctx operator[](size_t i) const { return {file, path + "[" + std::to_string(i) + "]"}; }
    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError(file + ": field \"" + path + "\": " + what);
    }
};

json LoadFile(const std::string& path);
const json& Require(const json& obj, const std::string& key, const Ctx& ctx);
double Number(const json& v, const Ctx& ctx);
int Int(const json& v, const Ctx& ctx);
bool Bool(const json& v, const Ctx& ctx);
std::string String(const json& v, const Ctx& ctx);
engine::Vec2 Vec2Of(const json& v, const Ctx& ctx);
const json& Array(const json& v, const Ctx& ctx);

// The same, with the range the game can show and play; a value outside names its bounds.
double NumberIn(const json& v, const Ctx& ctx, double lo, double hi);
int IntIn(const json& v, const Ctx& ctx, int lo, int hi);
// Each coordinate in its own bounds: x in lo.x..hi.x, y in lo.y..hi.y.
engine::Vec2 Vec2In(const json& v, const Ctx& ctx, engine::Vec2 lo, engine::Vec2 hi);
// A text of at most maxChars characters (UTF-8) without control characters: a name is never
// empty and stays on one line, a label may be empty and may break lines.
enum class TextKind { Name, Label };
std::string TextIn(const json& v, const Ctx& ctx, size_t maxChars, TextKind kind = TextKind::Name);

}  // namespace content
