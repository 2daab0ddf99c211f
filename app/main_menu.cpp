// main_menu.cpp -- the hub of the lesson: five framed items and a "*" marker
// moved with Up and Down; Enter chooses.
#include "app/menu.hpp"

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

    // With the experiment the frame holds one more band of 47 pixels.
    bool const experiment = p.settings.experiment;
    float const extra = experiment ? 47.0f : 0.0f;
    s.drawLine({210, 50}, {410, 285 + extra}, 9, LineShape::box);
    s.drawLine({205, 45}, {415, 290 + extra}, 4, LineShape::box);
    s.drawLine({200, 40}, {420, 295 + extra}, 14, LineShape::box);

    // Six lines, y = 50 to 285 (seven, to 332); the first and last lie on the inner frame.
    float separatorY = 50;
    while (separatorY <= 300 + extra) {
        s.drawLine({210, separatorY}, {410, separatorY}, 9);
        separatorY = static_cast<float>(separatorY + 47);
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
    cursorColumn = 24;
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
