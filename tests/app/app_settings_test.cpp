/*
 * Tests how the app finds, loads and saves its INI profile. ProfilePath and NameOfExecutable
 * decide where the profile lives. Each CStampApp Run hands the loaded settings to a callback, and
 * the tests then check the exact bytes of the profile the run left behind. Later tests call
 * LoadSettings and SaveSettings directly on hand-written, broken and unwritable profiles.
 */
#include "app_settings.h"
#include "file_fixture.h"
#include "stamp_app.h"

#include <fstream>
#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(AppSettings, ProfileLivesInTheUsersConfigFolderNamedAfterTheProgram) {
    // A non-empty config folder wins, and an empty or null one falls back to .config under the
    // home folder. The file takes the executable's name, without its folder or extension.
    EXPECT_EQ(ProfilePath("stampwright", "/cfg", "/home/u"), "/cfg/stampwright.INI");
    EXPECT_EQ(ProfilePath("stampwright", "", "/home/u"), "/home/u/.config/stampwright.INI");
    EXPECT_EQ(ProfilePath("renamed", nullptr, "/home/u"), "/home/u/.config/renamed.INI");
    EXPECT_EQ(CStampApp::NameOfExecutable("/usr/bin/stampwright"), "stampwright");
    EXPECT_EQ(CStampApp::NameOfExecutable("./tools/stamp.exe"), "stamp");
}

TEST(AppSettings, FirstExitCreatesTheProfileWithBothKeys) {
    TempDir dir;
    const auto profile = dir.Path() / "config" / "stampwright.INI";
    CStampApp app("stampwright", profile);
    app.Run([](AppSettings& settings) {
        EXPECT_EQ(settings.directory, "");
        EXPECT_EQ(settings.cameraInitials, "MV");
    });
    // The missing config folder is created, and afterwards the temporary folder holds only it.
    EXPECT_EQ(ReadFile(profile), "[StampwrightDefaults]\nDirectory=\nCameraInitials=MV\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"config"});
}

TEST(AppSettings, WhatOneUseLeavesIsWhatTheNextStartsWith) {
    TempDir dir;
    const auto profile = dir.Path() / "stampwright.INI";
    // Covers a change, an empty value, a comma and a leading space. Only the leading space fails
    // to round-trip: it comes back trimmed.
    for (const std::string initials : {"XY", "", "A,B", " padded"}) {
        CStampApp first("stampwright", profile);
        first.Run([&](AppSettings& settings) {
            settings.directory = "/home/u/Pics/";
            settings.cameraInitials = initials;
        });
        CStampApp next("stampwright", profile);
        next.Run([&](AppSettings& settings) {
            EXPECT_EQ(settings.directory, "/home/u/Pics/");
            EXPECT_EQ(settings.cameraInitials, initials == " padded" ? "padded" : initials);
        });
    }
}

// The time source and the correction inside the files are keys of their own, each written
// once it was first chosen and then kept, whichever way it goes.
TEST(AppSettings, TheProgramsOwnChoicesAreKeysWrittenOnceChosen) {
    TempDir dir;
    const auto profile = dir.Path() / "stampwright.INI";
    struct Step {
        const char* before; // the profile as the last use left it, or null for none
        bool shootingTime;  // as this use leaves it
        bool writeRecorded;
        const char* after;
    };
    // With no profile, the chosen keys appear after the two base keys only when switched on. Where
    // a profile already has them, they are rewritten in place, even to their off values, and the
    // missing keys are appended after them.
    const Step steps[] = {
        {nullptr, false, false, "[StampwrightDefaults]\nDirectory=\nCameraInitials=MV\n"},
        {nullptr, true, false,
         "[StampwrightDefaults]\nDirectory=\nCameraInitials=MV\nTimeSource=shot\n"},
        {"[StampwrightDefaults]\nTimeSource=shot\nCameraInitials=AB\n", false, false,
         "[StampwrightDefaults]\nTimeSource=file\nCameraInitials=MV\nDirectory=\n"},
        {nullptr, false, true,
         "[StampwrightDefaults]\nDirectory=\nCameraInitials=MV\nWriteRecorded=1\n"},
        {"[StampwrightDefaults]\nWriteRecorded=1\n", false, false,
         "[StampwrightDefaults]\nWriteRecorded=0\nDirectory=\nCameraInitials=MV\n"},
    };
    for (const Step& step : steps) {
        // Removed first, so a step with no `before` starts from no file rather than from the last
        // step's.
        std::filesystem::remove(profile);
        if (step.before != nullptr)
            WriteFile(profile.string(), step.before, 0);
        CStampApp app("stampwright", profile);
        app.Run([&](AppSettings& settings) {
            settings.cameraInitials = "MV";
            settings.shootingTime = step.shootingTime;
            settings.writeRecorded = step.writeRecorded;
        });
        EXPECT_EQ(ReadFile(profile), step.after);
        EXPECT_EQ(LoadSettings(profile).shootingTime, step.shootingTime);
        EXPECT_EQ(LoadSettings(profile).writeRecorded, step.writeRecorded);
    }
}

TEST(AppSettings, OnlyShotChoosesTheShootingTime) {
    TempDir dir;
    const auto profile = dir.Path() / "stampwright.INI";
    for (const auto& [value, shootingTime] : std::vector<std::pair<std::string, bool>>{
             {"shot", true}, {"file", false}, {"", false}, {"Shot ", false}, {"yes", false}}) {
        WriteFile(profile.string(), "[StampwrightDefaults]\nTimeSource=" + value + "\n", 0);
        EXPECT_EQ(LoadSettings(profile).shootingTime, shootingTime) << value;
    }
}

TEST(AppSettings, HandEditedProfileReadsBackAndKeepsItsOtherLines) {
    TempDir dir;
    const auto profile = dir.Path() / "stampwright.INI";
    // CRLF endings, a comment before the section and a second section check that saving replaces
    // only the two values and keeps every other byte.
    std::ofstream(profile) << "; my notes\r\n[StampwrightDefaults]\r\nCameraInitials=A,B\r\n"
                              "Directory=D:\\Pics\\\r\n[Mine]\r\nKeep=1\r\n";
    EXPECT_EQ(LoadSettings(profile).cameraInitials, "A,B");
    EXPECT_EQ(LoadSettings(profile).directory, "D:\\Pics\\");
    ASSERT_TRUE(SaveSettings({"/p/", "C"}, profile));
    EXPECT_EQ(ReadFile(profile), "; my notes\r\n[StampwrightDefaults]\r\nCameraInitials=C\r\n"
                                 "Directory=/p/\r\n[Mine]\r\nKeep=1\r\n");
}

TEST(AppSettings, UnusableProfilesGiveDefaultsAndNoCrash) {
    TempDir dir;
    const auto asDirectory = dir.Path() / "folder.INI";
    // A folder where the profile should be must load as defaults, refuse to save, and still be a
    // folder afterwards.
    std::filesystem::create_directory(asDirectory);
    EXPECT_EQ(LoadSettings(asDirectory).cameraInitials, "MV");
    EXPECT_FALSE(SaveSettings({"", "XY"}, asDirectory));
    EXPECT_TRUE(std::filesystem::is_directory(asDirectory));

    const auto garbage = dir.Path() / "garbage.INI";
    std::ofstream(garbage, std::ios::binary) << std::string("\0\xff\xfe[\n=\r\r\x80", 10);
    EXPECT_EQ(LoadSettings(garbage).cameraInitials, "MV");

    // A path under a folder that cannot be created must make saving report failure.
    EXPECT_FALSE(SaveSettings({"", "XY"}, "/proc/no-such-folder/stampwright.INI"));
}

} // namespace
} // namespace stampwright
