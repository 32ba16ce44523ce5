#pragma once
// Starting programs and waiting for them. A command line is in the system's form: the program
// (in double quotes when its name holds blanks) followed by its arguments. POSIX: the line is
// split into arguments by the rules Windows programs use (blanks separate, double quotes group,
// backslashes escape only quotes) and the program, its name converted to the native form, is
// started directly, without a shell; show-window values and consoles do not exist there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A started program. The object closes its handles when destroyed; the program keeps running.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts the command line in a new console with the show-window value AShowWindow, inheriting
    // no handles. False when the system refuses; the reason is then LastOSErrorCode().
    bool Start(const std::string& ACommandLine, int AShowWindow);
    // Waits up to AMilliseconds for the end; True when the program has ended.
    bool WaitFor(uint32_t AMilliseconds);
    // Waits without a time limit for the end while the calling thread's window messages are
    // dispatched as they arrive. False when a quit message arrived first: it is put back in the
    // queue for the application's own loop and the program keeps running.
    bool WaitProcessingMessages();
    // The exit code of the ended program.
    uint32_t ExitCode() const { return FExitCode; }

private:
    void Ended(uint32_t AExitCode);

    std::intptr_t FProcess = 0; // process handle (Windows) or process id (POSIX); 0 when none
    std::intptr_t FThread = 0;  // Windows only
    uint32_t FExitCode = 0;
};

// Runs the command line with the caller's standard input and its standard output and error
// into one pipe, its window hidden, reads the pipe until it ends and then waits for the program.
// The bytes it wrote; none when it could not be started.
std::optional<std::string> RunCapturingOutput(const std::string& ACommandLine);

// The arguments of a command line split by the Windows rules (see above).
std::vector<std::string> SplitCommandLine(const std::string& ACommandLine);
