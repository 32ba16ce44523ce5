#pragma once
// A fresh folder under the system's temporary folder, made by this object and removed with
// everything in it. The name is taken only when no folder of that name exists, so the removal
// never reaches a folder the test did not make.

#include <filesystem>
#include <random>
#include <string>

class TTempDir {
public:
    explicit TTempDir(const std::string& APrefix = "corvane-test-") {
        std::random_device random;
        do {
            FPath = std::filesystem::temp_directory_path() / (APrefix + std::to_string(random()));
        } while (!std::filesystem::create_directory(FPath));
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::string Name() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};
