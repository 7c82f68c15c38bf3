// Content files read on a helper thread while the caller builds from the ones before them.
//
//   content::ReadAhead early({dir + "layout.json", dir + "screens/boost.json"});
//   for (size_t i = 0; i < early.paths().size(); ++i) Build(early.paths()[i], early.Take(i));
#pragma once
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content/ContentJson.h"
#include "engine/Thread.h"

namespace content {

// Files read one after the other on a helper thread while the caller goes on with other work; each
// is taken once, by its reader, which gets what reading it itself would have given: the document,
// or what the reading threw. A reader that would wait for the helper reads the last file nobody has
// started instead, so that the two share the work. Without a helper, each reader reads its own file.
class ReadAhead {
public:
    explicit ReadAhead(std::vector<std::string> paths);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    const std::vector<std::string>& paths() const { return paths_; }
    // The document of paths()[i], once it is read.
    std::shared_ptr<const Document> Take(size_t i);

private:
    enum class State : unsigned char { Waiting, Reading, Read };
    void Work();
    // Reads paths_[i], which the caller has marked Reading, and keeps what came of it.
    void ReadOne(size_t i, std::unique_lock<std::mutex>& lock);

    std::vector<std::string> paths_;
    std::vector<std::shared_ptr<const Document>> documents_;
    std::vector<std::exception_ptr> errors_;
    std::vector<State> states_;
    std::mutex mutex_;
    std::condition_variable read_;
    size_t front_ = 0;    // no file before this one is still Waiting
    size_t back_ = 0;     // nor any from this one on
    bool stop_ = false;   // the caller is gone: the rest are not read
    engine::Thread helper_;
};

}  // namespace content
