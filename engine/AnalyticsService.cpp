/*
 * Turns each event into one JSON line and appends it to the log file, which is opened and closed
 * anew for each event. TrackEvent drops events until Start has run. After that it makes sure the
 * file ends on a whole line, builds the new line, rotates the files if the line would not fit, and
 * writes. Errors on that path go through Failed, which makes the next event check the file's end
 * again before it appends.
 */
#include "engine/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they are.
void AppendString(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so bytes from 0x80 up don't turn negative and get caught by the control character
    // test; UTF-8 text passes through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// A missing file counts as 0 bytes and other errors give -1. Neither leads to a rotation; the open
// that follows in TrackEvent creates the file or reports the error.
int64_t SizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    return static_cast<int64_t>(st.st_size);
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::string dataDir, const WallClock& clock)
    : dataDir_(std::move(dataDir)), clock_(clock) {}

std::string LocalAnalyticsService::path() const { return dataDir_ + "/" + kFileName; }

void LocalAnalyticsService::Start(const std::string& developerKey, const std::string& callbackReceiver) {
    developerKey_ = developerKey;
    callbackReceiver_ = callbackReceiver;
    started_ = true;
    repaired_ = Repair();
}

std::string LocalAnalyticsService::Line(const DateTime& t, const std::string& name,
                                        const std::map<std::string, std::string>& parameters) {
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string line = "{\"time\":";
    AppendString(line, time);
    line += ",\"name\":";
    AppendString(line, name);
    line += ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) line += ',';
        first = false;
        AppendString(line, key);
        line += ':';
        AppendString(line, value);
    }
    line += "}}\n";
    return line;
}

bool LocalAnalyticsService::Repair() {
    const std::string file = path();
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    // No file yet means there is nothing to cut, so that counts as success.
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    off_t end = ok ? st.st_size : 0;
    // Back from the end to the last newline: whatever follows it is a line a kill cut short.
    off_t keep = end;
    char buf[4096];
    // Reads backwards in blocks: a 10000-byte file is read from 5904, then 1808, then 0, until a
    // newline turns up. With no newline at all, keep reaches 0 and the file is emptied.
    while (ok && keep > 0) {
        const off_t from = keep > static_cast<off_t>(sizeof buf) ? keep - static_cast<off_t>(sizeof buf) : 0;
        const ssize_t n = ::pread(fd, buf, static_cast<size_t>(keep - from), from);
        if (n != keep - from) {
            ok = false;
            break;
        }
        ssize_t i = n - 1;
        while (i >= 0 && buf[i] != '\n') --i;
        if (i >= 0) {
            keep = from + i + 1;
            break;
        }
        keep = from;
    }
    if (ok && keep != end) ok = ::ftruncate(fd, keep) == 0;
    ::close(fd);
    return ok;
}

void LocalAnalyticsService::Rotate(int64_t size) {
    if (size <= 0) return;
    const std::string file = path();
    const std::string oldest = file + "." + std::to_string(kOldFiles);
    std::remove(oldest.c_str());
    // Oldest first, so each rename moves onto a name already freed: .2 is removed, .1 becomes .2,
    // and the live file becomes .1.
    for (int i = kOldFiles - 1; i >= 1; --i) {
        const std::string from = file + "." + std::to_string(i), to = file + "." + std::to_string(i + 1);
        std::rename(from.c_str(), to.c_str());
    }
    std::rename(file.c_str(), (file + ".1").c_str());
}

void LocalAnalyticsService::Failed(const std::string& why) {
    ++failed_;
    repaired_ = false;  // a write cut short may have left half a line
    if (failing_) return;
    failing_ = true;
    Log::Info("Analytics can't write " + path() + ": " + why);
}

void LocalAnalyticsService::TrackEvent(const std::string& name,
                                       const std::map<std::string, std::string>& parameters) {
    if (!started_) return;
    if (!repaired_ && !(repaired_ = Repair())) {
        Failed(std::strerror(errno));
        return;
    }
    const std::string line = Line(ToLocal(clock_.Now()), name, parameters);
    const int64_t size = SizeOf(path());
    // 1048500 bytes plus a line of 100 passes the limit of 1048576, so the line starts a new file.
    if (size > 0 && size + static_cast<int64_t>(line.size()) > kMaxBytes) Rotate(size);
    const int fd = ::open(path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Failed(std::strerror(errno));
        return;
    }
    const ssize_t n = ::write(fd, line.data(), line.size());
    // Saved at once, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    // A short write leaves part of the line behind; Failed clears repaired_, so the next event
    // cuts it off first.
    if (n != static_cast<ssize_t>(line.size())) {
        Failed(n < 0 ? std::strerror(err) : "the disk is full");
        return;
    }
    failing_ = false;
    ++written_;
}

}  // namespace engine
