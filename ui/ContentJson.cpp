/*
 * Loads JSON content and turns its values into checked C++ ones. LoadFile yields the parsed
 * document, Require picks a member, and the typed readers test the kind before converting. Each
 * takes a Ctx that grows along with the path, so the ContentError thrown on a bad value can name
 * its field.
 */
#include "ui/ContentJson.h"

#include <cmath>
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
        // Rethrown as ContentError, so callers handle one error type for unreadable and malformed
        // files alike.
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
}

// The result refers into `obj`, which must outlive it.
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
    // Read wide and checked before narrowing, so 3000000000 is reported instead of wrapping. A
    // number written as 2.0 has already been refused.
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

}  // namespace content
