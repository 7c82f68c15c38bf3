// Asks the system to do things outside the game, such as opening a web or store address.
//
// The front end installs a handler that passes the address to the system as it stands (an
// address is never made into a shell command). Without a handler, as in headless runs and
// tests, every address asked for is recorded instead.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Platform {
public:
    using AddressHandler = std::function<void(const std::string& address)>;

    // Opens the address in the system's browser or store.
    static void OpenAddress(const std::string& address);
    // An empty handler goes back to recording.
    static void SetAddressHandler(AddressHandler handler);
    // The addresses asked for while no handler was set, oldest first.
    static const std::vector<std::string>& OpenedAddresses();
    static void ClearOpenedAddresses();
};

}  // namespace engine
