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
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
// The fast reader skips blanks and scans texts sixteen bytes at a time where the processor has
// SSE2 (every x86-64 one); its document's text leaves room for the last block's read.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>
#include <string>
#include <string_view>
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

// One value of a content file: a value of the fast reader's document, or of a JSON tree (a file
// the fast reader left to the full one, or a tree made in code). Empty for a member that is not there.
class Value {
public:
    Value() = default;
    Value(const json& tree) : tree_(&tree) {}
    explicit Value(const rapidjson::Value& fast) : fast_(&fast) {}
    explicit operator bool() const { return tree_ || fast_; }

    bool IsObject() const { return tree_ ? tree_->is_object() : fast_->IsObject(); }
    bool IsArray() const { return tree_ ? tree_->is_array() : fast_->IsArray(); }
    bool IsString() const { return tree_ ? tree_->is_string() : fast_->IsString(); }
    bool IsBool() const { return tree_ ? tree_->is_boolean() : fast_->IsBool(); }
    bool IsNumber() const { return tree_ ? tree_->is_number() : fast_->IsNumber(); }
    // A number written without a fraction or an exponent.
    bool IsInteger() const {
        return tree_ ? tree_->is_number_integer() : fast_->IsInt64() || fast_->IsUint64();
    }
    // A whole number kept without its sign: one written without a minus.
    bool IsUnsigned() const { return tree_ ? tree_->is_number_unsigned() : fast_->IsUint64(); }

    // The elements of an array (0 for any other value).
    size_t Size() const;
    Value operator[](size_t i) const {
        return tree_ ? Value((*tree_)[i]) : Value((*fast_)[static_cast<rapidjson::SizeType>(i)]);
    }
    // The member of an object, the last one when a key is given twice; empty when there is none or
    // this is not an object.
    Value Find(std::string_view key) const;
    // The numbers of an array of two numbers; false (and nothing set) for any other value.
    bool NumberPair(double& x, double& y) const;

    double AsDouble() const { return tree_ ? tree_->get<double>() : fast_->GetDouble(); }
    // A whole number as the other kind of whole number: its bits as they stand, as a tree gives them.
    int64_t AsInt64() const {
        if (tree_) return tree_->get<int64_t>();
        return fast_->IsInt64() ? fast_->GetInt64() : static_cast<int64_t>(fast_->GetUint64());
    }
    uint64_t AsUint64() const {
        if (tree_) return tree_->get<uint64_t>();
        return fast_->IsUint64() ? fast_->GetUint64() : static_cast<uint64_t>(fast_->GetInt64());
    }
    bool AsBool() const { return tree_ ? tree_->get<bool>() : fast_->GetBool(); }
    std::string_view AsStringView() const {
        if (tree_) return tree_->get_ref<const json::string_t&>();
        return {fast_->GetString(), fast_->GetStringLength()};
    }

    // Every member of an object as (key, value): in key order for a tree, in the file's order for
    // the fast reader, where a key given twice comes twice and the later one is the one that counts.
    template <class F>
    void ForEachMember(F&& f) const {
        if (tree_) {
            for (auto it = tree_->begin(); it != tree_->end(); ++it)
                f(std::string_view(it.key()), Value(it.value()));
            return;
        }
        for (auto it = fast_->MemberBegin(); it != fast_->MemberEnd(); ++it)
            f(std::string_view(it->name.GetString(), it->name.GetStringLength()), Value(it->value));
    }

    // The value as a JSON tree of its own, as the full reader would have read it.
    json ToTree() const;
    // The tree this value lies in, or nullptr for a value of the fast reader.
    const json* tree() const { return tree_; }

private:
    const json* tree_ = nullptr;
    const rapidjson::Value* fast_ = nullptr;
};

// A content file read whole: the fast reader's document over its text, or the full reader's tree
// when the fast one would not take the text as it stands (the full reader then gives the message
// of a file that is not JSON, or the value it reads).
class Document {
public:
    // Throws ContentError when the file cannot be read or is not JSON.
    static std::shared_ptr<const Document> Read(const std::string& path);
    Value root() const { return tree_ ? Value(*tree_) : Value(fast_); }

    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

private:
    std::string text_;  // the fast reader's strings lie in it
    rapidjson::Document fast_;
    std::unique_ptr<json> tree_;
};

// The whole file as a JSON tree (for code that edits content before reading it).
json LoadFile(const std::string& path);
Value Require(Value obj, const std::string& key, const Ctx& ctx);
double Number(Value v, const Ctx& ctx);
int Int(Value v, const Ctx& ctx);
bool Bool(Value v, const Ctx& ctx);
std::string String(Value v, const Ctx& ctx);
engine::Vec2 Vec2Of(Value v, const Ctx& ctx);
Value Array(Value v, const Ctx& ctx);

// A reader run first without the field's name (readers use the name only to fail); a value it refuses
// is read again under name(), which throws the very message the reader gives. Spares building names
// for the many values that are good.
inline const Ctx kUnnamed;
template <class Read, class Name>
auto ReadUnnamed(Value v, Read read, Name name) {
    try {
        return read(v, kUnnamed);
    } catch (const ContentError&) {
        return read(v, name());
    }
}

// The same, with the range the game can show and play; a value outside names its bounds.
double NumberIn(Value v, const Ctx& ctx, double lo, double hi);
int IntIn(Value v, const Ctx& ctx, int lo, int hi);
// Each coordinate in its own bounds: x in lo.x..hi.x, y in lo.y..hi.y.
engine::Vec2 Vec2In(Value v, const Ctx& ctx, engine::Vec2 lo, engine::Vec2 hi);
// A text of at most maxChars characters (UTF-8) without control characters: a name is never
// empty and stays on one line, a label may be empty and may break lines.
enum class TextKind { Name, Label };
std::string TextIn(Value v, const Ctx& ctx, size_t maxChars, TextKind kind = TextKind::Name);
// The same text where it lies in its file, for a reader that copies it only where it is kept; it
// lives as long as the file's document.
std::string_view TextViewIn(Value v, const Ctx& ctx, size_t maxChars, TextKind kind = TextKind::Name);

// A value of a content file with its place in it; the named fields of an object are read with
// their ranges. A node keeps its file's document alive, so it may outlive the node it came from.
class Node {
public:
    // The whole file; throws when it cannot be read or is not JSON.
    static Node File(const std::string& path);
    // A value of a tree made in code.
    Node(std::shared_ptr<const json> document, const json& value, Ctx ctx);

    Value view() const { return value_; }
    // The value as a JSON tree (made on first use when the fast reader read the file).
    const json& value() const;
    const Ctx& ctx() const;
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
    int AsInt(int lo, int hi) const;
    engine::Vec2 AsVec2(engine::Vec2 lo, engine::Vec2 hi) const;
    std::string AsText(size_t maxChars, TextKind kind = TextKind::Name) const;

private:
    Node(std::shared_ptr<const void> document, Value value, Ctx ctx);
    // An element of an array: its place is spelled out from the array's only when asked for.
    Node(std::shared_ptr<const void> document, Value value, std::shared_ptr<const Ctx> list, size_t index);
    // The member that must be there; ctx() is spelled out only when it is not.
    Value Member(const std::string& key) const;

    std::shared_ptr<const void> document_;  // keeps the value's file alive
    Value value_;
    mutable Ctx ctx_;
    mutable std::shared_ptr<const Ctx> list_;  // the array's place while ctx_ is not spelled out
    size_t index_ = 0;
    mutable std::shared_ptr<const json> tree_;  // value() of a value of the fast reader
};

}  // namespace content
