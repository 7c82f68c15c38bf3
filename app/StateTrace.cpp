/*
 * Remembers the last progress it saw in live_, saved_ and gold_ and writes a line when a new
 * reading differs. The constructor takes the first reading and writes it in full; each AfterStep
 * call then compares, stores the new values and picks the full line, the gold line or none. Both
 * writers print from those members, so the members must be updated before a write.
 */
#include "app/StateTrace.h"

#include <stdexcept>

#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Scene.h"
#include "grid/GridController.h"
#include "persistence/Encoding.h"
#include "persistence/PlayerPrefs_Saves.h"

namespace {

// The saved counters are read again at least this often, in case one changed on a step where
// nothing the game holds in memory did.
constexpr long kSavedRecheckSteps = 60;

// Appends printf-style text to a fixed buffer, never past its end.
template <class... Args>
void Append(char* buf, size_t size, size_t* used, const char* format, Args... args) {
    if (*used >= size) return;
    const int n = std::snprintf(buf + *used, size - *used, format, args...);
    // snprintf returns the length the whole text needed, so used can pass size: 2040 of 2048 plus
    // 20 gives 2060, and the test above then makes later calls do nothing.
    if (n > 0) *used += static_cast<size_t>(n);
}

}  // namespace

StateTrace::StateTrace(GameScene& game, const engine::WallClock& clock, const std::string& file, long step)
    : game_(game), clock_(clock), file_(file) {
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) throw std::runtime_error("cannot write \"" + file + "\"");
    live_ = ReadLive();
    saved_ = ReadSaved();
    gold_ = game_.game().gold;
    WriteState(step);
    std::fflush(out_);
}

StateTrace::~StateTrace() {
    if (out_) std::fclose(out_);
}

StateTrace::Live StateTrace::ReadLive() const {
    Live l;
    for (const auto& [id, cell] : GridController::grid) {
        // Live::grid has room for kMaxCells numbers, so further cells are not read. Unused slots
        // stay 0, which keeps the comparison of whole arrays sound.
        if (l.cells == kMaxCells) break;
        int content = 0;
        if (cell->currentMachine) content = cell->currentMachine->GetIntID();
        else if (cell->currentPresent) content = cell->currentPresent->GetIntID();
        l.grid[l.cells++] = content;
    }
    const Game_Manager& gm = game_.game();
    l.gems = gm.gems;
    l.level = gm.playerLevel;
    l.exp = gm.playerExp;
    l.waiting = game_.grid().WaitingGoldenPresents();
    return l;
}

StateTrace::Saved StateTrace::ReadSaved() const {
    Saved s;
    // Machine numbers start at 1 and the array at 0: machine 51 lands in cost[50].
    for (int n = 1; n <= kMachines; ++n) s.cost[n - 1] = PlayerPrefs_Saves::LoadMachineCost(n);
    s.total = PlayerPrefs_Saves::LoadTotalGold();
    return s;
}

const char* StateTrace::DateText() {
    // The text changes once a second; it is made again only then.
    const int64_t second = clock_.Now() / 1'000'000;
    // dateSecond_ starts at INT64_MIN, so the first call formats the text.
    if (second != dateSecond_) {
        dateSecond_ = second;
        std::snprintf(date_, sizeof date_, "%s", EncodeLocal(second * 1'000'000).c_str());
    }
    return date_;
}

void StateTrace::AfterStep(long step) {
    const double gold = game_.game().gold;
    const Live live = ReadLive();
    const bool liveChanged = !(live == live_);
    bool savedChanged = false;
    // Counters and the total change with a purchase, which moves the grid or spends gold.
    if (liveChanged || gold < gold_ || ++stepsSinceSavedRead_ >= kSavedRecheckSteps) {
        // A live change forces this read, so a full line carries counters read in the same call.
        // While neither live values change nor gold falls, the 60th call in a row reads anyway.
        stepsSinceSavedRead_ = 0;
        const Saved saved = ReadSaved();
        savedChanged = !(saved == saved_);
        if (savedChanged) saved_ = saved;
    }
    const bool goldChanged = gold != gold_;
    live_ = live;
    gold_ = gold;
    if (liveChanged || savedChanged) WriteState(step);
    else if (goldChanged) WriteGold(step);
}

void StateTrace::WriteState(long step) {
    char buf[2048];
    size_t used = 0;
    const size_t size = sizeof buf;
    Append(buf, size, &used, "{\"s\":%ld,\"time\":%.17g,\"t\":\"%s\",\"grid\":[", step, game_.scene().time().time(),
           DateText());
    for (int i = 0; i < live_.cells; ++i) Append(buf, size, &used, i ? ",%d" : "%d", live_.grid[i]);
    Append(buf, size, &used, "],\"cost\":[");
    for (int i = 0; i < kMachines; ++i) Append(buf, size, &used, i ? ",%d" : "%d", saved_.cost[i]);
    Append(buf, size, &used, "],\"gems\":%d,\"level\":%d,\"exp\":%.17g,\"waiting\":%d,\"total\":%.17g,\"g\":%.17g}\n",
           live_.gems, live_.level, live_.exp, live_.waiting, saved_.total, gold_);
    // used may exceed the buffer, so at most 2047 bytes go out, without the terminating zero.
    std::fwrite(buf, 1, used < size ? used : size - 1, out_);
}

void StateTrace::WriteGold(long step) {
    char buf[128];
    const int n = std::snprintf(buf, sizeof buf, "{\"s\":%ld,\"g\":%.17g,\"t\":\"%s\"}\n", step, gold_, DateText());
    if (n > 0) std::fwrite(buf, 1, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1, out_);
}
