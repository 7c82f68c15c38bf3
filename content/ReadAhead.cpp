#include "content/ReadAhead.h"

#include <system_error>
#include <utility>

namespace content {

ReadAhead::ReadAhead(std::vector<std::string> paths)
    : paths_(std::move(paths)), documents_(paths_.size()), errors_(paths_.size()) {
    try {
        helper_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {  // no helper: every reader reads its own file
        done_ = paths_.size();
    }
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (helper_.joinable()) helper_.join();
}

void ReadAhead::Work() {
    for (size_t i = 0; i < paths_.size(); ++i) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        std::shared_ptr<const Document> document;
        std::exception_ptr error;
        try {
            document = Document::Read(paths_[i]);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            documents_[i] = std::move(document);
            errors_[i] = error;
            done_ = i + 1;
        }
        read_.notify_all();
    }
}

std::shared_ptr<const Document> ReadAhead::Take(size_t i) {
    std::unique_lock lock(mutex_);
    read_.wait(lock, [&] { return done_ > i; });
    if (errors_[i]) std::rethrow_exception(std::exchange(errors_[i], nullptr));
    std::shared_ptr<const Document> document = std::move(documents_[i]);
    lock.unlock();
    return document ? document : Document::Read(paths_[i]);
}

}  // namespace content
