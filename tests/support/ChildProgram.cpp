/*
 * Starts a program with posix_spawn in a given folder and collects how it ended, for tests. The
 * constructor builds the child's environment with environmentOf, wires standard input to /dev/null
 * and standard output and error to files in the folder, and records 127 when spawning fails.
 * waitExit polls for the exit and caches the status; signal and the destructor check that status,
 * so they never act on a child that has been reaped or never started. runProgram combines these
 * for a run to completion.
 */
#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "tests/support/TempDir.h"

extern char** environ;

namespace ventrex::test {
namespace {

// Keeps each inherited variable whose name is neither set nor unset, then appends the set ones:
// set {TZ=UTC} with unset {HOME} drops the old TZ and HOME and adds TZ=UTC.
std::vector<std::string> environmentOf(const EnvironmentChange& change) {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (change.set.count(name) == 0 &&
            std::find(change.unset.begin(), change.unset.end(), name) == change.unset.end())
            result.push_back(entry);
    }
    for (const auto& [name, value] : change.set)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers point into `texts`, which must outlive them; the trailing null ends the array as
// exec expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& t : texts)
        result.push_back(t.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& argv,
                           const std::filesystem::path& folder,
                           const EnvironmentChange& environment)
    : m_out(folder / ".child-stdout"), m_err(folder / ".child-stderr") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentOf(environment);
    // args[0] is used as a path, not looked up in PATH; the pointer arrays are temporaries that
    // live until the call returns.
    if (posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, pointers(args).data(),
                    pointers(env).data()) != 0)
        m_status = 127;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram() {
    // Only a child without a recorded status can still be running, so only that child is killed
    // and reaped.
    if (!m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void ChildProgram::signal(int number) {
    if (!m_status)
        kill(m_pid, number);
}

std::optional<int> ChildProgram::waitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!m_status) {
        int status = 0;
        // WNOHANG makes this a poll every 5 ms until the limit; a death by signal maps to 128 plus
        // its number, so SIGTERM gives 143.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else if (std::chrono::steady_clock::now() > end)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_status;
}

std::string ChildProgram::out() const {
    return readFile(m_out);
}

std::string ChildProgram::err() const {
    return readFile(m_err);
}

ProgramEnd runProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      const EnvironmentChange& environment) {
    ChildProgram child(argv, folder, environment);
    ProgramEnd end;
    // A child still running after 30 s reports -1 and is then killed by the destructor when child
    // leaves scope.
    end.status = child.waitExit(std::chrono::seconds(30)).value_or(-1);
    end.out = child.out();
    end.err = child.err();
    return end;
}

} // namespace ventrex::test
