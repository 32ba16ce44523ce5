/*
 * A gtest fixture that creates a fresh, randomly numbered folder under the temp path before each
 * test and makes it the current directory, so tests can use relative file names. Afterwards it
 * restores the previous directory and removes the folder. ReadFile returns a file's whole contents
 * as bytes.
 */
#pragma once
// A temporary folder as current directory for the length of a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOldDir = std::filesystem::current_path();
        std::random_device random;
        // create_directory returns false when the name already exists, so the loop keeps drawing
        // numbers until it makes a new folder.
        do {
            FDir = std::filesystem::temp_directory_path() / ("corvane-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(FDir));
        std::filesystem::current_path(FDir);
    }

    void TearDown() override {
        // Leaving the folder first matters, because removing a process's current directory can
        // fail on Windows.
        std::filesystem::current_path(FOldDir);
        std::filesystem::remove_all(FDir);
    }

    const std::filesystem::path& Folder() const { return FDir; }

    static std::string ReadFile(const std::filesystem::path& Path) {
        // Binary mode keeps "\r\n" exactly as written; a missing file reads as an empty string.
        std::ifstream file(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path FOldDir;
    std::filesystem::path FDir;
};
