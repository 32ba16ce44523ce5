/*
 * Starts programs with posix_spawnp and keeps the child's process id in FProcess until the child
 * is reaped; Ended then resets FProcess to 0, so any later wait returns at once. Start only spawns
 * the program. WaitFor polls with WNOHANG in 10 ms steps, and WaitProcessingMessages blocks in
 * waitpid. The destructor reaps a child that nobody waited for, using a detached thread if the
 * child is still running. RunCapturingOutput sends the child's standard output and error into one
 * pipe and returns everything the child wrote.
 */
#include "platform/os/ChildProcess.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/os/FileSystem.h"

extern char** environ;

namespace {

// The child's arguments as the argv array posix_spawn takes.
class TArguments {
public:
    // Only the first word, the program, goes through NativePath; the other arguments reach the
    // child as SplitCommandLine gave them.
    explicit TArguments(const std::string& commandLine) : FArguments(SplitCommandLine(commandLine)) {
        if (!FArguments.empty())
            FArguments.front() = NativePath(FArguments.front());
        // These pointers point into each string's buffer, and FArguments never changes after this
        // loop, so they stay valid as long as the object lives.
        for (std::string& argument : FArguments)
            FPointers.push_back(argument.data());
        // posix_spawn requires argv to end with a null pointer.
        FPointers.push_back(nullptr);
    }
    bool IsEmpty() const { return FArguments.empty(); }
    const char* Program() const { return FArguments.front().c_str(); }
    char* const* Argv() { return FPointers.data(); }

private:
    std::vector<std::string> FArguments;
    std::vector<char*> FPointers;
};

// Example: a child that calls exit(3) gives 3, and a child killed by SIGKILL (9) gives 128 + 9 =
// 137.
uint32_t ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    // A program ended by a signal has no exit code of its own.
    return 128u + static_cast<uint32_t>(WTERMSIG(status));
}

// On failure returns false with the reason in errno: ENOENT for an empty command line, otherwise
// the code posix_spawnp returned, because posix_spawnp reports errors as its result rather than in
// errno.
bool Spawn(pid_t& pid, const std::string& commandLine, const posix_spawn_file_actions_t* actions) {
    TArguments arguments(commandLine);
    if (arguments.IsEmpty()) {
        errno = ENOENT;
        return false;
    }
    const int error = posix_spawnp(&pid, arguments.Program(), actions, nullptr, arguments.Argv(), environ);
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

// Retries while a signal interrupts waitpid, then returns waitpid's own result: the pid, 0 under
// WNOHANG while the child runs, or -1 with errno set.
int WaitForPid(pid_t pid, int flags, int& status) {
    for (;;) {
        const pid_t done = waitpid(pid, &status, flags);
        if (done >= 0 || errno != EINTR)
            return done;
    }
}

} // namespace

TChildProcess::~TChildProcess() {
    if (FProcess == 0)
        return;
    // Nobody waits for the program any more: it is reaped when it ends, so that it leaves no
    // zombie behind.
    const auto pid = static_cast<pid_t>(FProcess);
    int status = 0;
    // A result of 0 means the child still runs. The thread captures only the pid, because this
    // object is gone by the time the child ends.
    if (WaitForPid(pid, WNOHANG, status) == 0)
        std::thread([pid] {
            int ignored = 0;
            WaitForPid(pid, 0, ignored);
        }).detach();
}

// On failure FProcess is left untouched and errno gives the reason.
bool TChildProcess::Start(const std::string& ACommandLine, int) {
    pid_t pid = 0;
    if (!Spawn(pid, ACommandLine, nullptr))
        return false;
    FProcess = pid;
    return true;
}

void TChildProcess::Ended(uint32_t AExitCode) {
    FExitCode = AExitCode;
    FProcess = 0;
}

// Each check is a 10 ms step apart, so the wait can run past AMilliseconds by up to one step. With
// 25 it checks at 0, 10, 20 and 30 ms and then returns false. A waitpid error counts as the end,
// with exit code 0.
bool TChildProcess::WaitFor(uint32_t AMilliseconds) {
    if (FProcess == 0)
        return true;
    const auto pid = static_cast<pid_t>(FProcess);
    for (uint32_t waited = 0;; waited += 10) {
        int status = 0;
        const pid_t done = WaitForPid(pid, WNOHANG, status);
        if (done == pid || done < 0) {
            Ended(done == pid ? ExitCodeOf(status) : 0);
            return true;
        }
        if (waited >= AMilliseconds)
            return false;
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

// There is no message queue here, so this blocks until the child ends and always returns true. A
// waitpid error records exit code 0.
bool TChildProcess::WaitProcessingMessages() {
    if (FProcess == 0)
        return true;
    int status = 0;
    const pid_t done = WaitForPid(static_cast<pid_t>(FProcess), 0, status);
    Ended(done > 0 ? ExitCodeOf(status) : 0);
    return true;
}

std::optional<std::string> RunCapturingOutput(const std::string& ACommandLine) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of other programs spawned in the meantime. The dup2 copies at
    // descriptors 1 and 2 do not carry that flag, so the child keeps them.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    const bool started = Spawn(pid, ACommandLine, &actions);
    // errno is saved because destroy and close may overwrite it before it is reported.
    const int spawnError = errno;
    posix_spawn_file_actions_destroy(&actions);
    // Unless this process drops its own write end, read would never see end of file, since a
    // writer would still exist.
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        errno = spawnError;
        return std::nullopt;
    }
    std::string output;
    char chunk[255];
    for (;;) {
        // Reads until end of file or an error other than EINTR. Output gathered before an error is
        // still returned.
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    // Reaps the child; its exit code is not reported.
    WaitForPid(pid, 0, status);
    return output;
}
