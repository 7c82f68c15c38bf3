// "--script -": the game reads its commands from a pipe one line at a time and answers "dump -"
// on its standard output at once, so that the test decides its next move from what it sees.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "RunGame.h"

using namespace e2e;

namespace {

// The binary with a pipe into its standard input and one out of its standard output; its
// standard error goes to a file.
class Conversation {
public:
    Conversation(const GameDir& dir, const std::string& errFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        const std::string data = dir / "data";
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err}) close(fd);
            setenv("TZ", "UTC", 1);
            execl(RIGMERGE_BINARY, RIGMERGE_BINARY, "--headless", "--data-dir", data.c_str(), "--script", "-",
                  "--seed", "7", "--now", "2026-03-01 12:00:00", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Conversation() {
        EndInput();
        if (from_ >= 0) close(from_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0 && to_ >= 0; }

    void Say(const std::string& lines) {
        size_t done = 0;
        while (done < lines.size()) {
            const ssize_t n = write(to_, lines.data() + done, lines.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    // The next line of its standard output; empty when none came within the time allowed.
    std::string Hear(int timeoutMs = 20000) {
        for (;;) {
            if (const size_t nl = heard_.find('\n'); nl != std::string::npos) {
                std::string line = heard_.substr(0, nl);
                heard_.erase(0, nl + 1);
                return line;
            }
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return "";
            char buf[65536];
            const ssize_t n = read(from_, buf, sizeof buf);
            if (n <= 0) return "";
            heard_.append(buf, static_cast<size_t>(n));
        }
    }
    void EndInput() {
        if (to_ >= 0) close(to_);
        to_ = -1;
    }
    int ExitCode() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool waited_ = false;
    std::string heard_;
};

nlohmann::json Dump(Conversation& game) {
    game.Say("dump -\n");
    const std::string line = game.Hear();
    EXPECT_FALSE(line.empty()) << "no answer to dump -";
    return line.empty() ? nlohmann::json() : nlohmann::json::parse(line);
}

}  // namespace

TEST(Interactive, ATestReadsTheStateTapsWhereItSaysAndSeesTheResult) {
    GameDir dir;
    SettleDailyBonus(dir);
    Conversation game(dir, dir / "stderr.txt");
    ASSERT_TRUE(game.started());
    game.Say("wait 1.6 # past the loading screen\n");
    const nlohmann::json before = Dump(game);
    ASSERT_TRUE(before.is_object());

    // Buy where the quick-buy button is, on as many free cells as there are.
    const auto& rect = before["widgets"]["Main_Gui.buyMachine_Btn"]["rect"];
    const int x = static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
    const int y = static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2);
    int free = 0;
    for (const auto& c : before["cells"]) free += c["machine"] == 0 && c["present"] == 0 && !c["locked"];
    ASSERT_GE(free, 2);
    game.Say("tap " + std::to_string(x) + "," + std::to_string(y) + "\n");
    const nlohmann::json bought = Dump(game);
    ASSERT_TRUE(bought.is_object());
    EXPECT_EQ(bought["cells"][0]["machine"], 1);
    EXPECT_LT(bought["gold"].get<double>(), before["gold"].get<double>());

    // A second one, then the two merged where the dump says the cells are.
    game.Say("tap Main_Gui.buyMachine_Btn\n");
    const nlohmann::json two = Dump(game);
    std::vector<std::string> ones;
    for (const auto& c : two["cells"])
        if (c["machine"] == 1) ones.push_back(c["id"]);
    ASSERT_EQ(ones.size(), 2u);
    game.Say("drag#4 " + ones[0] + " " + ones[1] + "\nwait 0.5\n");
    const nlohmann::json merged = Dump(game);
    EXPECT_EQ(merged["highestMachine"], 2);

    // The end of the input quits as the application does: the save holds the merge.
    game.EndInput();
    EXPECT_EQ(game.ExitCode(), 0) << ReadBytes(dir / "stderr.txt");
    RunResult after = RunScript(dir, "dump " + dir / "after.json" + "\n");
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(ReadJson(dir / "after.json")["highestMachine"], 2);
}

TEST(Interactive, ABadLineIsAnsweredOnStandardErrorWithExitCodeTwo) {
    struct Case {
        const char* lines;
        const char* says;
    } cases[] = {
        {"wait 0.1\nfly away\n", "script line 2: unknown command \"fly\""},
        {"\n# a comment\ntap#x Main_Gui.buyMachine_Btn\n", "script line 3"},
        {"wait 1.6\ntap Garage_Gui.back_Btn\n", "Garage_Gui.back_Btn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        GameDir dir;
        Conversation game(dir, dir / "stderr.txt");
        ASSERT_TRUE(game.started());
        game.Say(c.lines);
        // It stops at the bad line without waiting for the end of the input.
        EXPECT_EQ(game.ExitCode(), 2);
        const std::string err = ReadBytes(dir / "stderr.txt");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(game.Hear(1000), "") << "nothing on standard output";
    }
}
