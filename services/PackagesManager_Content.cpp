// PackagesManager from stores.json: the store of the build, the identifiers and the address
// prefixes, each checked so that every address the game can open is a plain https address.
#include <initializer_list>
#include <string>

#include "content/ContentJson.h"
#include "services/PackagesManager.h"

namespace {

constexpr size_t kAddressChars = 200;
constexpr size_t kIdentifierChars = 100;

// An address prefix: https, no spaces or control characters, room left for its identifier.
std::string Prefix(const content::Node& root, const char* key) {
    const content::Ctx kc = root.ctx() / key;
    std::string a = content::String(root.Field(key).view(), kc);
    if (a.rfind("https://", 0) != 0 || a.size() <= 8) kc.Fail("expected an address starting with \"https://\"");
    if (a.size() > kAddressChars - kIdentifierChars)
        kc.Fail("expected an address of at most " + std::to_string(kAddressChars - kIdentifierChars) + " characters");
    for (unsigned char ch : a)
        if (ch <= ' ' || ch >= 0x7F) kc.Fail("an address has no spaces, control or non-ASCII characters");
    return a;
}

// An identifier that goes at the end of an address as it stands: letters, digits and the
// characters given, never empty.
std::string Identifier(const content::Node& root, const char* key, const std::string& others,
                       const char* what) {
    const content::Ctx kc = root.ctx() / key;
    std::string id = content::String(root.Field(key).view(), kc);
    if (id.empty() || id.size() > kIdentifierChars)
        kc.Fail("expected " + std::string(what) + " of 1 to " + std::to_string(kIdentifierChars) + " characters");
    for (unsigned char ch : id) {
        const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (!alnum && others.find(static_cast<char>(ch)) == std::string::npos)
            kc.Fail("expected " + std::string(what) + " (letters, digits" +
                    (others.empty() ? std::string() : " and \"" + others + "\"") + ")");
    }
    return id;
}

void EndsWith(const content::Node& root, const char* key, const std::string& a,
              std::initializer_list<const char*> tails, const char* what) {
    for (const char* t : tails)
        if (a.size() >= std::string(t).size() && a.compare(a.size() - std::string(t).size(), std::string::npos, t) == 0)
            return;
    (root.ctx() / key).Fail(std::string("expected the address to end in ") + what);
}

}  // namespace

void PackagesManager::Load(const content::Node& stores) {
    // Read everything first, so that bad content leaves the manager as it was.
    const auto store = static_cast<App_Stores>(stores.OneOf("whichStore", {"Amazon", "Google", "IOS"}));
    std::string amazonCompany = stores.Text("AmazonCompany", 60);
    std::string googleCompany = stores.Text("GoogleCompany", 60);
    std::string iosCompany = stores.Text("IOSCompany", 60);
    std::string amazonBundle = Identifier(stores, "AmazonBundle", "._", "a bundle identifier");
    std::string googleBundle = Identifier(stores, "GoogleBundle", "._", "a bundle identifier");
    std::string iosBundle = Identifier(stores, "IOSBundle", ".-", "a bundle identifier");
    std::string amazonSuffix = Identifier(stores, "AmazonShareSuffix", "/-_.", "a page path");
    std::string appleSuffix = Identifier(stores, "AppleShareSuffix", "", "a numeric identifier");
    if (appleSuffix.find_first_not_of("0123456789") != std::string::npos)
        (stores.ctx() / "AppleShareSuffix").Fail("expected the numeric identifier of the game (digits only)");
    // The in-app links take the identifier last: Amazon's as its query key "p", Google's as "id",
    // the Apple store's right after "id".
    std::string amazonRate = Prefix(stores, "AmazonUrlRate");
    EndsWith(stores, "AmazonUrlRate", amazonRate, {"?p=", "&p="}, "the query key \"p\" (\"?p=\")");
    std::string googleRate = Prefix(stores, "GoogleUrlRate");
    EndsWith(stores, "GoogleUrlRate", googleRate, {"?id=", "&id="}, "the query key \"id\" (\"?id=\")");
    std::string iosRate = Prefix(stores, "IOSUrlRate");
    EndsWith(stores, "IOSUrlRate", iosRate, {"/id"}, "\"/id\"");
    std::string amazonShare = Prefix(stores, "AmazonUrlShare");
    EndsWith(stores, "AmazonUrlShare", amazonShare, {"/"}, "\"/\"");
    std::string googleShare = Prefix(stores, "GoogleUrlShare");
    EndsWith(stores, "GoogleUrlShare", googleShare, {"?id=", "&id="}, "the query key \"id\" (\"?id=\")");
    std::string iosShare = Prefix(stores, "IOSUrlShare");
    EndsWith(stores, "IOSUrlShare", iosShare, {"/id"}, "\"/id\"");

    whichStore = store;
    AmazonCompany = std::move(amazonCompany);
    GoogleCompany = std::move(googleCompany);
    IOSCompany = std::move(iosCompany);
    AmazonBundle = std::move(amazonBundle);
    GoogleBundle = std::move(googleBundle);
    IOSBundle = std::move(iosBundle);
    AmazonShareSuffix = std::move(amazonSuffix);
    AppleShareSuffix = std::move(appleSuffix);
    AmazonUrlRate = std::move(amazonRate);
    GoogleUrlRate = std::move(googleRate);
    IOSUrlRate = std::move(iosRate);
    AmazonUrlShare = std::move(amazonShare);
    GoogleUrlShare = std::move(googleShare);
    IOSUrlShare = std::move(iosShare);
    rateUrlsSet_ = false;
}
