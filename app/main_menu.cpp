// main_menu.cpp -- the hub of the lesson: five framed items (six with the
// experiment, three during a test) and a "*" marker moved with Up and Down;
// Enter chooses.
#include "app/menu.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/menu_frame.hpp"

namespace pl {

namespace {

// Text rows and columns are held in single precision and go to the nearest
// whole number when the cursor is placed; they only ever hold whole numbers.
void placeCursor(GraphicsScreen& s, float row, float column) {
    s.moveCursor(static_cast<int>(roundToPixel(row).value_or(1)),
                 static_cast<int>(roundToPixel(column).value_or(1)));
}

}  // namespace

MenuChoice showMainMenu(Platform& p) {
    GraphicsScreen& s = p.screen;
    float cursorRow = 0;
    float cursorColumn = 0;
    float firstItemRow = 0;
    float lastItemRow = 0;
    KeyCode pressedKey;

    s.clearScreen();
    // No colour of its own: green after the title, yellow after a screen's prompt.
    s.moveCursor(1, 38);
    s.printText("МЕНЮ"_cp866);

    // The items offered: all of them, with "ОПЫТ" before "ВЫХОД" when the
    // experiment is in the lesson; during a test only the two statements and
    // "ВЫХОД". They stand 3 rows apart from row 5, one in each band.
    struct Item {
        MenuChoice choice;
        int column;
        std::string_view text;
    };
    // Item 3 holds a Latin A between "К" and "Я", item 4 a Latin P between "Т"
    // and "А"; the stored bytes are kept as they are.
    std::array<Item, 6> items{};
    std::size_t count = 0;
    bool const test = p.machine().testRunning();
    items[count++] = {MenuChoice::fullStatement, 32, "ПОЛНОЕ УСЛОВИЕ"_cp866};
    items[count++] = {MenuChoice::shortStatement, 31, "КРАТКОЕ УСЛОВИЕ"_cp866};
    if (!test) {
        items[count++] = {MenuChoice::mathModel, 29, "МАТЕМАТИЧЕСКAЯ МОДЕЛЬ"_cp866};
        items[count++] = {MenuChoice::demonstration, 33, "ДЕМОНСТPАЦИЯ"_cp866};
        if (p.settings.experiment) items[count++] = {MenuChoice::experiment, 37, "ОПЫТ"_cp866};
    }
    items[count++] = {MenuChoice::exit, 36, "ВЫХОД"_cp866};
    auto const rowOf = [](std::size_t i) { return 5.0f + 3.0f * static_cast<float>(i); };

    // Where the frames and bands stand is menu_frame.hpp's: the tap rule reads
    // it too. The frame holds one band for each item.
    using namespace menu_frame;
    constexpr int g = kFrameGap;
    float const extra = static_cast<float>((static_cast<int>(count) - kItems) * kBand);
    s.drawLine({kInnerLeft, kInnerTop}, {kInnerRight, kInnerBottom + extra}, 9, LineShape::box);
    s.drawLine({kInnerLeft - g, kInnerTop - g}, {kInnerRight + g, kInnerBottom + g + extra}, 4, LineShape::box);
    s.drawLine({kInnerLeft - 2 * g, kInnerTop - 2 * g}, {kInnerRight + 2 * g, kInnerBottom + 2 * g + extra}, 14,
               LineShape::box);

    // Six lines, y = 50 to 285 (one more for each further item); the first and
    // last lie on the inner frame.
    float separatorY = kInnerTop;
    while (separatorY <= 300 + extra) {
        s.drawLine({kInnerLeft, separatorY}, {kInnerRight, separatorY}, 9);
        separatorY = static_cast<float>(separatorY + kBand);
    }

    s.setForeground(5);
    for (std::size_t i = 0; i < count; ++i) {
        s.moveCursor(static_cast<int>(rowOf(i)), items[i].column);
        s.printText(items[i].text);
    }
    float const exitRow = rowOf(count - 1);

    cursorRow = 5;
    cursorColumn = kMarkerColumn;
    do {
        s.setForeground(2);
        placeCursor(s, cursorRow, cursorColumn);
        s.printText("*"_cp866);

        // Items stand 3 rows apart from row 5: the marker's item counts from 1.
        p.keyboard.expect(WaitHint::menu(static_cast<int>((cursorRow - 5) / 3) + 1, static_cast<int>(count)));
        do {
            pressedKey = p.keyboard.pollKey();
        } while (pressedKey.isEmpty());

        // Whatever the key, the marker's cell goes back to black.
        placeCursor(s, cursorRow, cursorColumn);
        s.printText(" "_cp866);

        if (pressedKey.isExtended(scan::kUp)) cursorRow = static_cast<float>(cursorRow + -3);
        if (pressedKey.isExtended(scan::kDown)) cursorRow = static_cast<float>(cursorRow + 3);
        firstItemRow = 5;
        lastItemRow = exitRow;
        if (cursorRow > lastItemRow) cursorRow = firstItemRow;
        if (cursorRow < firstItemRow) cursorRow = lastItemRow;
    } while (!pressedKey.isCharacter(kEnter));
    p.keyboard.expect(WaitHint::busy());

    for (std::size_t i = 0; i < count; ++i)
        if (cursorRow == rowOf(i)) return items[i].choice;
    return MenuChoice::exit;
}

}  // namespace pl
