#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ventrex::test {

// The environment of a child: the test's own, with these variables set and these removed.
struct EnvironmentChange {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
};

// A program started in a folder, as a user or a service manager starts it, its standard output
// and error kept in files of that folder. Killed at the end of the test if it still runs.
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 const EnvironmentChange& environment = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    void signal(int number);
    // The exit status (128 + the signal for a killed program), nullopt while it still runs.
    std::optional<int> waitExit(std::chrono::milliseconds limit);
    std::string out() const;
    std::string err() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::filesystem::path m_out;
    std::filesystem::path m_err;
};

struct ProgramEnd {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end (at most 30 s).
ProgramEnd runProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      const EnvironmentChange& environment = {});

} // namespace ventrex::test
