// The handout kit as a teacher prints it and a tablet reads it: the student's
// page without the answer, the answers of every version on one page, and a
// class set whose every page carries a QR code that decodes to its variant's
// address (read back by zbar, a decoder nobody here wrote).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pdf_figures.hpp"
#include "support/replay_run.hpp"
#include "support/temp_folder.hpp"
#include "tools/replay/worksheet.hpp"

namespace pl {
namespace {

std::string capture(std::string const& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

std::string pageText(std::string const& pdf, int page) {
    return capture("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
}

int pages(std::string const& pdf) {
    std::string const info = capture("pdfinfo '" + pdf + "'");
    std::size_t const at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

class Handouts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!worksheetsBuiltIn()) GTEST_SKIP() << "built without cairo";
    }
    testing::TempFolder dir{"pl-handouts-"};
};

TEST_F(Handouts, AClassSetOfEveryVariantWithItsAddressAsAQrCode) {
    std::string const set = dir.path("класс.pdf");
    std::string const address = "http://school.local/физика/projectile-lesson.html";
    testing::ReplayRun const run = testing::replay({"--class-set", set, "--page-address", address});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(pages(set), 16 + 2);
    EXPECT_NE(capture("pdfinfo '" + set + "'").find("Tagged:          yes"), std::string::npos);
    for (int variant : {1, 7, 16}) {
        SCOPED_TRACE(variant);
        std::string const text = pageText(set, variant);
        EXPECT_NE(text.find("Вариант " + std::to_string(variant)), std::string::npos);
        EXPECT_EQ(text.find("Ответ"), std::string::npos) << "a student's page holds no answer";
        std::string const png = dir.path("page-" + std::to_string(variant));
        capture("pdftoppm -r 150 -png -singlefile -f " + std::to_string(variant) + " -l " + std::to_string(variant) + " '" +
                set + "' '" + png + "'");
        EXPECT_EQ(capture("zbarimg -q --raw '" + png + ".png' 2>/dev/null"), address + "?variant=" + std::to_string(variant) + "\n");
    }
    // Each student's page has two figures, its QR code and its statement's page,
    // each with the words a screen reader says for it: the address, the variant's numbers.
    std::vector<std::string> const figures = testing::figureWords(set);
    ASSERT_EQ(figures.size(), 2u * 16);
    struct Figures {
        int variant;
        char const* statement;
    };
    for (Figures const f : {Figures{1, "под углом α = 60° со скоростью 300 м/с"}, Figures{7, "под углом α = 45° со скоростью 240 м/с"},
                            Figures{16, "под углом α = 45° со скоростью 460 м/с"}}) {
        std::size_t const at = 2 * static_cast<std::size_t>(f.variant - 1);
        EXPECT_EQ(figures[at], "QR-код адреса урока этого варианта: " + address + "?variant=" + std::to_string(f.variant));
        EXPECT_NE(figures[at + 1].find(f.statement), std::string::npos) << figures[at + 1];
    }
    // The class's tries: 30 numbered lines for the teacher's pen.
    std::string const tries = pageText(set, 17);
    EXPECT_NE(tries.find("Попытки класса"), std::string::npos);
    EXPECT_NE(tries.find("30"), std::string::npos);
    EXPECT_EQ(tries.find("31"), std::string::npos);
    // The key: the lesson's own answer and band, and a line for every variant.
    std::string const key = pageText(set, 18);
    EXPECT_NE(key.find("200 м/с"), std::string::npos);
    EXPECT_NE(key.find("165 < v < 235"), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = key.find("H = ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 17u);
    // Each variant's own givens, answer and band: variant 2 is 480 m/s at 30 degrees.
    for (char const* words : {"H = 2000 м, α = 30°, v₀ = 480 м/с", "416 м/с", "343 < v < 489", "H = 800 м, α = 45°, v₀ = 240 м/с"})
        EXPECT_NE(key.find(words), std::string::npos) << words << ":\n" << key;
}

TEST_F(Handouts, TheStudentsPageAloneAndTheAnswerKeyAlone) {
    std::string const student = dir.path("ученик.pdf"), key = dir.path("ответы.pdf");
    testing::ReplayRun const run = testing::replay({"--student-sheet", student, "--answer-key", key, "--variant", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pages(student), 1);
    EXPECT_NE(pageText(student, 1).find("Вариант 3"), std::string::npos);
    EXPECT_EQ(pageText(student, 1).find("Ответ"), std::string::npos);
    EXPECT_EQ(pages(key), 1);
    EXPECT_NE(pageText(key, 1).find("Ответы всех вариантов"), std::string::npos);
}

TEST_F(Handouts, TheAddressIsForAClassSetAndHasNoBlanks) {
    struct Case {
        std::vector<std::string> args;
        char const* error;
    };
    Case const cases[] = {
        {{"--page-address", "http://x/"}, "--page-address is for --class-set, which is not given"},
        {{"--class-set", dir.path("a.pdf"), "--page-address", "http://x/a b.html"},
         "--page-address takes an address without blanks, at most 1000 characters long"},
        {{"--class-set", dir.path("a.pdf"), "--page-address", std::string(1001, 'a')},
         "--page-address takes an address without blanks, at most 1000 characters long"},
    };
    for (Case const& c : cases) {
        testing::ReplayRun const run = testing::replay(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("a.pdf")));
    }
}

}  // namespace
}  // namespace pl
