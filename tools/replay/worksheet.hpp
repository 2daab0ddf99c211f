// worksheet.hpp -- the lesson on paper: an A4 worksheet in Russian, as a PDF
// written with cairo.
//
// Page 1, for the student: the full statement's words and its page with the
// shell's parabola traced, the short statement's givens, a table for the
// class's tries (speed, hit or miss) with empty rows, and room for the
// solution. Page 2, for the teacher: the mathematical model's page, the
// answer, the flight in metres and the typical wrong answers with their speeds. The pictures are the lesson's own pages in the print colours
// (palettes.hpp), enlarged by whole pixels to at least kWorksheetDpi at the
// size they are printed, each as 1-bit layers of its colours; the words are
// real text in DejaVu Sans (found through fontconfig), so they can be
// selected, searched and read aloud.
// Each page carries its number.
#pragma once

#include <string>
#include <vector>

#include "platform/frame_buffer.hpp"
#include "platform/lesson_settings.hpp"
#include "tools/output/output_file.hpp"

namespace pl {

// The least resolution of the worksheet's pictures, in dots per inch of paper.
inline constexpr int kWorksheetDpi = 300;

// What the worksheet says of one version of the lesson. The texts are UTF-8.
struct WorksheetLesson {
    std::string version;                 // "Вариант 3"; empty for the lesson's own numbers
    std::string statement;               // the full statement's words
    std::vector<std::string> givens;     // the short statement's givens, a line each
    std::string wanted;                  // what is asked for
    std::vector<std::string> solution;   // the model's steps, a line each, for the teacher
    std::string answer;                  // "Ответ: ..."
    std::string hits;                    // which typed speeds hit
    std::string hitBand;                 // the same, short: "165 < v < 235"
    std::string metres;                  // the meeting in metres, g named
    struct MistakeRow {
        std::string speed;               // "400 м/с"
        std::string mistakes;            // what gives it: "скорость снаряда v0; вдвое больше ответа"
    };
    std::vector<MistakeRow> mistakes;    // the typical wrong answers of this version, slowest first
    FrameBuffer statementPage;           // the full statement, its parabola traced
    FrameBuffer modelPage;               // the mathematical model
    // What each page shows, in words, for a reader who cannot see it.
    std::string statementPicture;
    std::string modelPicture;
};

// The lesson in the version the teacher chose: its words and numbers, and its
// two pages as the lesson draws them (played headless to each screen's prompt).
WorksheetLesson worksheetLesson(LessonSettings const& settings);

// Whether this build can write worksheets (it was built with cairo).
bool worksheetsBuiltIn();

// Why the worksheet's words cannot be printed here (no font found has every
// letter and sign it prints), or empty when they can.
std::string worksheetFontMissing();

// Writes the worksheet into `file`, for the caller to finish and put in
// place. Throws OutputError, or std::bad_alloc when memory runs out.
void writeWorksheet(OutputFile& file, WorksheetLesson const& lesson);

// The handout kit, each written as writeWorksheet writes:
// the student's page alone, without the answer;
void writeStudentSheet(OutputFile& file, WorksheetLesson const& lesson);
// the answers of every version in `lessons` on one page, for the teacher;
void writeAnswerKey(OutputFile& file, std::vector<WorksheetLesson> const& lessons);
// a class set: a student's page for each of `variants`, with a QR code of the
// matching address in `addresses` for a tablet, then a page for the class's
// tries (kClassRows lines) and the answer key of `all`.
void writeClassSet(OutputFile& file, std::vector<WorksheetLesson> const& variants, std::vector<WorksheetLesson> const& all,
                   std::vector<std::string> const& addresses);

// The versions of a class set: the lesson's own numbers, then its 16 variants,
// in the story and model the teacher chose.
std::vector<WorksheetLesson> everyVersion(LessonSettings const& settings);

// The address of a variant's page for the class set's QR codes: `page` (the
// page's address, as the class's tablets reach it) with ?variant=N, or
// &variant=N when it has a query already.
std::string variantAddress(std::string const& page, int variant);

}  // namespace pl
