#include "app/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <unistd.h>

#include "app/Dump.h"
#include "app/FrontEnd.h"
#include "app/GameScene.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "services/Ads_Manager.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// "540x960": digits only, from 90x160 up to 2160x3840.
bool ParsePictureSize(const std::string& s, int* width, int* height) {
    const size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == s.size() || x > 4 || s.size() - x - 1 > 4) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    const int w = std::stoi(s.substr(0, x)), h = std::stoi(s.substr(x + 1));
    if (w < 90 || w > 2160 || h < 160 || h > 3840) return false;
    *width = w;
    *height = h;
    return true;
}

// A plain decimal: digits, then at most one point followed by digits ("2", "0.25").
bool ParsePlainNumber(const std::string& s, double* out) {
    const size_t point = s.find('.');
    const std::string whole = s.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
    auto digits = [](const std::string& d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(whole) || (point != std::string::npos && !digits(fraction))) return false;
    double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// "x,y" in the canvas's 1080 x 1920 pixels.
engine::Vec2 ParsePoint(const std::string& target, int line) {
    const size_t comma = target.find(',');
    double x = 0, y = 0;
    if (!ParsePlainNumber(target.substr(0, comma), &x) || !ParsePlainNumber(target.substr(comma + 1), &y))
        throw ScriptError(line, "\"" + target + "\" is not x,y (two plain numbers)");
    if (x > 1080 || y > 1920)
        throw ScriptError(line, "\"" + target + "\" lies outside the 1080 x 1920 canvas");
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::string Reason() { return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string(); }

// Writes the whole file or says why not: a failed open, write or close all count.
void WriteWhole(const std::string& file, const std::string& bytes, int line, const std::string& verb) {
    auto fail = [&] { throw ScriptWriteError(line, verb + ": cannot write \"" + file + "\"" + Reason()); };
    errno = 0;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) fail();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written) errno = writeErrno;
    if (!written || !closed) fail();
}

// A PNG ends with its IEND chunk; one cut short by a failed write does not.
bool WholePng(const std::string& bytes) {
    static const unsigned char kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    static const unsigned char kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kStart + sizeof kEnd &&
           std::memcmp(bytes.data(), kStart, sizeof kStart) == 0 &&
           std::memcmp(bytes.data() + bytes.size() - sizeof kEnd, kEnd, sizeof kEnd) == 0;
}

// "tap#2" and "drag#3" (only these keep a # in their word): the verb and its pointer id, digits
// only; a plain verb is pointer 0.
void SplitPointer(ScriptCommand& c) {
    const size_t mark = c.verb.find('#');
    if (mark == std::string::npos) return;
    const std::string id = c.verb.substr(mark + 1);
    c.verb.erase(mark);
    const bool digits =
        !id.empty() && id.size() <= 9 && id.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(id) > kScriptMaxPointerId)
        throw ScriptError(c.line, c.verb + "#: \"" + id + "\" is not a pointer id (digits, 0 to " +
                                      std::to_string(kScriptMaxPointerId) + ")");
    c.pointer = std::stoi(id);
}

std::optional<engine::Key> KeyNamed(const std::string& name) {
    if (name == "escape") return engine::Key::Escape;
    if (name == "up") return engine::Key::Up;
    if (name == "down") return engine::Key::Down;
    if (name == "backspace") return engine::Key::Backspace;
    if (name == "return") return engine::Key::Return;
    return std::nullopt;
}

// Where a whole UTF-8 character starts at s[i], its length; 0 for a byte that cannot start one
// (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8CharAt(const std::string& s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = at(i);
    size_t len = 0;
    uint32_t cp = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) len = 2, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) len = 3, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) len = 4, cp = lead & 0x07;
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The input field that has focus and is shown, if any.
const engine::InputField* FocusedField(engine::Scene& scene) {
    const engine::InputField* focused = nullptr;
    scene.ForEach([&](engine::GameObject& o, int) {
        if (const auto* f = o.GetComponent<engine::InputField>(); f && !focused && f->isFocused() && o.activeInHierarchy())
            focused = f;
    });
    return focused;
}

// "type TEXT": at least one character, whole UTF-8, no control characters (a line end of a
// CRLF file is not part of it).
ScriptCommand TypeCommand(int number, std::string text) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) throw ScriptError(number, "usage: type TEXT");
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8CharAt(text, i);
        if (len == 0) throw ScriptError(number, "type: the text is not UTF-8");
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) throw ScriptError(number, "type: the text holds a control character");
        i += len;
    }
    ScriptCommand c;
    c.line = number;
    c.verb = "type";
    c.args = {std::move(text)};
    return c;
}

}  // namespace

std::optional<ScriptCommand> ScriptParser::Next(std::string raw) {
    const int number = ++number_;
    if (raw.size() > kScriptLineBytes)
        throw ScriptError(number, "the line is longer than " + std::to_string(kScriptLineBytes) + " bytes");
    if (raw.find('\0') != std::string::npos) throw ScriptError(number, "the line holds a NUL byte");
    // "type TEXT": the text is the rest of the line after one space, as it stands (spaces and #
    // kept), so that a name is typed exactly as a person would type it.
    if (const size_t first = raw.find_first_not_of(" \t\r\f\v");
        first != std::string::npos && raw.compare(first, 4, "type") == 0 &&
        (raw.size() == first + 4 || raw[first + 4] == ' ' || raw[first + 4] == '\t' || raw[first + 4] == '\r'))
        return TypeCommand(number, raw.substr(std::min(raw.size(), first + 5)));
    // A # starts a comment, except the one of a pointer right after tap or drag.
    size_t from = 0;
    if (const size_t first = raw.find_first_not_of(" \t\r\f\v"); first != std::string::npos)
        for (const std::string verb : {"tap#", "drag#"})
            if (raw.compare(first, verb.size(), verb) == 0) from = first + verb.size();
    if (auto hash = raw.find('#', from); hash != std::string::npos) raw.erase(hash);
    auto words = Words(raw);
    if (words.empty()) return std::nullopt;
    ScriptCommand c;
    c.line = number;
    c.verb = words[0];
    c.args.assign(words.begin() + 1, words.end());
    SplitPointer(c);
    auto expect = [&](size_t n, const char* usage) {
        if (c.args.size() != n) throw ScriptError(number, std::string("usage: ") + usage);
    };
    if (c.verb == "wait") {
        expect(1, "wait SECONDS");
        if (!ParsePlainNumber(c.args[0], &c.number))
            throw ScriptError(number, "wait: \"" + c.args[0] + "\" is not a number of seconds");
        if (c.number > kScriptMaxWait)
            throw ScriptError(number, "wait: " + c.args[0] + " s is more than 1000000 s");
    } else if (c.verb == "clock") {
        expect(1, "clock +SECONDS");
        if (c.args[0].empty() || c.args[0][0] != '+' || !ParsePlainNumber(c.args[0].substr(1), &c.number))
            throw ScriptError(number, "clock: \"" + c.args[0] + "\" is not +SECONDS");
        if (c.number > kScriptMaxClockJump)
            throw ScriptError(number, "clock: " + c.args[0] + " s is a jump of more than 100 years");
        if (clockTotal_ + c.number > kScriptMaxClockJump)
            throw ScriptError(number, "clock: the jumps add up to more than 100 years");
        clockTotal_ += c.number;
    } else if (c.verb == "tap") {
        expect(1, "tap TARGET");
    } else if (c.verb == "drag") {
        expect(2, "drag FROM TO");
    } else if (c.verb == "wheel") {
        expect(2, "wheel up|down TARGET");
        if (c.args[0] != "up" && c.args[0] != "down")
            throw ScriptError(number, "wheel: \"" + c.args[0] + "\" is not up or down");
    } else if (c.verb == "key") {
        expect(1, "key escape|up|down|backspace|return");
        if (!KeyNamed(c.args[0]))
            throw ScriptError(number, "key: \"" + c.args[0] + "\" is not escape, up, down, backspace or return");
    } else if (c.verb == "ad") {
        // What the advertising service reports: the video showing ends as watched, closed early or
        // failed; or the placement is held back from being ready, and released.
        const char* usage = "ad finish|skip|fail, or ad ready on|off";
        const bool result = c.args.size() == 1 && (c.args[0] == "finish" || c.args[0] == "skip" || c.args[0] == "fail");
        const bool ready = c.args.size() == 2 && c.args[0] == "ready" && (c.args[1] == "on" || c.args[1] == "off");
        if (!result && !ready) throw ScriptError(number, std::string("usage: ") + usage);
    } else if (c.verb == "pause" || c.verb == "resume" || c.verb == "quit") {
        expect(0, c.verb.c_str());
    } else if (c.verb == "screenshot") {
        // The canvas's 1080 x 1920, or another size such as the window's 540 x 960.
        const char* usage = "usage: screenshot FILE [WIDTHxHEIGHT]";
        if (c.args.empty() || c.args.size() > 2) throw ScriptError(number, usage);
        if (c.args.size() == 2 && !ParsePictureSize(c.args[1], &c.width, &c.height))
            throw ScriptError(number, "screenshot: \"" + c.args[1] +
                                          "\" is not a size from 90x160 to 2160x3840 (WIDTHxHEIGHT, digits only)");
    } else if (c.verb == "dump" || c.verb == "sheet" || c.verb == "trace") {
        expect(1, (c.verb + " FILE").c_str());
    } else {
        throw ScriptError(number, "unknown command \"" + c.verb + "\"");
    }
    if (c.verb == "tap" || c.verb == "drag")
        for (const auto& target : c.args)
            if (target.find(',') != std::string::npos) ParsePoint(target, number);
    if (c.verb == "wheel" && c.args[1].find(',') != std::string::npos) ParsePoint(c.args[1], number);
    return c;
}

std::vector<ScriptCommand> ParseScript(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    ScriptParser parser;
    while (std::getline(in, raw))
        if (auto c = parser.Next(std::move(raw))) commands.push_back(std::move(*c));
    return commands;
}

void ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    out_.PresentFrame(game_);  // the state the script starts from
    for (const auto& c : commands) {
        Execute(c);
        AfterCommand();
        if (game_.quitted()) return;
    }
    game_.Quit();
}

void ScriptRunner::RunLines(std::istream& in) {
    out_.PresentFrame(game_);
    ScriptParser parser;
    std::string raw;
    while (std::getline(in, raw)) {
        const std::optional<ScriptCommand> c = parser.Next(std::move(raw));
        if (!c) continue;
        Execute(*c);
        AfterCommand();
        if (game_.quitted()) return;
    }
    game_.Quit();
}

void ScriptRunner::AfterCommand() {
    // A return from the background pays the time away between two steps.
    if (trace_) trace_->AfterStep(steps_);
}

void ScriptRunner::Wait(double seconds) {
    long steps = std::lround(seconds * 60.0);
    for (long i = 0; i < steps && !game_.quitted(); ++i) {
        game_.Step();
        clock_.Advance(1.0 / 60.0);
        ++steps_;
        if (trace_) trace_->AfterStep(steps_);
        out_.PresentFrame(game_);
        // The window closed (or SIGINT, SIGTERM): the application quits as it would.
        if (!out_.PollInput(game_)) game_.Quit();
    }
}

engine::Vec2 ScriptRunner::TargetPoint(const std::string& target, int line) {
    if (target.find(',') != std::string::npos) return ParsePoint(target, line);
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
        game_.Pointer({PointerEvent::Down, c.pointer, p});
        Wait(1.0 / 60.0);
        game_.Pointer({PointerEvent::Up, c.pointer, p});
        Wait(1.0 / 60.0);
    } else if (c.verb == "drag") {
        engine::Vec2 from = TargetPoint(c.args[0], c.line);
        engine::Vec2 to = TargetPoint(c.args[1], c.line);
        game_.Pointer({PointerEvent::Down, c.pointer, from});
        Wait(1.0 / 60.0);
        constexpr int kMoves = 12;
        for (int i = 1; i <= kMoves; ++i) {
            const engine::Vec2 at = from + (to - from) * (static_cast<float>(i) / kMoves);
            game_.Pointer({PointerEvent::Drag, c.pointer, at});
            Wait(1.0 / 60.0);
        }
        game_.Pointer({PointerEvent::Up, c.pointer, to});
        Wait(1.0 / 60.0);
    } else if (c.verb == "wheel") {
        // One notch of the mouse wheel over the target.
        const engine::Vec2 p = TargetPoint(c.args[1], c.line);
        game_.scene().input().PushWheel({p, c.args[0] == "up" ? 1.0f : -1.0f});
        Wait(1.0 / 60.0);
    } else if (c.verb == "key") {
        game_.scene().input().PressKey(*KeyNamed(c.args[0]));
        Wait(1.0 / 60.0);
    } else if (c.verb == "type") {
        // Typed text goes to the field that has focus, as a keyboard's would; with none there is
        // nobody to type to, which is a mistake of the script.
        if (!FocusedField(game_.scene())) throw ScriptError(c.line, "type: no input field has focus");
        game_.scene().input().TypeText(c.args[0]);
        Wait(1.0 / 60.0);
    } else if (c.verb == "ad") {
        engine::LocalAdService& ads = game_.ads().service;
        if (c.args[0] == "ready") {
            ads.HoldBack(c.args[1] == "off");
        } else {
            // Nothing showing: nothing to end. The result arrives on the next step, as the card's own would.
            if (c.args[0] == "finish") ads.Finish();
            else if (c.args[0] == "skip") ads.Skip();
            else ads.Fail();
            Wait(1.0 / 60.0);
        }
    } else if (c.verb == "pause") {
        game_.Pause();
    } else if (c.verb == "resume") {
        game_.Resume();
    } else if (c.verb == "quit") {
        game_.Quit();
    } else if (c.verb == "dump") {
        Dump(c.args[0], c.line);
    } else if (c.verb == "trace") {
        try {
            trace_ = std::make_unique<StateTrace>(game_, clock_, c.args[0], steps_);
        } catch (const std::runtime_error& e) {
            throw ScriptWriteError(c.line, std::string("trace: ") + e.what());
        }
    } else if (c.verb == "screenshot") {
        if (!screenshot) throw ScriptError(c.line, "screenshot: this build has no renderer");
        const int w = c.width, h = c.height;
        Picture(c.verb, [this, w, h](const std::string& file) { return screenshot(file, w, h); }, c.args[0], c.line);
    } else if (c.verb == "sheet") {
        if (!machineSheet) throw ScriptError(c.line, "sheet: this build has no renderer");
        Picture(c.verb, machineSheet, c.args[0], c.line);
    }
}

// "dump -" answers on standard output, one line of JSON flushed at once, so that whoever feeds
// the commands can read it before deciding on the next one.
void ScriptRunner::Dump(const std::string& file, int line) {
    if (file != "-") {
        WriteWhole(file, DumpText(game_, 1) + "\n", line, "dump");
        return;
    }
    // Written as it is made: the whole line is never held at once.
    bool written = true;
    const auto write = [&written](const std::string& piece) {
        if (!written) return;
        errno = 0;
        written = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    };
    WriteDump(game_, -1, write);
    write("\n");
    if (!written || std::fflush(stdout) != 0)
        throw ScriptWriteError(line, "dump: cannot write to standard output" + Reason());
}

// The picture goes to a scratch file first and is checked whole, then written with every step
// checked, so that a full disk or a missing folder is never reported as a saved picture.
void ScriptRunner::Picture(const std::string& verb, const std::function<bool(const std::string&)>& draw,
                           const std::string& file, int line) {
    auto fail = [&](const std::string& why) {
        throw ScriptWriteError(line, verb + ": cannot write \"" + file + "\"" + why);
    };
    std::error_code ec;
    std::string scratch = (std::filesystem::temp_directory_path(ec) / "rigmerge-shot-XXXXXX").string();
    const int fd = mkstemp(scratch.data());
    if (fd < 0) fail(": no scratch file" + Reason());
    close(fd);
    std::string bytes;
    const bool drawn = draw(scratch);
    if (drawn) {
        std::ifstream in(scratch, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        bytes = ss.str();
    }
    std::filesystem::remove(scratch, ec);
    if (!drawn || !WholePng(bytes))
        fail(verb == "sheet" ? ": the sheet could not be painted" : ": the frame could not be drawn");
    WriteWhole(file, bytes, line, verb);
}
