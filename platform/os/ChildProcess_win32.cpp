/*
 * Starts programs with CreateProcessW and keeps the process and thread handles as integers in
 * FProcess and FThread, which only the destructor closes. Once the process handle is signalled,
 * WaitFor and WaitProcessingMessages read the exit code through Ended into FExitCode. FProcess
 * stays set afterwards, so later waits succeed at once and read the same code.
 * WaitProcessingMessages keeps the calling thread's message queue served while it waits.
 * RunCapturingOutput runs a hidden program whose output and error go into an inherited pipe and
 * returns what it wrote.
 */
#include "platform/os/ChildProcess.h"

#include <vector>
#include <windows.h>

#include "platform/os/Win32Text.h"

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Closes a handle when it goes out of scope.
class THandle {
public:
    // nullptr means the wrapper holds no handle. Put hands the slot to calls that fill in a
    // handle, and Reset closes the handle early.
    explicit THandle(HANDLE handle = nullptr) : FHandle(handle) {}
    ~THandle() {
        if (FHandle != nullptr)
            CloseHandle(FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return FHandle; }
    HANDLE* Put() { return &FHandle; }
    void Reset() {
        if (FHandle != nullptr)
            CloseHandle(FHandle);
        FHandle = nullptr;
    }

private:
    HANDLE FHandle;
};

// CreateProcessW may write into the command line.
std::vector<wchar_t> WritableCommandLine(const std::string& commandLine) {
    const std::wstring wide = ToWide(commandLine);
    std::vector<wchar_t> buffer(wide.begin(), wide.end());
    // CreateProcessW reads the buffer as a null-terminated string.
    buffer.push_back(L'\0');
    return buffer;
}

} // namespace

TChildProcess::~TChildProcess() {
    if (FThread != 0)
        CloseHandle(AsHandle(FThread));
    if (FProcess != 0)
        CloseHandle(AsHandle(FProcess));
}

// AShowWindow is an SW_ value that takes effect through STARTF_USESHOWWINDOW. The program gets its
// own console and inherits no handles.
bool TChildProcess::Start(const std::string& ACommandLine, int AShowWindow) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(AShowWindow);
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> commandLine = WritableCommandLine(ACommandLine);
    // With no application name, the first token of the command line names the program, and the
    // system searches for it.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info))
        return false;
    FProcess = reinterpret_cast<std::intptr_t>(info.hProcess);
    FThread = reinterpret_cast<std::intptr_t>(info.hThread);
    return true;
}

// Only records the code; the handles stay open so the process can still be waited on.
void TChildProcess::Ended(uint32_t AExitCode) {
    FExitCode = AExitCode;
}

bool TChildProcess::WaitFor(uint32_t AMilliseconds) {
    if (FProcess == 0)
        return true;
    // A timeout and WAIT_FAILED both return false. AMilliseconds 0 just tests whether the process
    // has ended, and INFINITE waits until it does.
    if (WaitForSingleObject(AsHandle(FProcess), AMilliseconds) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(AsHandle(FProcess), &code);
    Ended(code);
    return true;
}

// Returns false only when WM_QUIT arrives. The quit is posted again so that the caller's own
// message loop still ends.
bool TChildProcess::WaitProcessingMessages() {
    if (FProcess == 0)
        return true;
    HANDLE process = AsHandle(FProcess);
    for (;;) {
        MSG message;
        // MsgWaitForMultipleObjects wakes only for input that arrives after the queue was last
        // examined, so messages already queued are handled first.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // WAIT_OBJECT_0 means the process ended. Any other result, such as new input, sends the
        // loop round to dispatch messages again.
        if (MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process, &code);
            Ended(code);
            return true;
        }
    }
}

std::optional<std::string> RunCapturingOutput(const std::string& ACommandLine) {
    // The TRUE field makes both pipe ends inheritable; the read end is excluded again below.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    THandle readEnd;
    THandle writeEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &inheritable, 0))
        return std::nullopt;
    // Only the write end belongs to the child.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    // STARTF_USESTDHANDLES sets all three handles, so this process's standard input is passed on
    // explicitly.
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> commandLine = WritableCommandLine(ACommandLine);
    // bInheritHandles is TRUE so the child receives the write end.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &info);
    // Saved before Reset, because CloseHandle may overwrite the last error.
    const DWORD startError = GetLastError();
    // Once this process closes its copy, ReadFile fails as soon as the child's copies close, and
    // that failure ends the loop below.
    writeEnd.Reset();
    if (!started) {
        SetLastError(startError);
        return std::nullopt;
    }
    THandle process(info.hProcess);
    THandle thread(info.hThread);
    std::string output;
    char chunk[255];
    DWORD got = 0;
    // Stops when ReadFile fails, as it does on a broken pipe at the end, or when it reads no
    // bytes.
    while (ReadFile(readEnd.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        output.append(chunk, got);
    // Waits for the program to exit; the THandle destructors close both handles, and the exit code
    // is not reported.
    WaitForSingleObject(process.Get(), INFINITE);
    return output;
}
