// PackagesManager knows which application store this build is for and builds the addresses of
// the game's page in that store: the rating page the career screen and the rate dialog open, and
// the web page a share would send.
//
//   packages.Load(content::Node::File(dir + "stores.json"));  // the configuration, checked
//   packages.SetRateUrls();                                   // once, at scene creation
//   engine::Platform::OpenAddress(packages.RateUrl());
#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"

namespace content {
class Node;
}  // namespace content

enum class App_Stores : int { Amazon = 0, Google = 1, IOS = 2 };

class PackagesManager : public engine::Component {
public:
    App_Stores whichStore = App_Stores::Google;
    // The publisher per store; shown nowhere in the game.
    std::string AmazonCompany, GoogleCompany, IOSCompany;
    std::string AmazonBundle, GoogleBundle;
    std::string IOSBundle;  // the Apple store rates and shares through AppleShareSuffix instead
    // The stores' app-page link prefixes until SetRateUrls completes them.
    std::string AmazonUrlRate, GoogleUrlRate, IOSUrlRate;
    // The web pages a share opens, before their identifiers.
    std::string AmazonUrlShare, GoogleUrlShare, IOSUrlShare;
    std::string AmazonShareSuffix;  // the tail of the game's Amazon web page
    std::string AppleShareSuffix;   // the game's numeric identifier in the Apple store

    // The store configuration (stores.json); throws ContentError naming the file and the field,
    // and changes nothing then. Every address is https and stays one after its identifier.
    void Load(const content::Node& stores);
    // Completes the three rating addresses: prefix followed by the identifier, nothing between.
    // A second call changes nothing, so an identifier is never added twice.
    void SetRateUrls();
    // The rating address of whichStore; empty for a store this game does not know.
    std::string RateUrl() const;
    // The web address of the game's page in the store of whichStore; empty for any other store.
    std::string GetShareURL() const;

    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PackagesManager>(*this); }

private:
    bool rateUrlsSet_ = false;
};
