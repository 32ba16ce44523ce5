#pragma once
// Runs a test under a named locale profile and restores the process's settings afterwards.

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

class TLocaleScope {
public:
    explicit TLocaleScope(const std::string& profile) : FSaved(FormatSettings()) {
        FormatSettings() = LoadFormatSettingsProfile(profile);
    }
    ~TLocaleScope() { FormatSettings() = FSaved; }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
    TFormatSettings FSaved;
};

class DanishLocaleTest : public ::testing::Test {
private:
    TLocaleScope FLocale{"da-DK"};
};
