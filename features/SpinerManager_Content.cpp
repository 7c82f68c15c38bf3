// SpinerManager from its part of tuning.json: the wheel's sectors, the gem price and the free spins.
#include <cmath>
#include <string>

#include "content/ContentJson.h"
#include "features/SpinerManager.h"

void SpinerManager::Load(const content::Node& tuning) {
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node s = tuning.Object("SpinerManager");
    const int price = s.Int("costGems", 1, 1000);
    const int perPeriod = s.Int("spinsPerPeriod", 1, 10);
    // A period the countdown shows as hours, minutes and seconds, under a day.
    const double period = s.Number("refillSeconds", 60, 86399);
    const float seconds = s.Float("spinSeconds", 1, 20);

    const std::vector<content::Node> rows = s.Array("customSpinerPos");
    // The front end draws as many equal sectors as the table has rows, in its order, clockwise
    // from the pointer: sector i comes under the pointer once the wheel has turned i sector widths
    // counterclockwise.
    if (rows.size() < 4 || rows.size() > 12)
        s.Field("customSpinerPos").ctx().Fail("expected 4 to 12 sectors, found " + std::to_string(rows.size()));
    const float width = 360.0f / static_cast<float>(rows.size());
    std::vector<CustomSpinerPos> sectors;
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const content::Node& row = rows[i];
        CustomSpinerPos p;
        p.spinerGift = static_cast<SpinerGift>(
            row.OneOf("spinerGift", {"GOLDEN_BOX", "EARNINGS_BOOST", "SPEED_BOOST", "GEMS", "SMALL_WRAP", "BIG_WRAP"}));
        p.posibility = row.Float("posibility", 0, 1);
        p.degrees = row.Float("degrees", 0, 359.999);
        // The stop angle lies well inside its own drawn sector, never on a border.
        float off = std::fmod(p.degrees - width * static_cast<float>(i) + 540.0f, 360.0f) - 180.0f;
        if (std::abs(off) > width * 0.4f)
            row.Field("degrees").ctx().Fail("expected an angle within " + std::to_string(width * 0.4f) +
                                            " degrees of " + std::to_string(width * static_cast<float>(i)) +
                                            " (sector " + std::to_string(i) + " of " +
                                            std::to_string(rows.size()) + ")");
        sum += p.posibility;
        sectors.push_back(p);
    }
    if (std::abs(sum - 1.0) > 1e-6)
        s.Field("customSpinerPos").ctx().Fail("expected weights summing to 1, found " + std::to_string(sum));

    customSpinerPos = std::move(sectors);
    costGems = price;
    spinsPerPeriod = perPeriod;
    refillSeconds = period;
    time = seconds;
}
