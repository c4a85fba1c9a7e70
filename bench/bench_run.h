// Running a command, or this benchmark program again, and reading what it prints: the benchmarks
// measure each case in a fresh process so one case's memory and caches never colour the next.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hl::bench {

// What the shell command prints on its standard output ("" when it cannot run).
inline std::string runCommand(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// This program's own path.
inline std::string selfExe() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// This program run again with the arguments (each quoted) and, when given, environment settings
// before it ("A=1 B=2"); its standard output, its errors dropped.
inline std::string runSelf(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = (env.empty() ? "" : env + " ") + "'" + selfExe() + "'";
    for (const auto& a : args)
        cmd += " '" + a + "'";
    return runCommand(cmd + " 2>/dev/null");
}

} // namespace hl::bench
