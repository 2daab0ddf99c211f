// main_menu.cpp -- the hub of the lesson: five framed items and a "*" marker
// moved with Up and Down; Enter chooses.
#include "app/menu.hpp"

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

    // Where the frames and bands stand is menu_frame.hpp's: the tap rule reads
    // it too. With the experiment the frame holds one more band.
    using namespace menu_frame;
    constexpr int g = kFrameGap;
    bool const experiment = p.settings.experiment;
    float const extra = experiment ? static_cast<float>(kBand) : 0.0f;
    s.drawLine({kInnerLeft, kInnerTop}, {kInnerRight, kInnerBottom + extra}, 9, LineShape::box);
    s.drawLine({kInnerLeft - g, kInnerTop - g}, {kInnerRight + g, kInnerBottom + g + extra}, 4, LineShape::box);
    s.drawLine({kInnerLeft - 2 * g, kInnerTop - 2 * g}, {kInnerRight + 2 * g, kInnerBottom + 2 * g + extra}, 14,
               LineShape::box);

    // Six lines, y = 50 to 285 (seven, to 332); the first and last lie on the inner frame.
    float separatorY = kInnerTop;
    while (separatorY <= 300 + extra) {
        s.drawLine({kInnerLeft, separatorY}, {kInnerRight, separatorY}, 9);
        separatorY = static_cast<float>(separatorY + kBand);
    }

    // Item 3 holds a Latin A between "К" and "Я", item 4 a Latin P between "Т"
    // and "А"; the stored bytes are kept as they are.
    s.setForeground(5);
    s.moveCursor(5, 32);
    s.printText("ПОЛНОЕ УСЛОВИЕ"_cp866);
    s.moveCursor(8, 31);
    s.printText("КРАТКОЕ УСЛОВИЕ"_cp866);
    s.moveCursor(11, 29);
    s.printText("МАТЕМАТИЧЕСКAЯ МОДЕЛЬ"_cp866);
    s.moveCursor(14, 33);
    s.printText("ДЕМОНСТPАЦИЯ"_cp866);
    if (experiment) {
        s.moveCursor(17, 37);
        s.printText("ОПЫТ"_cp866);
    }
    float const exitRow = experiment ? 20.0f : 17.0f;
    s.moveCursor(static_cast<int>(exitRow), 36);
    s.printText("ВЫХОД"_cp866);

    cursorRow = 5;
    cursorColumn = kMarkerColumn;
    do {
        s.setForeground(2);
        placeCursor(s, cursorRow, cursorColumn);
        s.printText("*"_cp866);

        // Items stand 3 rows apart from row 5: the marker's item is 1-5 (1-6).
        p.keyboard.expect(WaitHint::menu(static_cast<int>((cursorRow - 5) / 3) + 1, experiment ? 6 : 5));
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

    if (cursorRow == 5) return MenuChoice::fullStatement;
    if (cursorRow == 8) return MenuChoice::shortStatement;
    if (cursorRow == 11) return MenuChoice::mathModel;
    if (cursorRow == 14) return MenuChoice::demonstration;
    if (cursorRow == 17 && experiment) return MenuChoice::experiment;
    return MenuChoice::exit;
}

}  // namespace pl
