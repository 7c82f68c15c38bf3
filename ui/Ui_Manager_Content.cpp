// Ui_Manager from its part of tuning.json: when the rating dialog shows, how long the loading
// screen stays, the level-up rewards and the standing bonuses.
#include <vector>

#include "content/ContentJson.h"
#include "economy/CalculationUtility.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::Load(const content::Node& tuning) {
    constexpr int kMaxGemReward = 10000;  // gems of one level-up reward
    // Read everything first, so that bad content leaves the scene as it was.
    const int rateAt = tuning.Object("Game_Gui").Int("rateHighestMachine", 1, CalculationUtility::kLevels);

    // The loading screen shows at least this long at every start.
    const float loadingDelay = tuning.Object("Loading_Gui").Float("Loading_Delay", 0.1, 10);
    const OfflineEarnings_Gui::Tuning offline = OfflineEarnings_Gui::Read(tuning);
    const TimeWarp_Gui::Tuning warps = TimeWarp_Gui::Read(tuning);
    const Boost_Gui::Tuning boost = Boost_Gui::Read(tuning);
    const int extraGiftPrice = ExtraGift_Gui::ReadCostGems(tuning);
    const auto boostPrices = Shop_Gui::ReadBoostPrices(tuning);

    std::vector<RewardValues> rewards;
    for (const content::Node& r : tuning.Object("LevelUp_Gui").Array("RewardsValues")) {
        RewardValues row;
        // Level 1 is where a player starts, so the first level-up reaches 2.
        row.levelIndex = r.Int("levelIndex", 2, 1000);
        row.rewardType = r.OneOf("rewardType", {"Gems", "Gold"}) == 0 ? RewardType::Gems : RewardType::Gold;
        row.rewardValue = r.Int("rewardValue", 0, kMaxGemReward);
        rewards.push_back(row);
    }

    // The products stay well inside a whole number: at most 100 presents and 1000 gems a day,
    // for at most 10000 days at once.
    const content::Node sb = tuning.Object("Ui_Manager").Object("standingBonuses");
    StandingBonuses bonuses;
    bonuses.offlineEarningsBoost = sb.Float("offlineEarningsBoost", 0, 10);
    bonuses.speedBoost = sb.Float("speedBoost", 0, 1);
    bonuses.presentsPerDay = sb.Int("presentsPerDay", 0, 100);
    bonuses.gemsPerDay = sb.Int("gemsPerDay", 0, 1000);
    bonuses.maxDaysAtOnce = sb.Int("maxDaysAtOnce", 1, 10000);

    game_Gui.rateHighestMachine = rateAt;
    loading_Gui.Loading_Delay = loadingDelay;
    levelUp_Gui.RewardsValues.insert(levelUp_Gui.RewardsValues.end(), rewards.begin(), rewards.end());
    standingBonuses = bonuses;
    offlineEarnings_Gui.Apply(offline);
    timeWarp_Gui.Apply(warps);
    boost_Gui.Apply(boost);
    extraGift_Gui.costGems = extraGiftPrice;
    shop_Gui.boostPrices = boostPrices;
}
