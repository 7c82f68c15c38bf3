// The script runner: drives the real scene headless on the fixed step, one command a line,
// the way a player would (taps, drags, keys, waits, pause and resume, clock jumps, dumps).
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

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

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    double number = 0;  // seconds of wait and clock
};

// Parses the whole script first, so that a bad line stops the run before anything happens.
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
    engine::Vec2 TargetPoint(const std::string& target, int line);

    GameScene& game_;
    engine::ManualClock& clock_;
};
