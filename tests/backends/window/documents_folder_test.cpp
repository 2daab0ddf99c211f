// The record of tries in the user's Documents folder (--log-to-documents): the
// folder found as the desktop names it, one file a day, made before the window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/shell/documents_folder.hpp"
#include "backends/shell/lesson_options.hpp"
#include "support/temp_folder.hpp"

namespace pl {
namespace {

TEST(DocumentsFolder, AsTheUsersFoldersFileNamesIt) {
    struct Case {
        char const* home;
        char const* dirs;
        char const* documents;
    };
    Case const cases[] = {
        {"/home/ученик", "", "/home/ученик/Documents"},
        {"/home/u", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", "/home/u/Документы"},
        {"/home/u", "XDG_DOCUMENTS_DIR=\"/srv/class/9a/\"\n", "/srv/class/9a"},
        // The home folder itself stands for "none of its own"; a relative or
        // unquoted value is not the form the file has.
        {"/home/u", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/u/Documents"},
        {"/home/u", "XDG_DOCUMENTS_DIR=\"docs\"\nXDG_DOCUMENTS_DIR=$HOME/x\n", "/home/u/Documents"},
        {"", "XDG_DOCUMENTS_DIR=\"/srv/x\"\n", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.dirs);
        EXPECT_EQ(shell::documentsFromUserDirs(c.home, c.dirs), c.documents);
    }
    std::tm day{};
    day.tm_year = 2027 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 2;
    EXPECT_EQ(shell::dailyLogPath("/home/u/Документы", day), "/home/u/Документы/Полёт снаряда/попытки 2027-01-02.csv");
}

TEST(DocumentsFolder, TheOptionStandsAloneOrWithEverythingButLog) {
    EXPECT_TRUE(shell::parseLessonOptions({"--log-to-documents", "--fullscreen"}).logToDocuments);
    EXPECT_EQ(shell::parseLessonOptions({"--log-to-documents", "--fullscreen"}).error, "");
    EXPECT_EQ(shell::parseLessonOptions({"--log", "a.csv", "--log-to-documents"}).error,
              "--log and --log-to-documents cannot both be given (see --help)");
    EXPECT_EQ(shell::parseLessonOptions({"--log-to-documents", "--log-to-documents"}).error,
              "--log-to-documents is given twice (see --help)");
    EXPECT_NE(shell::lessonHelp().find("--log-to-documents"), std::string::npos);
}

std::string today() {
    std::time_t const now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
    return text;
}

// The lesson makes the folder and the day's file before it opens its window, so
// even a machine without a display has them, and a folder that cannot be made
// is one line with status 2.
TEST(DocumentsFolder, TheLessonMakesTheDaysFileInTheUsersDocuments) {
    testing::TempFolder home("pl-documents-");
    std::string const lesson = std::string(PL_BINARY_DIR) + "/projectile-lesson";
    std::string const env = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME='" +
                            home.str() + "' ";
    std::filesystem::create_directories(home.path(".config"));
    std::ofstream(home.path(".config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
    std::string const before = today();
    int const status = std::system((env + "'" + lesson + "' --log-to-documents 2>'" + home.path("err") + "'").c_str());
    std::string const after = today();
    EXPECT_EQ(WEXITSTATUS(status), 1);  // no window: the log was opened first
    std::filesystem::path const folder = home.path("Документы/Полёт снаряда");
    bool const made = std::filesystem::exists(folder / ("попытки " + before + ".csv")) ||
                      std::filesystem::exists(folder / ("попытки " + after + ".csv"));
    EXPECT_TRUE(made);

    // A file where the folder should be.
    std::filesystem::remove_all(home.path("Документы"));
    std::ofstream(home.path("Документы")) << "x";
    int const refused = std::system((env + "'" + lesson + "' --log-to-documents 2>'" + home.path("err") + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(refused), 2);
    std::ifstream err(home.path("err"));
    std::string line;
    std::getline(err, line);
    EXPECT_EQ(line.rfind("projectile-lesson: cannot make the folder '", 0), 0u) << line;
}

}  // namespace
}  // namespace pl
