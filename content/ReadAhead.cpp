#include "content/ReadAhead.h"

#include <system_error>
#include <utility>

namespace content {

ReadAhead::ReadAhead(std::vector<std::string> paths)
    : paths_(std::move(paths)),
      documents_(paths_.size()),
      errors_(paths_.size()),
      states_(paths_.size(), State::Waiting),
      back_(paths_.size()) {
    try {
        helper_ = engine::Thread([this] { Work(); });
    } catch (const std::system_error&) {  // no helper: every reader reads its own file
        stop_ = true;
    }
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (helper_.joinable()) helper_.join();
}

void ReadAhead::ReadOne(size_t i, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::shared_ptr<const Document> document;
    std::exception_ptr error;
    try {
        document = Document::Read(paths_[i]);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    documents_[i] = std::move(document);
    errors_[i] = error;
    states_[i] = State::Read;
    read_.notify_all();
}

void ReadAhead::Work() {
    std::unique_lock lock(mutex_);
    // The helper takes the files from the front; the reader, while it would wait, from the back.
    while (!stop_) {
        while (front_ < back_ && states_[front_] != State::Waiting) ++front_;
        if (front_ >= back_) break;
        states_[front_] = State::Reading;
        ReadOne(front_, lock);
    }
}

std::shared_ptr<const Document> ReadAhead::Take(size_t i) {
    std::unique_lock lock(mutex_);
    while (states_[i] != State::Read) {
        if (states_[i] == State::Waiting) {
            // Nobody has started it (or there is no helper): the reader reads it as it would alone.
            states_[i] = State::Reading;
            lock.unlock();
            return Document::Read(paths_[i]);
        }
        // The helper is on it: the last file nobody has started is read meanwhile.
        while (back_ > i + 1 && states_[back_ - 1] != State::Waiting) --back_;
        if (!stop_ && back_ > i + 1) {
            states_[--back_] = State::Reading;
            ReadOne(back_, lock);
        } else {
            read_.wait(lock, [&] { return states_[i] == State::Read; });
        }
    }
    if (errors_[i]) std::rethrow_exception(std::exchange(errors_[i], nullptr));
    std::shared_ptr<const Document> document = std::move(documents_[i]);
    lock.unlock();
    return document ? document : Document::Read(paths_[i]);
}

}  // namespace content
