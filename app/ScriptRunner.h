// The script runner: drives the real scene headless on the fixed step, one command a line,
// the way a player would (taps, drags, keys, waits, pause and resume, clock jumps, dumps).
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/StateTrace.h"
#include "engine/Clock.h"
#include "engine/Math.h"

class GameScene;

// A script line that cannot be run; carries its line number.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what)
        : std::runtime_error("script line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// A dump or screenshot that could not be written whole: the run fails (exit code 1), unlike a
// bad line (exit code 2). Carries the line number; the message names the file.
class ScriptWriteError : public std::runtime_error {
public:
    ScriptWriteError(int line, const std::string& what)
        : std::runtime_error("script line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Limits of a script: longer lines, longer waits and longer clock jumps are refused.
constexpr size_t kScriptLineBytes = 4096;
constexpr double kScriptMaxWait = 1'000'000;                     // seconds
constexpr double kScriptMaxClockJump = 100 * 365.25 * 86'400;   // a hundred years, in seconds

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    double number = 0;  // seconds of wait and clock
};

// Parses the whole script first, so that a bad line stops the run before anything happens.
// Numbers are plain decimals ("2", "0.5"): no sign, exponent, hex or spaces.
std::vector<ScriptCommand> ParseScript(const std::string& text);

class ScriptRunner {
public:
    ScriptRunner(GameScene& game, engine::ManualClock& clock) : game_(game), clock_(clock) {}
    // Runs every command; a script that ends without quit quits as the application does.
    void Run(const std::vector<ScriptCommand>& commands);
    // Advances game time step by step; the wall clock moves along with it.
    void Wait(double seconds);

    // Draws the current frame into a PNG file, false when it cannot; set by the front end
    // (without it the screenshot command stops the script).
    std::function<bool(const std::string& file)> screenshot;

private:
    void Execute(const ScriptCommand& c);
    void Screenshot(const std::string& file, int line);
    engine::Vec2 TargetPoint(const std::string& target, int line);

    GameScene& game_;
    engine::ManualClock& clock_;
    // Fixed steps run so far, and the progress trace once a trace line has started it.
    long steps_ = 0;
    std::unique_ptr<StateTrace> trace_;
};
