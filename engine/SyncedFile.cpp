/*
 * Pushes bytes through to the disk with POSIX write and fsync, for a file's contents and for a
 * folder's entries.
 */
#include "engine/SyncedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

bool WriteAllAndSync(int fd, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, at + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A zero return sets no errno, so EIO gives the caller a reason and the loop cannot spin.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

void SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine
