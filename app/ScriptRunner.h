// The script runner: drives the real scene on the fixed step, one command a line, the way a
// player would (taps, drags, keys, waits, pause and resume, clock jumps, dumps), on whichever
// front end runs (headless, or the window showing every step).
//
//   ScriptRunner runner(game, clock, frontEnd);
//   runner.Run(ParseScript(text));     // a whole file, checked before anything runs
//   runner.RunLines(std::cin);         // or one line at a time as it arrives ("--script -")
//
// The same script, seed and clock always end in the same state, whichever front end shows it.
#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/StateTrace.h"
#include "engine/Clock.h"
#include "engine/Math.h"

class FrontEnd;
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

// A dump, screenshot or sheet that could not be written whole: the run fails (exit code 1), unlike a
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
constexpr int kScriptMaxPointerId = 99;                          // tap#N and drag#N

struct ScriptCommand {
    int line = 0;
    std::string verb;  // "tap" and "drag" without their pointer mark
    std::vector<std::string> args;
    double number = 0;  // seconds of wait and clock
    int pointer = 0;    // the pointer of tap and drag ("tap#2": 2)
    int width = 1080, height = 1920;  // the picture of a screenshot ("540x960"), the canvas's by default
};

// Checks one line after another the way a whole script is checked: the line numbers count on,
// and the clock jumps add up across lines.
class ScriptParser {
public:
    // The command of the next line, or nothing for a blank or comment line; throws ScriptError.
    std::optional<ScriptCommand> Next(std::string line);

private:
    int number_ = 0;
    double clockTotal_ = 0;
};

// Parses the whole script first, so that a bad line stops the run before anything happens.
// Numbers are plain decimals ("2", "0.5"): no sign, exponent, hex or spaces.
std::vector<ScriptCommand> ParseScript(const std::string& text);

class ScriptRunner {
public:
    // Every fixed step is shown on the front end, and its input is polled (a closed window quits).
    ScriptRunner(GameScene& game, engine::ManualClock& clock, FrontEnd& out)
        : game_(game), clock_(clock), out_(out) {}
    // Runs every command; a script that ends without quit quits as the application does.
    void Run(const std::vector<ScriptCommand>& commands);
    // Reads, checks and runs one line at a time, each as soon as it arrives, until quit; the end
    // of the input quits as the application does. A bad line throws ScriptError at once.
    void RunLines(std::istream& in);
    // Advances game time step by step; the wall clock moves along with it.
    void Wait(double seconds);

    // Draws the current frame into a PNG file of width x height pixels, false when it cannot; set
    // by the front end (without it the screenshot command stops the script).
    std::function<bool(const std::string& file, int width, int height)> screenshot;
    // Paints the contact sheet of every machine level into a PNG file, false when it cannot; set
    // by the front end like the screenshot.
    std::function<bool(const std::string& file)> machineSheet;

private:
    void Execute(const ScriptCommand& c);
    void AfterCommand();
    void Dump(const std::string& file, int line);
    // A picture drawn by draw into a scratch file, then written whole ("screenshot", "sheet").
    void Picture(const std::string& verb, const std::function<bool(const std::string&)>& draw, const std::string& file,
                 int line);
    engine::Vec2 TargetPoint(const std::string& target, int line);

    GameScene& game_;
    engine::ManualClock& clock_;
    FrontEnd& out_;
    // Fixed steps run so far, and the progress trace once a trace line has started it.
    long steps_ = 0;
    std::unique_ptr<StateTrace> trace_;
};
