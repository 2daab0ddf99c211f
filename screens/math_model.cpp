// math_model.cpp -- the third menu item: the formulas of the solution and the
// answer, set as strings with blank runs into which the missing symbols are
// drawn as marks. Nothing is computed here but the variant's numbers.
#include <string>
#include <vector>

#include "screens/return_to_menu.hpp"
#include "screens/page_tables.hpp"
#include "screens/screens.hpp"
#include "simulation/flight.hpp"

namespace pl {

namespace {

constexpr int kCurrent = kCurrentColour;
constexpr int kFormulaColour = 11;

// The blanks are the places of the marks: a string that lost or gained a
// space would push its letters under a mark. "sin", "cos", "S", "t" and "g"
// are Latin; in "(м/c)" the "м" is Cyrillic and the "c" Latin; the answer line
// is all Cyrillic and ends in one blank.
constexpr auto kStrings = std::to_array<PageString>({
    // order row col  placed
    { 1,  1, 30, true,  "МАТЕМАТИЧЕСКАЯ МОДЕЛЬ"_cp866},
    // first block: S = (2 * v0^2 * sin a * cos a) / g
    { 2,  6,  1, true,  "             2 *    * sin   * cos    "_cp866},
    { 3,  7,  1, false, "         S =                    "_cp866},
    { 4,  8,  1, false, "                      g              "_cp866},
    // second block: S = v / t, and t = (2 * v0 * sin a) / g
    { 5,  6, 40, true,  "S ="_cp866},
    { 6,  7, 40, true,  "    t "_cp866},
    { 7,  8, 36, true,  "    2 *   * sin                 "_cp866},
    { 8,  9, 36, true,  "t ="_cp866},
    { 9, 10, 36, true,  "          g         "_cp866},
    // third block: v = (2 * v0 * sin a * cos a) / (2 * v0 * sin a) = v0 * cos a = ...
    {10, 12,  1, true,  "             2 *   * sin  * cos  "_cp866},
    {11, 13,  1, false, "          =                       =   * cos   = 400 * 0.5 = 200 (м/c)"_cp866},
    {12, 14,  1, false, "                2 *   * sin    "_cp866},
    // the answer
    {13, 20, 30, true,  "Ответ: 200 м/с "_cp866},
});

constexpr int C = kFormulaColour;

constexpr auto kPicture = std::to_array<PageItem>({
    // 1: alpha after "sin" on row 6
    {1, PageMark{MarkKind::alpha, {207, 91}, C, kCurrent}},
    // 2: v after "2 *" on row 6 (its index 0 is item 20)
    {2, PageMark{MarkKind::vShape1, {141, 82}, C, C}},
    // 3: the fraction bar of the first block, row 7
    {3, PageLine{{102, 103}, {277, 103}, C}},
    // 4: the exponent 2 of v0^2, rows 5-6
    {4, PageMark{MarkKind::exponent2, {152, 75}, C, C}},
    // 5: alpha after "cos" on row 6
    {5, PageMark{MarkKind::alpha, {267, 91}, C, kCurrent}},
    // 6: the short bar right of "S =", row 6
    {6, PageLine{{340, 87}, {357, 87}, kCurrent}},
    // 7: the fraction bar of t, row 9
    {7, PageLine{{307, 134}, {422, 134}, kCurrent}},
    // 8: the fraction bar of the third block, row 13
    {8, PageLine{{104, 200}, {254, 200}, kCurrent}},
    // 9: alpha after "sin" on row 8
    {9, PageMark{MarkKind::alpha, {403, 125}, C, kCurrent}},
    // 10: alpha after "sin" on row 12
    {10, PageMark{MarkKind::alpha, {197, 189}, C, kCurrent}},
    // 11: alpha after "cos" on row 12
    {11, PageMark{MarkKind::alpha, {252, 189}, C, kCurrent}},
    // 12: alpha after "cos" on row 13
    {12, PageMark{MarkKind::alpha, {353, 203}, C, kCurrent}},
    // 13: v above the short bar, row 5
    {13, PageMark{MarkKind::vShape2, {345, 66}, C, C}},
    // 14: v0 after "2 *" on row 8
    {14, PageMark{MarkKind::vShape2, {345, 114}, C, C}},
    {14, PageMark{MarkKind::index0, {352, 123}, kCurrent}},
    // 15: v0 after "2 *" on row 12
    {15, PageMark{MarkKind::vShape2, {131, 180}, C, C}},
    {15, PageMark{MarkKind::index0, {138, 188}, kCurrent}},
    // 16: v left of the first "=" on row 13, without an index
    {16, PageMark{MarkKind::vShape2, {61, 195}, C, C}},
    // 17: v0 after "2 *" on row 14
    {17, PageMark{MarkKind::vShape2, {161, 208}, C, C}},
    {17, PageMark{MarkKind::index0, {168, 216}, kCurrent}},
    // 18: v0 after the second "=" on row 13
    {18, PageMark{MarkKind::vShape3, {285, 192}, C, C}},
    {18, PageMark{MarkKind::index0, {293, 200}, kCurrent}},
    // 19: alpha after "sin" on row 14
    {19, PageMark{MarkKind::alpha, {223, 220}, C, kCurrent}},
    // 20: the index 0 of the v of item 2, row 6, drawn after the answer
    {20, PageMark{MarkKind::index0, {148, 92}, C}},
});

// Where the numbers stand: the shell speed in string 11 from column 49, the
// cosine from column 55 with the answer after it (" = 200 (м/c)"), and the
// answer again in string 13 (column 37). A cosine of three decimals ("0.707")
// moves the answer and its unit two cells right; no mark stands there.
constexpr int kNumbersString = 11;
constexpr std::size_t kShellSpeedAt = 48;
constexpr std::size_t kCosineAt = 54;
constexpr int kAnswerString = 13;
constexpr std::size_t kAnswerLineAt = 7;

// String 11 with the version's numbers: v0 * cos alpha = answer.
std::string numbersLine(ShotNumbers const& numbers) {
    std::string line = withNumber(kStrings[kNumbersString - 1].text, kShellSpeedAt, numbers.shellSpeed);
    line.resize(kCosineAt);
    line += cosineOnPage(numbers.angle);
    line += " = " + std::to_string(numbers.answer) + " ";
    line += "(м/c)"_cp866;
    return line;
}

// The corrected second block reads v = S/t: the drawn v takes the place of the
// "S" before the "=" on row 6, and the "S" stands as text on row 5 above the
// short bar, over the "t" of row 7. Both strings are printed with strings 5 to
// 9, after the bars and before the v.
constexpr auto kCorrectedEquals = "  ="_cp866;
constexpr PageString kCorrectedNumerator{5, 5, 44, true, "S"_cp866};
// The v of v = S/t, in columns 39 and 40 of row 6 as the v of row 13 stands
// before its "=", and the exponent 2 of the third block's v0^2 over the blank
// column after it, reaching up into the empty row 11, as the first block's
// exponent stands after its v0.
constexpr PageMark kCorrectedSpeed{MarkKind::vShape2, {309, 83}, C, C};
constexpr PageMark kCorrectedSquare{MarkKind::exponent2, {142, 173}, C, C};
constexpr int kSecondBlockV = 13;
constexpr int kThirdBlockV0 = 15;

std::vector<PageString> correctedStrings(std::span<PageString const> strings) {
    std::vector<PageString> out;
    for (PageString s : strings) {
        if (s.order == 5) s.text = kCorrectedEquals;
        out.push_back(s);
        if (s.order == 5) out.push_back(kCorrectedNumerator);
    }
    return out;
}

std::vector<PageItem> correctedPicture() {
    std::vector<PageItem> out;
    for (std::size_t i = 0; i < kPicture.size(); ++i) {
        PageItem const& row = kPicture[i];
        out.push_back(row.item == kSecondBlockV ? PageItem{kSecondBlockV, kCorrectedSpeed} : row);
        bool const lastOfItem = i + 1 == kPicture.size() || kPicture[i + 1].item != row.item;
        if (row.item == kThirdBlockV0 && lastOfItem) out.push_back({kThirdBlockV0, kCorrectedSquare});
    }
    return out;
}

}  // namespace

void showMathModel(Platform& p) {
    // The variant's numbers in the cells of the lesson's own.
    ShotNumbers const numbers = shotNumbers(p.settings);
    std::string const numbers11 = numbersLine(numbers);
    std::string const answerLine = withNumber(kStrings[kAnswerString - 1].text, kAnswerLineAt, numbers.answer);
    auto const numbered = withText(withText(kStrings, kNumbersString, numbers11), kAnswerString, answerLine);
    bool const corrected = p.settings.formulas == Formulas::corrected;
    std::vector<PageString> const strings =
        corrected ? correctedStrings(numbered) : std::vector<PageString>(numbered.begin(), numbered.end());
    std::vector<PageItem> const picture =
        corrected ? correctedPicture() : std::vector<PageItem>(kPicture.begin(), kPicture.end());

    GraphicsScreen& screen = p.screen;
    screen.clearScreen();
    screen.setForeground(7);
    printStrings(screen, strings, 1, 1);
    // From here on every string and every mark drawn in the current colour is light cyan.
    screen.setForeground(kFormulaColour);
    printStrings(screen, strings, 2, 4);
    drawItems(screen, picture, 1, 7);
    printStrings(screen, strings, 5, 9);
    printStrings(screen, strings, 10, 12);
    drawItems(screen, picture, 8, 19);
    printStrings(screen, strings, 13, 13);
    drawItems(screen, picture, 20, 20);
    returnToMenuOnEsc(p, 51);
}

}  // namespace pl
