/*
 * Joins each store's address prefix to the game's identifier: rating addresses once and in place,
 * share addresses afresh on each call.
 */
#include "services/PackagesManager.h"

void PackagesManager::SetRateUrls() {
    // Load clears this flag, since it brings back bare prefixes.
    if (rateUrlsSet_) return;
    rateUrlsSet_ = true;
    AmazonUrlRate += AmazonBundle;
    GoogleUrlRate += GoogleBundle;
    // The Apple store knows the game by its number, not by its bundle identifier.
    IOSUrlRate += AppleShareSuffix;
}

std::string PackagesManager::RateUrl() const {
    switch (whichStore) {
        case App_Stores::Amazon: return AmazonUrlRate;
        case App_Stores::Google: return GoogleUrlRate;
        case App_Stores::IOS: return IOSUrlRate;
    }
    // Reached only if whichStore holds a value outside the enumerators.
    return {};
}

std::string PackagesManager::GetShareURL() const {
    switch (whichStore) {
        case App_Stores::Amazon: return AmazonUrlShare + AmazonShareSuffix;
        case App_Stores::Google: return GoogleUrlShare + GoogleBundle;
        case App_Stores::IOS: return IOSUrlShare + AppleShareSuffix;
    }
    return {};
}
