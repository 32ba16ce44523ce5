// A random connection settings file: reading it gives a parameter set or the documented failure.
#include "framework/data/DbUser.h"
#include "platform/rtl/Exception.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("fuzz-settings-" + std::to_string(getpid()) + ".Sys"))
            .string();
    const auto type = static_cast<TPoolType>(size == 0 ? 0 : data[0] % 5);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (size > 1) {
            out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        }
    }
    TDbUserCollection list;
    try {
        new TDbUserSys(&list, file, type);
    } catch (const Exception&) {
        // A file without what the pool type needs is refused.
    }
    return 0;
}
