/*
 * Keeps one handler and one list of addresses for the whole process, each made on first use so
 * that no static initialisation order matters; an address goes to the handler or to the list.
 */
#include "engine/Platform.h"

namespace engine {
namespace {

Platform::AddressHandler& Handler() {
    static Platform::AddressHandler handler;
    return handler;
}

std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
}

}  // namespace

void Platform::OpenAddress(const std::string& address) {
    if (Handler()) Handler()(address);
    else Opened().push_back(address);
}

void Platform::SetAddressHandler(AddressHandler handler) { Handler() = std::move(handler); }

const std::vector<std::string>& Platform::OpenedAddresses() { return Opened(); }

void Platform::ClearOpenedAddresses() { Opened().clear(); }

}  // namespace engine
