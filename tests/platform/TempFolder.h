#pragma once
// Fresh folders under the system's temporary folder, removed with everything in them: a plain
// one, and one that is the current directory for the length of a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TTempFolder {
public:
    TTempFolder() {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() / ("corvane-test-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::string Name() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};

class TTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOldDir = std::filesystem::current_path();
        std::random_device random;
        do {
            FDir = std::filesystem::temp_directory_path() / ("corvane-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(FDir));
        std::filesystem::current_path(FDir);
    }

    void TearDown() override {
        std::filesystem::current_path(FOldDir);
        std::filesystem::remove_all(FDir);
    }

    const std::filesystem::path& Folder() const { return FDir; }

    static std::string ReadFile(const std::filesystem::path& Path) {
        std::ifstream file(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path FOldDir;
    std::filesystem::path FDir;
};
