// Writing files that must survive a crash: all the bytes, then a sync, and the folder's names synced
// once a file was made or renamed in it.
//
//   if (!engine::WriteAllAndSync(fd, bytes.data(), bytes.size())) why = std::strerror(errno);
//   engine::SyncFolder(dir);  // the new name stays after a crash
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Writes every byte to fd (again after an interrupted write) and syncs it to the disk; false with
// errno set when a write or the sync fails.
bool WriteAllAndSync(int fd, const void* bytes, std::size_t size);

// Syncs a folder, so that the names made or changed in it stay after a crash; does nothing when the
// folder cannot be opened.
void SyncFolder(const std::string& dir);

}  // namespace engine
