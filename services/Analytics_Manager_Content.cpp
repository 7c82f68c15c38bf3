// Analytics_Manager from analytics.json: the service's developer key, the application identifier
// and the receiver of its callbacks.
#include <cctype>

#include "content/ContentJson.h"
#include "services/Analytics_Manager.h"

void Analytics_Manager::Load(const content::Node& settings) {
    // Read everything first, so that bad content leaves the scene as it was.
    const std::string key = settings.Text("developerKey", 22);
    if (key.size() != 22) (settings.ctx() / "developerKey").Fail("expected 22 letters and digits");
    for (unsigned char c : key)
        if (!std::isalnum(c)) (settings.ctx() / "developerKey").Fail("expected 22 letters and digits");

    // A package identifier: two or more dot-separated parts of letters, digits and underscores,
    // each starting with a letter.
    const std::string app = settings.Text("applicationId", 120);
    bool partStart = true;
    int parts = 1;
    for (unsigned char c : app) {
        const bool ok = c == '.' ? !partStart : partStart ? std::isalpha(c) != 0 : (std::isalnum(c) || c == '_');
        if (!ok) (settings.ctx() / "applicationId").Fail("expected a package identifier like \"com.studio.game\"");
        if (c == '.') ++parts;
        partStart = c == '.';
    }
    if (parts < 2 || partStart)
        (settings.ctx() / "applicationId").Fail("expected a package identifier like \"com.studio.game\"");

    const std::string receiver = settings.Text("callbackReceiver", 64);

    developerKey = key;
    applicationId = app;
    callbackReceiver = receiver;
}
