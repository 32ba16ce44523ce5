/*
 * Creates a randomly numbered directory under the system temp path in the constructor and deletes
 * it recursively in the destructor, tying the folder to the object's scope. Copying is deleted so
 * only one object removes the folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <filesystem>
#include <random>
#include <string>

class TTempDir {
public:
    TTempDir() {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() / ("corvane-test-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir() {
        std::error_code ignored;
        // The error_code overload reports failure through ignored instead of throwing from the
        // destructor.
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::string Name() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};
