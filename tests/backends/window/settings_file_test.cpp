// A school's own default: the settings files under the command line, the
// user's over the machine's, and a line it does not understand named and left out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/shell/settings_file.hpp"
#include "support/temp_folder.hpp"

namespace pl {
namespace {

TEST(SettingsFile, ASettingALineAndEveryOtherLineNamed) {
    // The file's text is handed over as a string, with the path that the warnings begin with. It
    // opens with a UTF-8 byte order mark, which must not spoil the first line; the '#' also ends
    // the \xBF escape, which a hex digit there would lengthen.
    shell::SettingsFile const file = shell::readSettingsFile(
        "\xEF\xBB\xBF# the school's lesson\n"
        "story = neutral\r\n"
        "  model=corrected  \n"
        "; a comment\n"
        "\n"
        "lab = да\n"
        "fullscreen = no\n"
        "test-mode = yes\n"
        "colour = red\n"
        "mute = maybe\n"
        "contrast\n",
        "/etc/xdg/projectile-lesson/settings.conf");
    // A setting with a value becomes --name=value, a yes or no becomes --name or --no-name, and
    // "да" counts as yes. The carriage return and the outer spaces must be gone from the values.
    EXPECT_EQ(file.arguments, (std::vector<std::string>{"--story=neutral", "--model=corrected", "--lab", "--no-fullscreen",
                                                        "--test-mode"}));
    EXPECT_EQ(file.warnings, (std::vector<std::string>{
                                 "/etc/xdg/projectile-lesson/settings.conf, line 9: unknown setting 'colour' (left out)",
                                 "/etc/xdg/projectile-lesson/settings.conf, line 10: mute takes yes or no, not 'maybe' (left out)",
                                 "/etc/xdg/projectile-lesson/settings.conf, line 11: not a setting: name = value (left out)",
                             }));
}

TEST(SettingsFile, TheUsersOverTheMachinesAndTheCommandLineOverBoth) {
    testing::TempFolder dir("pl-settings-");
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before it is read below.
    std::ofstream(dir.path("machine.conf")) << "story = neutral\nmodel = corrected\nlab = yes\nmute = yes\ntest-mode = yes\n"
                                               "log-for-spreadsheet = yes\nask-name = always\n";
    std::ofstream(dir.path("user.conf")) << "lab = no\nfullscreen = yes\nask-name = never\n";
    // The weakest file comes first, since a later one wins. The path in the middle does not exist
    // and must give no warning.
    std::vector<std::string> const paths = {dir.path("machine.conf"), dir.path("missing.conf"), dir.path("user.conf")};
    std::vector<std::string> warnings;
    shell::LessonOptions const o = shell::withSettingsFiles(paths, {"--story", "lesson", "--variant", "3"}, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.lesson.story, Story::hijacker);        // the command line's
    EXPECT_EQ(o.lesson.formulas, Formulas::corrected);  // the machine's
    EXPECT_FALSE(o.lesson.experiment);                  // the user's over the machine's
    EXPECT_TRUE(o.lesson.testMode);                     // the machine's
    // Full screen stands only in the user's file and mute only in the machine's: a later file that
    // does not name a setting leaves it as it was.
    EXPECT_TRUE(o.fullScreen);
    EXPECT_TRUE(o.muted);
    EXPECT_EQ(o.lesson.variant, 3);
    EXPECT_TRUE(o.logForSpreadsheet);                                         // the machine's
    EXPECT_EQ(o.askName, shell::LessonOptions::AskName::never);               // the user's
    EXPECT_EQ(shell::withSettingsFiles(paths, {"--ask-name", "class"}, warnings).askName,
              shell::LessonOptions::AskName::withClass);                      // the command line's
    // Without any file the lesson is as written.
    EXPECT_TRUE(shell::withSettingsFiles({dir.path("none.conf")}, {}, warnings).lesson.isDefault());
    // A value the lesson refuses leaves the files out, with its line.
    std::ofstream(dir.path("bad.conf")) << "story = pirates\n";
    shell::LessonOptions const bad = shell::withSettingsFiles({dir.path("bad.conf")}, {}, warnings);
    EXPECT_TRUE(bad.lesson.isDefault());
    // ASSERT stops the test here if the count is wrong, so warnings[0] is not read from an empty
    // vector.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pirates"), std::string::npos) << warnings[0];
}

TEST(SettingsFile, WhereTheDesktopsFoldersSay) {
    setenv("XDG_CONFIG_DIRS", "/etc/school:/etc/xdg", 1);
    setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
    // XDG_CONFIG_DIRS names its most important folder first, while the paths run from weakest to
    // strongest, so the two folders come out reversed and the user's own is last.
    EXPECT_EQ(shell::settingsPaths(), (std::vector<std::string>{"/etc/xdg/projectile-lesson/settings.conf",
                                                                "/etc/school/projectile-lesson/settings.conf",
                                                                "/home/u/.cfg/projectile-lesson/settings.conf"}));
    // With both variables unset the standard's defaults apply: /etc/xdg, and .config under HOME.
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(shell::settingsPaths(), (std::vector<std::string>{"/etc/xdg/projectile-lesson/settings.conf",
                                                                "/home/u/.config/projectile-lesson/settings.conf"}));
}

// The lesson says which line of a settings file it left out, then goes on.
TEST(SettingsFile, TheLessonNamesALineItLeftOut) {
    testing::TempFolder dir("pl-settings-run-");
    std::filesystem::create_directories(dir.path("config/projectile-lesson"));
    std::ofstream(dir.path("config/projectile-lesson/settings.conf")) << "story = neutral\nsound = loud\n";
    // With both displays removed and the x11 driver forced, no window can open even on a desktop.
    // XDG_CONFIG_DIRS points nowhere so that the test machine's own settings cannot add a warning,
    // and the quotes keep paths with spaces whole.
    std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_DIRS=/nonexistent "
                                "XDG_CONFIG_HOME='" + dir.path("config") + "' '" + std::string(PL_BINARY_DIR) +
                                "/projectile-lesson' 2>'" + dir.path("err") + "'";
    // std::system returns a wait status, not the exit code, so WEXITSTATUS has to take the code
    // out.
    int const status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);  // no window here, after the warning
    std::ifstream err(dir.path("err"));
    std::string line;
    std::getline(err, line);
    EXPECT_EQ(line, "projectile-lesson: " + dir.path("config/projectile-lesson/settings.conf") +
                        ", line 2: unknown setting 'sound' (left out)");
}

}  // namespace
}  // namespace pl
