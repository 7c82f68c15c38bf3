// The platform log: every line goes to standard error (unless muted) and is kept for tests and dumps.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    static void Info(const std::string& line);
    static const std::vector<std::string>& Lines();
    static bool Contains(const std::string& needle);
    static void Clear();
    // Headless test runs keep standard error quiet.
    static void SetEcho(bool echo);
};

}  // namespace engine
