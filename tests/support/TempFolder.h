/*
 * Gives each test a fresh TTempDir as current directory. SetUp saves the previous directory before
 * switching. TearDown switches back before releasing FDir, so the folder is removed while it is no
 * longer current.
 */
#pragma once
// A temporary folder as current directory for the length of a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/TempDir.h"

class TTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOldDir = std::filesystem::current_path();
        FDir = std::make_unique<TTempDir>();
        std::filesystem::current_path(FDir->Path());
    }

    void TearDown() override {
        std::filesystem::current_path(FOldDir);
        FDir.reset();
    }

    const std::filesystem::path& Folder() const { return FDir->Path(); }

    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string ReadFile(const std::filesystem::path& Path) {
        std::ifstream file(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path FOldDir;
    std::unique_ptr<TTempDir> FDir;
};
