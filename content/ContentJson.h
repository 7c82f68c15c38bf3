// Reading content files: every failure names the file and the field it was reading.
//
//   content::Node tuning = content::Node::File(dir + "tuning.json");
//   content::Node grid = tuning.Object("GridController");
//   // Read everything first, so that bad content leaves the scene as it was...
//   const int slots = grid.Int("parkingSlots", 4, 15);
//   const float seconds = grid.Float("presentAutoOpenSeconds", 1, 60);
//   // ...then change the owner.
//   parkingSlots = slots;
//
// A failed read throws ContentError: "tuning.json: field "GridController.parkingSlots": expected a
// whole number from 4 to 15, found 99". The one rule: an owner reads all of its fields before it
// changes anything, so that a bad file throws before the scene is half changed.
#pragma once
#include <array>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "engine/Math.h"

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
// Starts parsing every .json file under dir on a few helper threads, so that the start's readers
// find them ready; each is used once, by the first LoadFile of it, and only while the file is as it
// was read (a file that has changed, or is asked for twice, is read again). What a file's reading
// throws is thrown by that LoadFile, as if it had read it itself.
void ReadAheadFolder(const std::string& dir);
// Hands a document that is no longer needed to a helper thread, which frees it.
void Discard(json&& document);
const json& Require(const json& obj, const std::string& key, const Ctx& ctx);
double Number(const json& v, const Ctx& ctx);
int Int(const json& v, const Ctx& ctx);
bool Bool(const json& v, const Ctx& ctx);
std::string String(const json& v, const Ctx& ctx);
engine::Vec2 Vec2Of(const json& v, const Ctx& ctx);
const json& Array(const json& v, const Ctx& ctx);

// A reader run first without the field's name (readers use the name only to fail); a value it refuses
// is read again under name(), which throws the very message the reader gives. Spares building names
// for the many values that are good.
template <class Read, class Name>
auto ReadUnnamed(const json& v, Read read, Name name) {
    static const Ctx unnamed;
    try {
        return read(v, unnamed);
    } catch (const ContentError&) {
        return read(v, name());
    }
}

// The same, with the range the game can show and play; a value outside names its bounds.
double NumberIn(const json& v, const Ctx& ctx, double lo, double hi);
int IntIn(const json& v, const Ctx& ctx, int lo, int hi);
// Each coordinate in its own bounds: x in lo.x..hi.x, y in lo.y..hi.y.
engine::Vec2 Vec2In(const json& v, const Ctx& ctx, engine::Vec2 lo, engine::Vec2 hi);
// A text of at most maxChars characters (UTF-8) without control characters: a name is never
// empty and stays on one line, a label may be empty and may break lines.
enum class TextKind { Name, Label };
std::string TextIn(const json& v, const Ctx& ctx, size_t maxChars, TextKind kind = TextKind::Name);

// A value of a content file with its place in it; the named fields of an object are read with
// their ranges. A node keeps its file's document alive, so it may outlive the node it came from.
class Node {
public:
    // The whole file; throws when it cannot be read or is not JSON.
    static Node File(const std::string& path);
    Node(std::shared_ptr<const json> document, const json& value, Ctx ctx);

    const json& value() const { return *value_; }
    const Ctx& ctx() const { return ctx_; }
    bool Has(const std::string& key) const;

    // A field that must be there: an object, an array's elements, or the value as it stands.
    Node Object(const std::string& key) const;
    std::vector<Node> Array(const std::string& key) const;
    Node Field(const std::string& key) const;

    // Named fields within their ranges.
    double Number(const std::string& key, double lo, double hi) const;
    float Float(const std::string& key, double lo, double hi) const;
    int Int(const std::string& key, int lo, int hi) const;
    bool Bool(const std::string& key) const;
    engine::Vec2 Vec2(const std::string& key, engine::Vec2 lo, engine::Vec2 hi) const;
    std::string Text(const std::string& key, size_t maxChars, TextKind kind = TextKind::Name) const;
    // Red, green, blue and alpha, each from 0 to 1.
    std::array<float, 4> Rgba(const std::string& key) const;
    // The index of the text among the choices: "expected "A", "B" or "C"" otherwise.
    size_t OneOf(const std::string& key, std::initializer_list<const char*> choices) const;

    // This value, when it is the node of an array element or a field taken whole.
    int AsInt(int lo, int hi) const { return IntIn(*value_, ctx_, lo, hi); }
    engine::Vec2 AsVec2(engine::Vec2 lo, engine::Vec2 hi) const { return Vec2In(*value_, ctx_, lo, hi); }
    std::string AsText(size_t maxChars, TextKind kind = TextKind::Name) const {
        return TextIn(*value_, ctx_, maxChars, kind);
    }

private:
    std::shared_ptr<const json> document_;
    const json* value_;
    Ctx ctx_;
};

}  // namespace content
