#include "engine/Events.h"

#include <algorithm>

namespace engine {

std::size_t detail::NextEventType() {
    static std::size_t next = 0;
    return next++;
}

void Events::Add(std::size_t type, Listener listener) {
    if (type >= channels_.size()) channels_.resize(type + 1);
    channels_[type].push_back(std::move(listener));
}

void Events::Disconnect(const void* owner) {
    if (!owner) return;
    for (auto& channel : channels_)
        for (Listener& l : channel)
            if (l.owner == owner && l.call) {
                // A callable may be running right now: it is released once the publish is over.
                l.call = nullptr;
                dirty_ = true;
            }
    if (busy_ == 0 && dirty_) Compact();
}

void Events::Compact() {
    dirty_ = false;
    for (auto& channel : channels_)
        std::erase_if(channel, [](const Listener& l) { return l.call == nullptr; });
}

}  // namespace engine
