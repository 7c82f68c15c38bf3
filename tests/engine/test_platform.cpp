/*
 * Checks that an opened address goes either to the installed handler or into the recorded list,
 * not both, with handler and list reached through static calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform.h"

using engine::Platform;

TEST(Platform, AddressesAreRecordedUntilAHandlerTakesThem) {
    Platform::ClearOpenedAddresses();
    Platform::OpenAddress("https://example.org/a");
    std::vector<std::string> handled;
    Platform::SetAddressHandler([&](const std::string& a) { handled.push_back(a); });
    Platform::OpenAddress("https://example.org/b?x=1&y=\"2\"");  // passed on as it stands
    Platform::SetAddressHandler(nullptr);
    Platform::OpenAddress("https://example.org/c");
    EXPECT_EQ(handled, (std::vector<std::string>{"https://example.org/b?x=1&y=\"2\""}));
    EXPECT_EQ(Platform::OpenedAddresses(), (std::vector<std::string>{"https://example.org/a", "https://example.org/c"}));
    // The list outlives this test, so it is emptied again for whatever runs next.
    Platform::ClearOpenedAddresses();
}
