#include "content/ContentJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace content {

namespace {

// Which file a path names, as it stood when it was read: a file changed since then is read again.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> Identify(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileId{st.st_dev, st.st_ino, st.st_size,
                  static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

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

json ParseFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ContentError(path + ": cannot be read");
    const std::string text = ReadWhole(fd);
    ::close(fd);
    try {
        return json::parse(text.data(), text.data() + text.size());
    } catch (const json::parse_error& e) {
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
}

// The files read ahead, each parsed on a helper thread and taken once, by the first LoadFile of it.
class ReadAheadFiles {
public:
    // The folder is listed on the first helper, so that the caller only waits for one thread to be
    // made; a reader that comes before the list is whole waits for it.
    void Start(std::string dir) {
        // What an earlier start left is let go first.
        JoinAll();
        std::lock_guard lock(mutex_);
        entries_.clear();
        listing_ = true;
        try {
            threads_.emplace_back([this, dir = std::move(dir)] { ListAndWork(dir); });
        } catch (const std::system_error&) {  // no helper: every reader reads its own file
            listing_ = false;
        }
    }

    // The parsed file, when it was read ahead and has not changed since; else nothing.
    std::optional<json> Take(const std::string& path) {
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return !listing_; });
            if (entries_.empty()) return std::nullopt;
        }
        const std::optional<FileId> id = Identify(path);
        if (!id) return std::nullopt;
        std::unique_lock lock(mutex_);
        for (Entry& e : entries_) {
            if (e.taken || !(e.id == *id)) continue;
            e.taken = true;
            // No helper has come to it yet: the caller reads it itself.
            if (!e.claimed) {
                e.claimed = true;
                return std::nullopt;
            }
            done_.wait(lock, [&] { return e.ready; });
            if (e.error) std::rethrow_exception(e.error);
            return std::move(e.document);
        }
        return std::nullopt;
    }

    ~ReadAheadFiles() { JoinAll(); }

private:
    struct Entry {
        std::string path;
        FileId id;
        json document;
        std::exception_ptr error;
        bool claimed = false;  // a helper is parsing it
        bool ready = false;
        bool taken = false;
    };

    // The first helper adds the others as it starts them: joined until none is left.
    void JoinAll() {
        for (;;) {
            std::vector<std::thread> all;
            {
                std::lock_guard lock(mutex_);
                all.swap(threads_);
            }
            if (all.empty()) return;
            for (std::thread& t : all) t.join();
        }
    }

    // The content's own depth: its files and those of its folders (screens/), nothing deeper; then
    // the other helpers are started and this one works beside them.
    void ListAndWork(const std::string& dir) {
        std::vector<Entry> found;
        try {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (it.depth() >= 1) it.disable_recursion_pending();
                if (it->path().extension() != ".json") continue;
                std::string path = it->path().string();
                if (std::optional<FileId> id = Identify(path)) {
                    Entry& e = found.emplace_back();
                    e.path = std::move(path);
                    e.id = *id;
                }
            }
            // The biggest first, so that the helpers finish together.
            std::sort(found.begin(), found.end(),
                      [](const Entry& a, const Entry& b) { return a.id.size > b.id.size; });
        } catch (...) {  // nothing read ahead: every reader reads its own file
            found.clear();
        }
        const unsigned helpers = std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency() / 2));
        const unsigned n = std::min<unsigned>(helpers, static_cast<unsigned>(found.size()));
        {
            std::lock_guard lock(mutex_);
            entries_ = std::move(found);
            listing_ = false;
        }
        done_.notify_all();
        std::vector<std::thread> others;
        try {
            for (unsigned i = 1; i < n; ++i) others.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {  // fewer helpers; what none takes, its reader reads
        }
        {
            std::lock_guard held(mutex_);
            for (std::thread& t : others) threads_.push_back(std::move(t));
        }
        if (n > 0) Work();
    }

    void Work() {
        for (;;) {
            Entry* e = nullptr;
            {
                std::lock_guard lock(mutex_);
                for (Entry& candidate : entries_)
                    if (!candidate.claimed && !candidate.taken) {
                        e = &candidate;
                        break;
                    }
                if (!e) return;
                e->claimed = true;
            }
            json document;
            std::exception_ptr error;
            try {
                document = ParseFile(e->path);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                e->document = std::move(document);
                e->error = error;
                e->ready = true;
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Entry> entries_;  // fixed while the helpers run: they hold pointers into it
    bool listing_ = false;        // the first helper is still listing the folder
    std::vector<std::thread> threads_;
};

ReadAheadFiles& ReadAhead() {
    static ReadAheadFiles files;
    return files;
}

// Documents let go of on a helper thread of their own: freeing a big one costs the start as much as
// building it. The thread starts with the first, waits for more and ends with the process.
class Discards {
public:
    void Add(json&& document) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(document));
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Work(); });
            } catch (const std::system_error&) {  // no thread to be had: freed here and now
                queue_.clear();
                return;
            }
        }
        more_.notify_one();
    }

    ~Discards() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        more_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            more_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::vector<json> batch;
            batch.swap(queue_);
            lock.unlock();
            batch.clear();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<json> queue_;
    std::thread thread_;
    bool stop_ = false;
};

Discards& DiscardQueue() {
    static Discards discards;
    return discards;
}

}  // namespace

void ReadAheadFolder(const std::string& dir) { ReadAhead().Start(dir); }

void Discard(json&& document) { DiscardQueue().Add(std::move(document)); }

json LoadFile(const std::string& path) {
    if (std::optional<json> early = ReadAhead().Take(path)) return std::move(*early);
    return ParseFile(path);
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
    const auto x = [&](const json& e, const Ctx& c) { return NumberIn(e, c, lo.x, hi.x); };
    const auto y = [&](const json& e, const Ctx& c) { return NumberIn(e, c, lo.y, hi.y); };
    return {static_cast<float>(ReadUnnamed(v[0], x, [&] { return ctx[0]; })),
            static_cast<float>(ReadUnnamed(v[1], y, [&] { return ctx[1]; }))};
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
    // The last node of the file lets its document go to the helper that frees it.
    std::shared_ptr<const json> document(new json(LoadFile(path)), [](const json* d) {
        Discard(std::move(*const_cast<json*>(d)));
        delete d;
    });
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
