#include "content/ContentJson.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace content {

json LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
}

const json& Require(const json& obj, const std::string& key, const Ctx& ctx) {
    if (!obj.is_object()) ctx.Fail("expected an object");
    auto it = obj.find(key);
    if (it == obj.end()) (ctx / key).Fail("missing");
    return *it;
}

double Number(const json& v, const Ctx& ctx) {
    if (!v.is_number()) ctx.Fail("expected a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) ctx.Fail("expected a finite number");
    return d;
}

int Int(const json& v, const Ctx& ctx) {
    if (!v.is_number_integer()) ctx.Fail("expected a whole number");
    auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) ctx.Fail("out of range");
    return static_cast<int>(n);
}

bool Bool(const json& v, const Ctx& ctx) {
    if (!v.is_boolean()) ctx.Fail("expected true or false");
    return v.get<bool>();
}

std::string String(const json& v, const Ctx& ctx) {
    if (!v.is_string()) ctx.Fail("expected a text");
    return v.get<std::string>();
}

engine::Vec2 Vec2Of(const json& v, const Ctx& ctx) {
    if (!v.is_array() || v.size() != 2) ctx.Fail("expected an array of two numbers");
    return {static_cast<float>(Number(v[0], ctx[0])), static_cast<float>(Number(v[1], ctx[1]))};
}

const json& Array(const json& v, const Ctx& ctx) {
    if (!v.is_array()) ctx.Fail("expected an array");
    return v;
}

namespace {

std::string Shown(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

}  // namespace

double NumberIn(const json& v, const Ctx& ctx, double lo, double hi) {
    double d = Number(v, ctx);
    if (d < lo || d > hi)
        ctx.Fail("expected a number from " + Shown(lo) + " to " + Shown(hi) + ", found " + Shown(d));
    return d;
}

int IntIn(const json& v, const Ctx& ctx, int lo, int hi) {
    if (!v.is_number_integer()) ctx.Fail("expected a whole number from " + Shown(lo) + " to " + Shown(hi));
    // Compared wide, so that a huge value is reported as it stands.
    bool inside;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        inside = hi >= 0 && u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo));
    } else {
        const int64_t n = v.get<int64_t>();
        inside = n >= lo && n <= hi;
    }
    if (!inside)
        ctx.Fail("expected a whole number from " + Shown(lo) + " to " + Shown(hi) + ", found " + v.dump());
    return static_cast<int>(v.get<int64_t>());
}

engine::Vec2 Vec2In(const json& v, const Ctx& ctx, engine::Vec2 lo, engine::Vec2 hi) {
    if (!v.is_array() || v.size() != 2) ctx.Fail("expected an array of two numbers");
    return {static_cast<float>(NumberIn(v[0], ctx[0], lo.x, hi.x)),
            static_cast<float>(NumberIn(v[1], ctx[1], lo.y, hi.y))};
}

std::string TextIn(const json& v, const Ctx& ctx, size_t maxChars, TextKind kind) {
    std::string s = String(v, ctx);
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

}  // namespace content

namespace content {

Node Node::File(const std::string& path) {
    auto document = std::make_shared<const json>(LoadFile(path));
    const json& root = *document;
    return Node(std::move(document), root, Ctx{path, ""});
}

Node::Node(std::shared_ptr<const json> document, const json& value, Ctx ctx)
    : document_(std::move(document)), value_(&value), ctx_(std::move(ctx)) {}

bool Node::Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }

Node Node::Field(const std::string& key) const {
    return Node(document_, Require(*value_, key, ctx_), ctx_ / key);
}

Node Node::Object(const std::string& key) const {
    Node n = Field(key);
    if (!n.value().is_object()) n.ctx().Fail("expected an object");
    return n;
}

std::vector<Node> Node::Array(const std::string& key) const {
    const Ctx c = ctx_ / key;
    const json& list = content::Array(Require(*value_, key, ctx_), c);
    std::vector<Node> out;
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) out.emplace_back(document_, list[i], c[i]);
    return out;
}

double Node::Number(const std::string& key, double lo, double hi) const {
    return NumberIn(Require(*value_, key, ctx_), ctx_ / key, lo, hi);
}

float Node::Float(const std::string& key, double lo, double hi) const {
    return static_cast<float>(Number(key, lo, hi));
}

int Node::Int(const std::string& key, int lo, int hi) const {
    return IntIn(Require(*value_, key, ctx_), ctx_ / key, lo, hi);
}

bool Node::Bool(const std::string& key) const {
    return content::Bool(Require(*value_, key, ctx_), ctx_ / key);
}

engine::Vec2 Node::Vec2(const std::string& key, engine::Vec2 lo, engine::Vec2 hi) const {
    return Vec2In(Require(*value_, key, ctx_), ctx_ / key, lo, hi);
}

std::string Node::Text(const std::string& key, size_t maxChars, TextKind kind) const {
    return TextIn(Require(*value_, key, ctx_), ctx_ / key, maxChars, kind);
}

std::array<float, 4> Node::Rgba(const std::string& key) const {
    const json& v = Require(*value_, key, ctx_);
    const Ctx c = ctx_ / key;
    if (!v.is_array() || v.size() != 4) c.Fail("expected an array of four numbers (r, g, b, a)");
    std::array<float, 4> f{};
    for (size_t i = 0; i < 4; ++i) {
        f[i] = static_cast<float>(content::Number(v[i], c[i]));
        if (f[i] < 0 || f[i] > 1) c[i].Fail("expected a number from 0 to 1");
    }
    return f;
}

size_t Node::OneOf(const std::string& key, std::initializer_list<const char*> choices) const {
    const Ctx c = ctx_ / key;
    const std::string s = String(Require(*value_, key, ctx_), c);
    size_t i = 0;
    for (const char* choice : choices) {
        if (s == choice) return i;
        ++i;
    }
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
