#pragma once
// A fresh folder for the file utilities' tests, with helpers that speak the system's form of
// names ("\" between folders).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/FileSystem.h"
#include "support/TempDir.h"

class TFileCLTest : public ::testing::Test {
protected:
    // The folder's name in the system's form, without trailing "\".
    std::string Root() const { return SystemPath(FDir.Name()); }
    // Root() + "\" + ARelative, the relative part written with "\".
    std::string Name(const std::string& ARelative) const { return Root() + "\\" + ARelative; }
    std::filesystem::path Native(const std::string& ARelative) const {
        return std::filesystem::path(NativePath(Name(ARelative)));
    }

    void Write(const std::string& ARelative, const std::string& AContent) const {
        const std::filesystem::path file = Native(ARelative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << AContent;
    }
    std::string Read(const std::string& ARelative) const {
        std::ifstream file(Native(ARelative), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    TTempDir FDir;
};
