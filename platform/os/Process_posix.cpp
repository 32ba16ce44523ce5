/*
 * Gets the executable's name from the /proc/self/exe link and the current directory from getcwd,
 * each into a buffer that doubles until the result fits, and converts names between the native "/"
 * form and the system's "\" form.
 */
#include "platform/os/Process.h"

#include "platform/os/FileSystem.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

std::string ExeFileName() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        // readlink writes no terminating zero and fills the whole buffer when the name is longer,
        // so only a length below the buffer size is certain to be complete.
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return SystemPath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetCurrentDir() {
    std::vector<char> buffer(PATH_MAX);
    // ERANGE means the buffer was too short; any other error gives an empty name.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return SystemPath(buffer.data());
}

bool SetCurrentDir(const std::string& dir) {
    return chdir(NativePath(dir).c_str()) == 0;
}
