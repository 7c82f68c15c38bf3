#include "content/ContentJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace content {

namespace {

// The whole file, read into one buffer of its size; a read that fails keeps what came before it.
std::string ReadWhole(int fd) {
    struct stat st {};
    const size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    std::string text(size + 1, '\0');  // a byte more, to find the end in the same read
    size_t have = 0;
    for (;;) {
        if (have == text.size()) text.resize(text.size() * 2);
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    text.resize(have);
    return text;
}

// A zero byte (the fast reader takes it for the end of the text) or an escaped surrogate (it lets one
// stand alone): the full reader reads these, or refuses them with its own message.
bool LeftToFullReader(const std::string& text) {
    if (std::memchr(text.data(), '\0', text.size())) return true;
    for (size_t at = text.find("\\u"); at != std::string::npos; at = text.find("\\u", at + 1)) {
        if (at + 3 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D') &&
            std::strchr("89abcdefABCDEF", text[at + 3]))
            return true;
    }
    return false;
}

// No byte of the text needs checking as UTF-8.
bool IsAscii(const std::string& text) {
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        high |= word;
    }
    for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ull) == 0;
}

// The document's own building, nested no deeper than the stack allows: a deeper text is left to the
// full reader, which nests on the heap.
class NestingLimit {
public:
    static constexpr unsigned kDeepest = 1000;
    explicit NestingLimit(rapidjson::Document& d) : d_(d) {}
    bool Null() { return d_.Null(); }
    bool Bool(bool b) { return d_.Bool(b); }
    bool Int(int i) { return d_.Int(i); }
    bool Uint(unsigned u) { return d_.Uint(u); }
    bool Int64(int64_t i) { return d_.Int64(i); }
    bool Uint64(uint64_t u) { return d_.Uint64(u); }
    bool Double(double x) { return d_.Double(x); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return d_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return d_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return d_.Key(s, n, copy); }
    bool StartObject() { return ++depth_ <= kDeepest && d_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return --depth_, d_.EndObject(n); }
    bool StartArray() { return ++depth_ <= kDeepest && d_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return --depth_, d_.EndArray(n); }

private:
    rapidjson::Document& d_;
    unsigned depth_ = 0;
};

// Reads the text in place into the document; false when it refuses it.
template <unsigned flags>
bool ReadInPlace(char* text, rapidjson::Document& d) {
    bool read = false;
    auto generate = [&](rapidjson::Document& handler) {
        rapidjson::GenericInsituStringStream<rapidjson::UTF8<>> in(text);
        rapidjson::Reader reader;
        NestingLimit limited(handler);
        read = !reader.Parse<flags | rapidjson::kParseInsituFlag>(in, limited).IsError();
        return read;
    };
    d.Populate(generate);
    return read;
}

constexpr unsigned kFast = rapidjson::kParseFullPrecisionFlag;

}  // namespace

std::shared_ptr<const Document> Document::Read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ContentError(path + ": cannot be read");
    std::string text = ReadWhole(fd);
    ::close(fd);
    auto doc = std::make_shared<Document>();
    // A byte-order mark is no part of the value; the full reader skips it too.
    const size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (!LeftToFullReader(text)) {
        // The fast reader works in place, on a copy: the full reader gets the text as it stands.
        // Sixteen bytes to spare: a block read from an aligned address never passes the buffer's end.
        doc->text_.reserve(text.size() - skip + 16);
        doc->text_.assign(text, skip);
        char* in = doc->text_.data();
        constexpr unsigned kValidated = kFast | rapidjson::kParseValidateEncodingFlag;
        const bool read =
            IsAscii(text) ? ReadInPlace<kFast>(in, doc->fast_) : ReadInPlace<kValidated>(in, doc->fast_);
        if (read) return doc;
        doc->fast_.SetNull();
        doc->text_.clear();
    }
    try {
        doc->tree_ = std::make_unique<json>(json::parse(text.data(), text.data() + text.size()));
    } catch (const json::exception& e) {  // a text that is not JSON, or a number too large for a double
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
    return doc;
}

size_t Value::Size() const {
    if (tree_) return tree_->is_array() ? tree_->size() : 0;
    return fast_->IsArray() ? fast_->Size() : 0;
}

Value Value::Find(std::string_view key) const {
    if (tree_) {
        if (!tree_->is_object()) return {};
        const auto it = tree_->find(key);
        return it == tree_->end() ? Value() : Value(*it);
    }
    if (!fast_->IsObject()) return {};
    const rapidjson::Value* found = nullptr;
    for (auto it = fast_->MemberBegin(); it != fast_->MemberEnd(); ++it)
        if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == key) found = &it->value;
    return found ? Value(*found) : Value();
}

bool Value::NumberPair(double& x, double& y) const {
    if (tree_) {
        if (!tree_->is_array() || tree_->size() != 2) return false;
        const json& ex = (*tree_)[0];
        const json& ey = (*tree_)[1];
        if (!ex.is_number() || !ey.is_number()) return false;
        x = ex.get<double>();
        y = ey.get<double>();
        return true;
    }
    if (!fast_->IsArray() || fast_->Size() != 2) return false;
    const rapidjson::Value* e = fast_->Begin();
    if (!e[0].IsNumber() || !e[1].IsNumber()) return false;
    x = e[0].GetDouble();
    y = e[1].GetDouble();
    return true;
}

json Value::ToTree() const {
    if (tree_) return *tree_;
    if (fast_->IsObject()) {
        json out = json::object();
        // A key given twice: the later value stays, as with the full reader.
        ForEachMember([&](std::string_view key, Value v) { out[std::string(key)] = v.ToTree(); });
        return out;
    }
    if (fast_->IsArray()) {
        json out = json::array();
        for (size_t i = 0; i < Size(); ++i) out.push_back((*this)[i].ToTree());
        return out;
    }
    if (fast_->IsString()) return json(std::string(AsStringView()));
    if (fast_->IsBool()) return json(fast_->GetBool());
    if (fast_->IsUint64()) return json(fast_->GetUint64());
    if (fast_->IsInt64()) return json(fast_->GetInt64());
    if (fast_->IsNumber()) return json(fast_->GetDouble());
    return json();
}

json LoadFile(const std::string& path) { return Document::Read(path)->root().ToTree(); }

Value Require(Value obj, const std::string& key, const Ctx& ctx) {
    if (!obj.IsObject()) ctx.Fail("expected an object");
    const Value v = obj.Find(key);
    if (!v) (ctx / key).Fail("missing");
    return v;
}

double Number(Value v, const Ctx& ctx) {
    if (!v.IsNumber()) ctx.Fail("expected a number");
    double d = v.AsDouble();
    if (!std::isfinite(d)) ctx.Fail("expected a finite number");
    return d;
}

int Int(Value v, const Ctx& ctx) {
    if (!v.IsInteger()) ctx.Fail("expected a whole number");
    auto n = v.AsInt64();
    if (n < INT32_MIN || n > INT32_MAX) ctx.Fail("out of range");
    return static_cast<int>(n);
}

bool Bool(Value v, const Ctx& ctx) {
    if (!v.IsBool()) ctx.Fail("expected true or false");
    return v.AsBool();
}

std::string String(Value v, const Ctx& ctx) {
    if (!v.IsString()) ctx.Fail("expected a text");
    return std::string(v.AsStringView());
}

engine::Vec2 Vec2Of(Value v, const Ctx& ctx) {
    if (!v.IsArray() || v.Size() != 2) ctx.Fail("expected an array of two numbers");
    return {static_cast<float>(Number(v[0], ctx[0])), static_cast<float>(Number(v[1], ctx[1]))};
}

Value Array(Value v, const Ctx& ctx) {
    if (!v.IsArray()) ctx.Fail("expected an array");
    return v;
}

namespace {

std::string Shown(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

}  // namespace

double NumberIn(Value v, const Ctx& ctx, double lo, double hi) {
    double d = Number(v, ctx);
    if (d < lo || d > hi)
        ctx.Fail("expected a number from " + Shown(lo) + " to " + Shown(hi) + ", found " + Shown(d));
    return d;
}

int IntIn(Value v, const Ctx& ctx, int lo, int hi) {
    if (!v.IsInteger()) ctx.Fail("expected a whole number from " + Shown(lo) + " to " + Shown(hi));
    // Compared wide, so that a huge value is reported as it stands.
    bool inside;
    std::string shown;
    if (v.IsUnsigned()) {
        const uint64_t u = v.AsUint64();
        inside = hi >= 0 && u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo));
        if (!inside) shown = std::to_string(u);
    } else {
        const int64_t n = v.AsInt64();
        inside = n >= lo && n <= hi;
        if (!inside) shown = std::to_string(n);
    }
    if (!inside)
        ctx.Fail("expected a whole number from " + Shown(lo) + " to " + Shown(hi) + ", found " + shown);
    return static_cast<int>(v.AsInt64());
}

namespace {

// A pair read element by element, each checked with the message of what is wrong with it.
[[gnu::noinline]] engine::Vec2 Vec2Checked(Value v, const Ctx& ctx, engine::Vec2 lo, engine::Vec2 hi) {
    if (!v.IsArray() || v.Size() != 2) ctx.Fail("expected an array of two numbers");
    const auto x = [&](Value e, const Ctx& c) { return NumberIn(e, c, lo.x, hi.x); };
    const auto y = [&](Value e, const Ctx& c) { return NumberIn(e, c, lo.y, hi.y); };
    return {static_cast<float>(ReadUnnamed(v[0], x, [&] { return ctx[0]; })),
            static_cast<float>(ReadUnnamed(v[1], y, [&] { return ctx[1]; }))};
}

}  // namespace

engine::Vec2 Vec2In(Value v, const Ctx& ctx, engine::Vec2 lo, engine::Vec2 hi) {
    // Two good numbers, the usual case, are taken at once.
    double x, y;
    if (v.NumberPair(x, y) && x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y && std::isfinite(x) &&
        std::isfinite(y))
        return {static_cast<float>(x), static_cast<float>(y)};
    return Vec2Checked(v, ctx, lo, hi);
}

namespace {

// Only printable ASCII: no byte of 0x80 and up, none below a space, no DEL. Eight bytes at a time,
// the last eight overlapping the word before; a text shorter than eight bytes is filled with spaces.
bool PrintableAscii(std::string_view s) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const auto bad = [&](uint64_t w) {
        const uint64_t del = w ^ (0x7F * kOnes);
        return ((w | ((w - 0x20 * kOnes) & ~w) | ((del - kOnes) & ~del)) & kHigh) != 0;
    };
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, sizeof w);
        if (bad(w)) return false;
    }
    if (i == s.size()) return true;
    uint64_t w = 0x20 * kOnes;
    if (s.size() >= 8) std::memcpy(&w, s.data() + s.size() - 8, sizeof w);
    else
        for (; i < s.size(); ++i) w = w << 8 | static_cast<unsigned char>(s[i]);
    return !bad(w);
}

}  // namespace

std::string TextIn(Value v, const Ctx& ctx, size_t maxChars, TextKind kind) {
    return std::string(TextViewIn(v, ctx, maxChars, kind));
}

std::string_view TextViewIn(Value v, const Ctx& ctx, size_t maxChars, TextKind kind) {
    if (!v.IsString()) ctx.Fail("expected a text");
    const std::string_view s = v.AsStringView();
    // One byte a character: the usual short text is good as it stands.
    if (s.size() <= maxChars && (!s.empty() || kind == TextKind::Label) && PrintableAscii(s)) return s;
    if (s.empty() && kind == TextKind::Name) ctx.Fail("expected a name, found an empty text");
    size_t chars = 0;
    for (unsigned char ch : s) {
        if ((ch < 0x20 && !(ch == '\n' && kind == TextKind::Label)) || ch == 0x7F)
            ctx.Fail("a control character in the text");
        if ((ch & 0xC0) != 0x80) ++chars;  // continuation bytes belong to the character before
    }
    if (chars > maxChars)
        ctx.Fail("expected at most " + std::to_string(maxChars) + " characters, found " +
                 std::to_string(chars));
    return s;
}

Node Node::File(const std::string& path) {
    std::shared_ptr<const Document> document = Document::Read(path);
    const Value root = document->root();
    return Node(std::move(document), root, Ctx{path, ""});
}

Node::Node(std::shared_ptr<const json> document, const json& value, Ctx ctx)
    : document_(std::move(document)), value_(value), ctx_(std::move(ctx)) {}

Node::Node(std::shared_ptr<const void> document, Value value, Ctx ctx)
    : document_(std::move(document)), value_(value), ctx_(std::move(ctx)) {}

Node::Node(std::shared_ptr<const void> document, Value value, std::shared_ptr<const Ctx> list, size_t index)
    : document_(std::move(document)), value_(value), list_(std::move(list)), index_(index) {}

const Ctx& Node::ctx() const {
    if (list_) {
        ctx_ = (*list_)[index_];
        list_.reset();
    }
    return ctx_;
}

Value Node::Member(const std::string& key) const {
    if (value_.IsObject())
        if (const Value v = value_.Find(key)) return v;
    return Require(value_, key, ctx());
}

int Node::AsInt(int lo, int hi) const {
    const auto read = [&](Value v, const Ctx& c) { return IntIn(v, c, lo, hi); };
    return ReadUnnamed(value_, read, [&] { return ctx(); });
}

engine::Vec2 Node::AsVec2(engine::Vec2 lo, engine::Vec2 hi) const {
    const auto read = [&](Value v, const Ctx& c) { return Vec2In(v, c, lo, hi); };
    return ReadUnnamed(value_, read, [&] { return ctx(); });
}

std::string Node::AsText(size_t maxChars, TextKind kind) const {
    const auto read = [&](Value v, const Ctx& c) { return TextViewIn(v, c, maxChars, kind); };
    return std::string(ReadUnnamed(value_, read, [&] { return ctx(); }));
}

const json& Node::value() const {
    if (const json* tree = value_.tree()) return *tree;
    if (!tree_) tree_ = std::make_shared<const json>(value_.ToTree());
    return *tree_;
}

bool Node::Has(const std::string& key) const { return static_cast<bool>(value_.Find(key)); }

Node Node::Field(const std::string& key) const {
    return Node(document_, Member(key), ctx() / key);
}

Node Node::Object(const std::string& key) const {
    Node n = Field(key);
    if (!n.value_.IsObject()) n.ctx().Fail("expected an object");
    return n;
}

std::vector<Node> Node::Array(const std::string& key) const {
    const Value v = Member(key);
    auto c = std::make_shared<const Ctx>(ctx() / key);
    const Value list = content::Array(v, *c);
    std::vector<Node> out;
    out.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) out.push_back(Node(document_, list[i], c, i));
    return out;
}

// A field's reads run without its path, which is spelled out only for a value that is refused.
double Node::Number(const std::string& key, double lo, double hi) const {
    const auto read = [&](Value v, const Ctx& c) { return NumberIn(v, c, lo, hi); };
    return ReadUnnamed(Member(key), read, [&] { return ctx() / key; });
}

float Node::Float(const std::string& key, double lo, double hi) const {
    return static_cast<float>(Number(key, lo, hi));
}

int Node::Int(const std::string& key, int lo, int hi) const {
    const auto read = [&](Value v, const Ctx& c) { return IntIn(v, c, lo, hi); };
    return ReadUnnamed(Member(key), read, [&] { return ctx() / key; });
}

bool Node::Bool(const std::string& key) const {
    return ReadUnnamed(Member(key), content::Bool, [&] { return ctx() / key; });
}

engine::Vec2 Node::Vec2(const std::string& key, engine::Vec2 lo, engine::Vec2 hi) const {
    const auto read = [&](Value v, const Ctx& c) { return Vec2In(v, c, lo, hi); };
    return ReadUnnamed(Member(key), read, [&] { return ctx() / key; });
}

std::string Node::Text(const std::string& key, size_t maxChars, TextKind kind) const {
    const auto read = [&](Value v, const Ctx& c) { return TextViewIn(v, c, maxChars, kind); };
    return std::string(ReadUnnamed(Member(key), read, [&] { return ctx() / key; }));
}

std::array<float, 4> Node::Rgba(const std::string& key) const {
    const Value v = Member(key);
    std::array<float, 4> f{};
    // Four good channels are taken at once; anything else is read one by one below.
    bool good = v.IsArray() && v.Size() == 4;
    for (size_t i = 0; good && i < 4; ++i) {
        const Value e = v[i];
        good = e.IsNumber() && std::isfinite(e.AsDouble());
        if (good) f[i] = static_cast<float>(e.AsDouble());
        good = good && f[i] >= 0 && f[i] <= 1;
    }
    if (good) return f;
    const Ctx c = ctx() / key;
    if (!v.IsArray() || v.Size() != 4) c.Fail("expected an array of four numbers (r, g, b, a)");
    for (size_t i = 0; i < 4; ++i) {
        f[i] = static_cast<float>(content::Number(v[i], c[i]));
        if (f[i] < 0 || f[i] > 1) c[i].Fail("expected a number from 0 to 1");
    }
    return f;
}

size_t Node::OneOf(const std::string& key, std::initializer_list<const char*> choices) const {
    const Value v = Member(key);
    size_t i = 0;
    if (v.IsString()) {
        const std::string_view s = v.AsStringView();
        for (const char* choice : choices) {
            if (s == choice) return i;
            ++i;
        }
    }
    const Ctx c = ctx() / key;
    String(v, c);
    std::string expected;
    i = 0;
    for (const char* choice : choices) {
        if (i > 0) expected += i + 1 == choices.size() ? " or " : ", ";
        expected += std::string("\"") + choice + "\"";
        ++i;
    }
    c.Fail("expected " + expected);
}

}  // namespace content
