#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Dump.h"
#include "app/GameScene.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool ParseSeconds(const std::string& s, double* out) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace

std::vector<ScriptCommand> ParseScript(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        auto words = Words(raw);
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = number;
        c.verb = words[0];
        c.args.assign(words.begin() + 1, words.end());
        auto expect = [&](size_t n, const char* usage) {
            if (c.args.size() != n) throw ScriptError(number, std::string("usage: ") + usage);
        };
        if (c.verb == "wait") {
            expect(1, "wait SECONDS");
            if (!ParseSeconds(c.args[0], &c.number) || c.number < 0)
                throw ScriptError(number, "wait: \"" + c.args[0] + "\" is not a number of seconds");
        } else if (c.verb == "clock") {
            expect(1, "clock +SECONDS");
            if (c.args[0].empty() || c.args[0][0] != '+' || !ParseSeconds(c.args[0].substr(1), &c.number) ||
                c.number < 0)
                throw ScriptError(number, "clock: \"" + c.args[0] + "\" is not +SECONDS");
        } else if (c.verb == "tap") {
            expect(1, "tap TARGET");
        } else if (c.verb == "drag") {
            expect(2, "drag FROM TO");
        } else if (c.verb == "key") {
            expect(1, "key escape|up|down");
            if (c.args[0] != "escape" && c.args[0] != "up" && c.args[0] != "down")
                throw ScriptError(number, "key: \"" + c.args[0] + "\" is not escape, up or down");
        } else if (c.verb == "pause" || c.verb == "resume" || c.verb == "quit") {
            expect(0, c.verb.c_str());
        } else if (c.verb == "dump" || c.verb == "screenshot") {
            expect(1, (c.verb + " FILE").c_str());
        } else {
            throw ScriptError(number, "unknown command \"" + c.verb + "\"");
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

void ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        Execute(c);
        if (game_.quitted()) return;
    }
    game_.Quit();
}

void ScriptRunner::Wait(double seconds) {
    long steps = std::lround(seconds * 60.0);
    for (long i = 0; i < steps; ++i) {
        game_.Step();
        clock_.Advance(1.0 / 60.0);
    }
}

engine::Vec2 ScriptRunner::TargetPoint(const std::string& target, int line) {
    // "x,y" in screen pixels.
    if (auto comma = target.find(','); comma != std::string::npos) {
        double x = 0, y = 0;
        if (ParseSeconds(target.substr(0, comma), &x) && ParseSeconds(target.substr(comma + 1), &y))
            return {static_cast<float>(x), static_cast<float>(y)};
        throw ScriptError(line, "\"" + target + "\" is not x,y");
    }
    if (engine::GameObject* w = game_.widgets().Find(target)) {
        if (!w->activeInHierarchy()) throw ScriptError(line, "widget \"" + target + "\" is not shown");
        engine::Rect r = engine::CanvasRect(*w);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    if (target.find('.') != std::string::npos) throw ScriptError(line, "no widget named \"" + target + "\"");
    if (auto it = GridController::grid.find(target); it != GridController::grid.end())
        return game_.WorldToScreen(it->second->sceneObject->transform().position());
    if (engine::GameObject* obj = game_.scene().Find(target); obj && obj->activeInHierarchy()) {
        // Widgets made at run time (the shop's rows) sit on the canvas, not in the world.
        if (obj->GetComponent<engine::RectTransform>()) {
            engine::Rect r = engine::CanvasRect(*obj);
            return {r.x + r.w / 2, r.y + r.h / 2};
        }
        return game_.WorldToScreen(obj->transform().position());
    }
    throw ScriptError(line, "no target named \"" + target + "\" in the scene");
}

void ScriptRunner::Execute(const ScriptCommand& c) {
    using engine::PointerEvent;
    if (c.verb == "wait") {
        Wait(c.number);
    } else if (c.verb == "clock") {
        clock_.Advance(c.number);
    } else if (c.verb == "tap") {
        engine::Vec2 p = TargetPoint(c.args[0], c.line);
        game_.Pointer({PointerEvent::Down, 0, p});
        Wait(1.0 / 60.0);
        game_.Pointer({PointerEvent::Up, 0, p});
        Wait(1.0 / 60.0);
    } else if (c.verb == "drag") {
        engine::Vec2 from = TargetPoint(c.args[0], c.line);
        engine::Vec2 to = TargetPoint(c.args[1], c.line);
        game_.Pointer({PointerEvent::Down, 0, from});
        Wait(1.0 / 60.0);
        constexpr int kMoves = 12;
        for (int i = 1; i <= kMoves; ++i) {
            game_.Pointer({PointerEvent::Drag, 0, from + (to - from) * (static_cast<float>(i) / kMoves)});
            Wait(1.0 / 60.0);
        }
        game_.Pointer({PointerEvent::Up, 0, to});
        Wait(1.0 / 60.0);
    } else if (c.verb == "key") {
        engine::Key k = c.args[0] == "escape" ? engine::Key::Escape
                        : c.args[0] == "up"   ? engine::Key::Up
                                              : engine::Key::Down;
        game_.scene().input().PressKey(k);
        Wait(1.0 / 60.0);
    } else if (c.verb == "pause") {
        game_.Pause();
    } else if (c.verb == "resume") {
        game_.Resume();
    } else if (c.verb == "quit") {
        game_.Quit();
    } else if (c.verb == "dump") {
        std::ofstream out(c.args[0]);
        if (!out) throw ScriptError(c.line, "dump: cannot write \"" + c.args[0] + "\"");
        out << DumpState(game_).dump(1) << "\n";
    } else if (c.verb == "screenshot") {
        if (!screenshot) throw ScriptError(c.line, "screenshot: this build has no renderer");
        if (!screenshot(c.args[0])) throw ScriptError(c.line, "screenshot: cannot write \"" + c.args[0] + "\"");
    }
}
