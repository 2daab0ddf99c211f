// experiment.cpp -- the menu's "ОПЫТ", when the teacher has turned it on: the
// student sets the shell's speed, the angle, the plane's height and speed,
// fires, and sees the flight to scale beside the last five, with the numbers
// of the probe; one key shows the graphs x(t) and y(t) of the last flight.
//
// The page, as text rows: 1 the heading (grid step, pace, the physics), 2 the
// four numbers, 3 what happened, 4-20 the chart in metres with the cannon at
// the origin, 21 its numbers across, 22-27 the kept paths, 22-29 the probe on
// the right, 30 the keys. Keys are read only between flights.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/cp866.hpp"
#include "screens/experiment_chart.hpp"
#include "screens/screens.hpp"
#include "screens/shot.hpp"
#include "simulation/experiment.hpp"

namespace pl {

namespace {

constexpr int kHeadingColour = 14;
constexpr int kTextColour = 7;
constexpr int kValueColour = 15;
constexpr int kEditColour = 14;
constexpr int kRefusalColour = 12;
constexpr int kOutcomeColour = 13;
constexpr int kPlaneColour = 15;
constexpr int kHeightLineColour = 8;
// The kept paths, by shot number; five in a row are all different.
constexpr std::array<int, 5> kPathColours = {14, 11, 10, 13, 9};
// Must not exceed the number of path colours, or two kept paths would share one.
constexpr std::size_t kKeptPaths = 5;

// The chart of the flights: the cannon at the pixel (48, 312), the middle of
// text row 20, so that grid lines 16 pixels apart fall on rows; up to the
// middle of row 4 and across to x 632.
constexpr int kChartLeft = 48;
constexpr int kChartBottom = 312;
constexpr int kChartWidth = 584;
constexpr int kChartHeight = 256;

// How long the drawn flight may take: it runs at the first of the time-lapse
// factors that shows it in at most this many seconds.
struct Pace {
    std::string_view name;  // code page 866
    // Seconds of watching, not of flight.
    double longest;         // s
};
// The index is what Lab::pace holds and what the wait hint passes on as 0, 1 or 2.
constexpr std::array<Pace, 3> kPaces = {{
    {"медленно"_cp866, 16.0},
    {"обычно"_cp866, 8.0},
    {"быстро"_cp866, 4.0},
}};
// Must stay in rising order, because timeLapse() takes the first factor that fits.
constexpr std::array<double, 7> kTimeLapses = {1, 2, 5, 10, 20, 50, 100};
constexpr int kFramesPerSecond = 30;

// The four numbers of row 2: a label, then the value as typed and its unit
// from `valueColumn`, in a box while it is being typed.
struct Field {
    // The texts are code page 866, one byte to a character, so size() of a string is also its
    // width in columns.
    int labelColumn;
    std::string_view label;  // blank where the alpha is drawn
    int valueColumn;
    // The most digits accepted. With the length of the unit it also gives the width of the box.
    std::size_t digits;
    std::string_view unit;
    SettingRange range;
    std::string_view empty;      // the refusal of an empty number
    std::string_view outOfRange; // of a number outside the range
    std::string_view tooLong;    // of one digit too many
};
constexpr int kFieldCount = 4;
// The order is fixed: settingOf() reads the numbers by index, and printField() draws the alpha at
// index 1.
constexpr std::array<Field, kFieldCount> kFields = {{
    {1, "v0 ="_cp866, 6, 3, " м/с"_cp866, kShellSpeedRange, "Впишите скорость снаряда v0"_cp866,
     "Скорость снаряда v0: от 10 до 999 м/с"_cp866, "Скорость v0 - не больше трёх цифр"_cp866},
    {17, "   ="_cp866, 22, 2, "°"_cp866, kAngleRange, "Впишите угол"_cp866, "Угол: от 1 до 89°"_cp866,
     "Угол - не больше двух цифр"_cp866},
    {29, "H ="_cp866, 33, 4, " м"_cp866, kHeightRange, "Впишите высоту H"_cp866, "Высота H: от 0 до 9999 м"_cp866,
     "Высота H - не больше четырёх цифр"_cp866},
    {44, "v ="_cp866, 48, 3, " м/с"_cp866, kPlaneSpeedRange, "Впишите скорость самолёта v"_cp866,
     "Скорость самолёта v: от 0 до 999 м/с"_cp866, "Скорость v - не больше трёх цифр"_cp866},
}};

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

// Fills up with blanks but never cuts. The blanks matter on the page: they overwrite what a longer
// earlier text left behind.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string rightAligned(std::string const& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

struct KeptFlight {
    int number;  // the shot's number in this visit, from 1
    ExperimentFlight flight;
    // Shot 1 gets the first colour and shot 6 gets it again, by which time shot 1 has left the
    // list of five.
    int colour() const { return kPathColours[static_cast<std::size_t>(number - 1) % kPathColours.size()]; }
};

struct Lab {
    // Digits only, as typed; a string may be empty while the student edits, so it goes through
    // refusalOf() before it is used as a number.
    std::array<std::string, kFieldCount> typed;
    int field = 0;
    bool fresh = true;  // the next digit replaces the number rather than adding to it
    std::size_t pace = 1;
    // Counts on when the kept paths are wiped, so a shot number is not used twice in one visit.
    int shots = 0;
    std::vector<KeptFlight> kept;  // oldest first
};

// --- The chart ------------------------------------------------------------

// One scale across and up, so that the picture is to scale: the grid's step
// fits every kept path as far as it was drawn (to the hit, or to the ground),
// its plane's height and where its plane was when the shell first passed
// that height.
Chart chartFor(std::vector<ExperimentFlight> const& flights) {
    // The floor of 1 m keeps both extents above zero, even with no flights at all.
    double across = 1.0, up = 1.0;
    for (ExperimentFlight const& f : flights) {
        double const end = f.endTime();
        across = std::max(across, f.shellX(end));
        // Only the first crossing counts here, the one going up if there is one. A later position
        // of the plane may therefore lie beyond the right edge.
        if (auto const& first = f.up ? f.up : f.down) across = std::max(across, first->planeX);
        // A flight that ends by a hit before its top is drawn only as high as the shell got, so
        // the unused top does not shrink the picture.
        up = std::max({up, end >= f.topTime ? f.topHeight : f.shellY(end), static_cast<double>(f.setting.height)});
    }
    AxisStep const a = chooseAxisStep(across, kChartWidth, 16);
    AxisStep const b = chooseAxisStep(up, kChartHeight, 16);
    // The coarser step serves both axes. If the width needs 10 m to a pixel and the height only 4,
    // both get 10, and angles on the page stay true.
    AxisStep const step = a.unitsPerPixel() >= b.unitsPerPixel() ? a : b;
    return Chart{kChartLeft, kChartBottom, kChartWidth, kChartHeight, step, step};
}

void drawPath(Platform& p, Chart const& chart, ExperimentFlight const& f, double until, int colour) {
    // The path is cut into 160 equal steps of time, not of distance, so its segments are longer
    // where the shell is faster.
    constexpr int kSegments = 160;
    PixelPoint from = chart.at(0, 0);
    for (int i = 1; i <= kSegments; ++i) {
        double const t = until * i / kSegments;
        PixelPoint const to = chart.at(f.shellX(t), f.shellY(t));
        p.screen.drawLine(from, to, colour);
        from = to;
    }
}

void drawHeightLine(Platform& p, Chart const& chart, double height) {
    PixelPoint const left = chart.at(0, height);
    // Each dash runs from x to x + 3 and the next starts 8 pixels on, which makes 73 dashes across
    // the 584 pixels.
    for (int x = 0; x < chart.width; x += 8)
        p.screen.drawLine({left.x + static_cast<float>(x), left.y}, {left.x + static_cast<float>(x + 3), left.y},
                          kHeightLineColour);
}

void drawCrossingMarks(Platform& p, Chart const& chart, ExperimentFlight const& f, int colour) {
    for (auto const& c : {f.up, f.down}) {
        // A shell that has hit goes no further, so a crossing later than the hit never took place
        // and gets no mark.
        if (!c || (f.hit && c->time > f.hit->time)) continue;
        p.screen.drawCircle(chart.at(c->shellX, f.setting.height), 3.0f, colour);
        // The plane may be off the chart at the second crossing. At 10 m to a pixel, 6000 m would
        // be pixel 600 of 584, and the mark is left out.
        if (c->planeX / chart.across.unitsPerPixel() <= chart.width)
            p.screen.drawCircle(chart.at(c->planeX, f.setting.height), 6.0f, kPlaneColour, {.aspect = 0.4f});
    }
}

// --- Texts ----------------------------------------------------------------

std::string outcomeWord(ExperimentFlight const& f) {
    // The hit is tested first; of the rest, a shell that never reached H fell short, and one that
    // did has missed.
    if (f.hit) return std::string("попал"_cp866);
    if (!f.reachesHeight()) return std::string("не долетел"_cp866);
    return std::string("мимо"_cp866);
}

std::string metres(double v) { return cat({decimalText(v), " м"_cp866}); }

void printMessage(Platform& p, std::string_view text, int colour) {
    // Padding to the full row wipes the previous message or the flight clock, whichever stood
    // there.
    printAt(p, 3, 1, padded(std::string(text), kTextColumns), colour);
}

void printHeading(Platform& p, Lab const& lab, Chart const& chart) {
    printAt(p, 1, 1, "ОПЫТ"_cp866, kHeadingColour);
    // The pieces have fixed places and widths: this one fills columns 7-28 and the pace 30-45, so
    // either can be reprinted without touching its neighbour.
    printAt(p, 1, 7, padded(cat({"сетка через "_cp866, metres(chart.across.step)}), 22), kTextColour);
    printAt(p, 1, 30, padded(cat({"темп: "_cp866, kPaces[lab.pace].name}), 16), kTextColour);
    printAt(p, 1, 51, "g = 9,81 м/с , воздуха нет"_cp866, kTextColour);
    // Column 63 is the blank left after "м/с" in the text above. The mark must follow the print,
    // which would otherwise paint over it.
    drawSquareMark(p, 1, 63, kTextColour);
}

void printField(Platform& p, Lab const& lab, int index) {
    Field const& f = kFields[static_cast<std::size_t>(index)];
    bool const editing = index == lab.field;
    printAt(p, 2, f.labelColumn, f.label, kTextColour);
    // Drawn into the blanks of the label just printed, so it has to be repeated each time the
    // label is.
    if (index == 1) drawAlpha(p, 2, f.labelColumn, kTextColour);
    std::size_t const width = f.digits + f.unit.size();
    // The unit follows the digits directly, so a shorter number pulls it left and the padding
    // clears the old end.
    std::string const text = padded(cat({lab.typed[static_cast<std::size_t>(index)], f.unit}), width);
    printAt(p, 2, f.valueColumn, text, editing ? kEditColour : kValueColour);
    // The box stands just outside the text. For v0, column 6 and width 3 + 4 give x from 38 to 97
    // around characters at 40 to 95.
    float const left = static_cast<float>(8 * (f.valueColumn - 1) - 2);
    float const right = static_cast<float>(8 * (f.valueColumn - 1 + static_cast<int>(width)) + 1);
    // A field not being typed gets its box in colour 0, which removes the frame left from when it
    // was.
    p.screen.drawLine({left, 16.0f}, {right, 31.0f}, editing ? kEditColour : 0, LineShape::box);
}

void printFields(Platform& p, Lab const& lab) {
    for (int i = 0; i < kFieldCount; ++i) printField(p, lab, i);
}

// Rows 22-27, left: the kept paths' numbers, each line in its path's colour.
void printKeptList(Platform& p, Lab const& lab, bool lastFlying) {
    printAt(p, 22, 1, " №  v0         H     v    итог"_cp866, kTextColour);
    drawAlpha(p, 22, 10, kTextColour);
    // Runs over all five rows, not just the filled ones, so rows without a path are overwritten
    // with blanks.
    for (std::size_t i = 0; i < kKeptPaths; ++i) {
        std::string line;
        if (i < lab.kept.size()) {
            KeptFlight const& k = lab.kept[i];
            ExperimentSetting const& s = k.flight.setting;
            // While the newest shot is in the air its outcome is left empty, so the list does not
            // give the result away; fire() prints the list again afterwards.
            bool const flying = lastFlying && i + 1 == lab.kept.size();
            line = cat({rightAligned(std::to_string(k.number), 2), "  ", rightAligned(std::to_string(s.shellSpeed), 3),
                        "  ", rightAligned(std::to_string(s.angle), 2), "°"_cp866, "  ",
                        rightAligned(std::to_string(s.height), 4), "  ", rightAligned(std::to_string(s.planeSpeed), 3),
                        "   ", flying ? std::string() : outcomeWord(k.flight)});
        }
        printAt(p, 23 + static_cast<int>(i), 1, padded(line, 38), i < lab.kept.size() ? lab.kept[i].colour() : 0);
    }
}

// Rows 22-29, right: the probe of the last flight.
void printProbe(Platform& p, ExperimentFlight const& f) {
    constexpr int kColumn = 40;
    auto const row = [&](int r, std::string const& text) { printAt(p, r, kColumn, padded(text, 41), kValueColour); };
    // After a hit going up the shell is gone: it never comes down.
    Crossing const* const up = f.up ? &*f.up : nullptr;
    // Drops the crossing on the way down when the hit was on the way up, told by equal times.
    Crossing const* const down = !f.down || (f.hit && f.up && f.hit->time == f.up->time) ? nullptr : &*f.down;
    // Builds one table row: the label in 17 columns, the value going up in 12, then the value
    // coming down. A missing crossing shows as "-".
    auto const cells = [up, down](std::string_view label, auto&& value) {
        std::string const a = up != nullptr ? value(*up) : std::string("-");
        std::string const b = down != nullptr ? value(*down) : std::string("-");
        return cat({padded(std::string(label), 17), padded(a, 12), b});
    };
    if (f.reachesHeight()) {
        row(22, cat({padded(std::string("На высоте H:"_cp866), 17), padded(std::string("вверх"_cp866), 12),
                     "вниз"_cp866}));
        row(23, cells("время, с"_cp866, [](Crossing const& c) { return decimalText(c.time); }));
        row(24, cells("снаряд: x, м"_cp866, [](Crossing const& c) { return decimalText(c.shellX); }));
        row(25, cells("самолёт: x, м"_cp866, [](Crossing const& c) { return decimalText(c.planeX); }));
        // The sign is dropped here and in the messages; the report to the listener keeps it.
        row(26, cells("разница, м"_cp866,
                      [](Crossing const& c) { return decimalText(std::fabs(c.difference)); }));
        row(27, cells("vx; vy, м/с"_cp866, [](Crossing const& c) {
                return cat({decimalText(c.shellVx), "; ", decimalText(c.shellVy)});
            }));
    } else {
        row(22, cat({"Снаряд не долетает до H = "_cp866, metres(f.setting.height)}));
        row(23, cat({"его вершина ниже: "_cp866, metres(f.topHeight)}));
        // These rows may still hold the table of an earlier flight that did reach H.
        for (int r = 24; r <= 27; ++r) row(r, "");
    }
    row(28, cat({"Вершина: "_cp866, decimalText(f.topTime), " с, x "_cp866, metres(f.topX), ", y "_cp866,
                 metres(f.topHeight)}));
    row(29, cat({"Дальность "_cp866, metres(f.range), ", весь полёт "_cp866, decimalText(f.flightTime), " с"_cp866}));
}

void printKeys(Platform& p) {
    printAt(p, 30, 1, "←→ выбор 0-9 число Enter пуск Пробел графики Del стереть +- темп Esc меню"_cp866,
            kTextColour);
}

std::string refusalOf(Lab const& lab, int& badField) {
    // Checks from left to right and stops at the first bad number, leaving its index in
    // `badField`; -1 means that all four are good.
    for (int i = 0; i < kFieldCount; ++i) {
        Field const& f = kFields[static_cast<std::size_t>(i)];
        std::string const& text = lab.typed[static_cast<std::size_t>(i)];
        badField = i;
        // Must come before the range test, because std::stoi throws on an empty string.
        if (text.empty()) return std::string(f.empty);
        if (!f.range.holds(std::stoi(text))) return std::string(f.outOfRange);
    }
    badField = -1;
    return {};
}

ExperimentSetting settingOf(Lab const& lab) {
    // Call only after refusalOf() has found nothing: an empty number would make std::stoi throw.
    auto const value = [&](int i) { return std::stoi(lab.typed[static_cast<std::size_t>(i)]); };
    return {.shellSpeed = value(0), .angle = value(1), .height = value(2), .planeSpeed = value(3)};
}

std::vector<ExperimentFlight> keptFlights(Lab const& lab) {
    std::vector<ExperimentFlight> flights;
    for (KeptFlight const& k : lab.kept) flights.push_back(k.flight);
    return flights;
}

// The page as it stands between flights: every kept path drawn whole but
// the newest when `newestFlying` (the flight about to be drawn).
Chart drawLabPage(Platform& p, Lab const& lab, std::string_view message, int messageColour, bool newestFlying) {
    // The newest flight is included even while it is still to be drawn, so the scale already fits
    // it and need not change during the flight.
    std::vector<ExperimentFlight> flights = keptFlights(lab);
    int bad = 0;
    bool const settingValid = refusalOf(lab, bad).empty();
    // With nothing kept, a trial flight of the typed numbers sets the scale. It is not stored in
    // the lab, drawn as a path or counted as a shot.
    if (flights.empty() && settingValid) flights.push_back(flyExperiment(settingOf(lab)));
    Chart const chart = chartFor(flights);

    p.screen.clearScreen();
    printHeading(p, lab, chart);
    printFields(p, lab);
    printMessage(p, message, messageColour);
    drawChart(p, chart, 21);
    p.screen.drawLine({static_cast<float>(kChartLeft - 4), static_cast<float>(kChartBottom)},
                      {static_cast<float>(kChartLeft + 6), static_cast<float>(kChartBottom - 8)}, 6);  // the cannon
    // `newestFlying` needs at least one kept flight; with none the unsigned subtraction would wrap
    // round.
    std::size_t const whole = lab.kept.size() - (newestFlying ? 1 : 0);
    for (std::size_t i = 0; i < whole; ++i)
        drawPath(p, chart, lab.kept[i].flight, lab.kept[i].flight.endTime(), lab.kept[i].colour());
    // Only the newest flight has its crossings marked and its probe shown. During a flight both
    // wait for fire(), so the page does not reveal the end.
    if (!lab.kept.empty() && !newestFlying) {
        KeptFlight const& last = lab.kept.back();
        drawCrossingMarks(p, chart, last.flight, last.colour());
        printProbe(p, last.flight);
    } else if (lab.kept.empty() && settingValid) {
        // Before the first shot the dashed line shows the height that is set; it is left out while
        // the typed numbers are not valid.
        drawHeightLine(p, chart, settingOf(lab).height);
    }
    printKeptList(p, lab, newestFlying);
    printKeys(p);
    // fire() goes on drawing with this same chart, so the moving shell matches the grid and the
    // older paths.
    return chart;
}

// --- The flight -----------------------------------------------------------

double timeLapse(double flightTime, double longest) {
    // A flight of 30 s with a limit of 8 s: factors 1 and 2 leave 30 and 15 s, factor 5 leaves 6 s
    // and is taken.
    for (double const factor : kTimeLapses)
        if (flightTime / factor <= longest) return factor;
    // A flight too long even for the largest factor runs at that factor and exceeds the limit.
    return kTimeLapses.back();
}

std::string flightClock(double t, double factor) {
    // The time shown is the shell's own, not the time spent watching.
    return cat({"t = "_cp866, decimalText(t), " с   (в "_cp866, decimalText(factor), " раз быстрее)"_cp866});
}

// Holds the frame until its moment of program time, so that the flight runs
// at the same pace in every back end.
void holdFrame(Platform& p, ProgramTime until) {
    while (p.machine().now() < until) p.delayPass();
}

std::string outcomeMessage(ExperimentFlight const& f) {
    std::string const rule = cat({" (попадание - не дальше "_cp866, metres(kHitDistance), ")"});
    if (f.hit)
        return cat({"ПОПАЛ! Снаряд прошёл высоту H в "_cp866, metres(std::fabs(f.hit->difference)),
                    " от самолёта"_cp866, rule});
    if (!f.reachesHeight())
        return cat({"Снаряд не долетает до высоты H: его вершина "_cp866, metres(f.topHeight)});
    std::string text = cat({"МИМО: разница "_cp866});
    // The crossing going up may be missing, whereas the one coming down is read without a test:
    // this line counts on it for a miss that reached H.
    if (f.up) text += cat({metres(std::fabs(f.up->difference)), " вверх, "_cp866});
    return cat({text, metres(std::fabs(f.down->difference)), " вниз"_cp866, rule});
}

void fire(Platform& p, Lab& lab) {
    // The numbers must have passed refusalOf(). The whole flight is computed here, and the loop
    // below only shows it.
    ExperimentFlight const flight = flyExperiment(settingOf(lab));
    lab.kept.push_back({++lab.shots, flight});
    // Dropping the oldest after each addition keeps the list at five, the newest at the back.
    if (lab.kept.size() > kKeptPaths) lab.kept.erase(lab.kept.begin());
    int const colour = lab.kept.back().colour();
    // The factor follows the time up to the hit or the ground, which is the part that is shown.
    double const factor = timeLapse(flight.endTime(), kPaces[lab.pace].longest);

    // Puts up everything but this path: the clock at zero, the older paths and the new scale.
    Chart const chart = drawLabPage(p, lab, flightClock(0, factor), kTextColour, true);
    drawHeightLine(p, chart, flight.setting.height);

    // Read after the page is drawn, so that the drawing does not use up the time of the first
    // frames.
    ProgramTime const start = p.machine().now();
    PixelPoint shell = chart.at(0, 0);
    // The plane starts above the cannon at height H. Its points are clamped because it may outrun
    // the chart.
    PixelPoint plane = chart.clamped(0, flight.setting.height);
    for (long frame = 1;; ++frame) {
        // With factor 5 a frame adds 1/6 s of flight, so 30 s take 180 frames or 6 s. The minimum
        // puts the last frame exactly on the end, which the test for leaving the loop relies on.
        double const t = std::min(flight.endTime(), static_cast<double>(frame) * factor / kFramesPerSecond);
        PixelPoint const nextShell = chart.at(flight.shellX(t), flight.shellY(t));
        PixelPoint const nextPlane = chart.clamped(flight.planeX(t), flight.setting.height);
        p.screen.drawLine(plane, nextPlane, kPlaneColour);
        p.screen.drawLine(shell, nextShell, colour);
        shell = nextShell;
        plane = nextPlane;
        printAt(p, 3, 1, padded(flightClock(t, factor), 40), kTextColour);
        // Each deadline is counted from the start, not from the frame before, so rounding does not
        // add up and a late frame is made good by the next ones.
        holdFrame(p, start + static_cast<ProgramTime>(frame) * kTimeUnitsPerSecond / kFramesPerSecond);
        if (t >= flight.endTime()) break;
    }
    if (flight.hit) {
        // The burst is placed at the shell's own x, which may differ from the plane's by the
        // distance a hit allows.
        drawExplosionAt(p, chart.at(flight.hit->shellX, flight.setting.height));
        p.music.playMusic(victoryTune);
        // The paths stay readable over the explosion, and the numbers above it.
        for (KeptFlight const& k : lab.kept) drawPath(p, chart, k.flight, k.flight.endTime(), k.colour());
        printHeading(p, lab, chart);
        printFields(p, lab);
    }
    // Comes after the paths have been redrawn, so the marks lie on top of them.
    drawCrossingMarks(p, chart, flight, colour);
    printMessage(p, outcomeMessage(flight), kOutcomeColour);
    // Now with the outcome that was held back during the flight.
    printKeptList(p, lab, false);
    printProbe(p, flight);
    printKeys(p);

    // The record of tries hears of it; nothing on the page or in time changes.
    ExperimentSetting const& s = flight.setting;
    // The hit counts first, then the crossing going up, then the one coming down; with none of
    // them the reported difference stays empty.
    std::optional<Crossing> const& passed = flight.hit ? flight.hit : flight.up ? flight.up : flight.down;
    // Told last, because a listener may expect the outcome to be on the page already.
    p.machine().tellTry(TryReport{
        .typed = kExperimentTyped,
        .speed = static_cast<float>(s.planeSpeed),
        .hit = flight.hit.has_value(),
        .variant = p.settings.variant,
        .experiment = ExperimentShot{.shellSpeed = s.shellSpeed,
                                     .angle = s.angle,
                                     .height = s.height,
                                     .planeSpeed = s.planeSpeed,
                                     .difference = passed ? std::optional<double>(passed->difference) : std::nullopt}});
}

// --- The graphs -----------------------------------------------------------

void drawTimeMarks(Platform& p, Chart const& chart, ExperimentFlight const& f) {
    for (auto const& c : {f.up, f.down}) {
        // After a hit on the way up the later crossing lies past the end of the curves and gets no
        // line.
        if (!c || c->time > f.endTime()) continue;
        PixelPoint const bottom = chart.at(c->time, 0);
        // A dotted upright: a stroke from y to y + 2 every 6 pixels, up from the time axis.
        for (int y = 0; y < chart.height; y += 6)
            p.screen.drawLine({bottom.x, bottom.y - static_cast<float>(y)}, {bottom.x, bottom.y - static_cast<float>(y + 2)},
                              kPlaneColour);
    }
}

// `value` gives the height of the curve at a time, so one routine serves shell and plane. Points
// are clamped to the chart.
template <class Value>
void drawCurve(Platform& p, Chart const& chart, double until, Value value, int colour) {
    constexpr int kSegments = 160;
    PixelPoint from = chart.clamped(0, value(0.0));
    for (int i = 1; i <= kSegments; ++i) {
        double const t = until * i / kSegments;
        PixelPoint const to = chart.clamped(t, value(t));
        p.screen.drawLine(from, to, colour);
        from = to;
    }
}

// x(t) over y(t) of the last flight: the plane's x(t) beside the shell's shows
// why the plane must fly at v0 cos(alpha).
void showGraphs(Platform& p, KeptFlight const& kept) {
    ExperimentFlight const& f = kept.flight;
    ExperimentSetting const& s = f.setting;
    double const until = f.endTime();
    p.screen.clearScreen();
    printAt(p, 1, 1,
            cat({"ГРАФИКИ выстрела "_cp866, std::to_string(kept.number), ": v0 = "_cp866, std::to_string(s.shellSpeed),
                 " м/с,    = "_cp866, std::to_string(s.angle), "°, H = "_cp866, std::to_string(s.height),
                 " м, v = "_cp866, std::to_string(s.planeSpeed), " м/с"_cp866}),
            kHeadingColour);
    // The alpha goes into the blanks before "=", whose place shifts with the digits before them:
    // shot 1 at 200 m/s gives 31 + 1 + 3 = column 35.
    int const alphaColumn = 31 + static_cast<int>(std::to_string(kept.number).size() + std::to_string(s.shellSpeed).size());
    drawAlpha(p, 1, alphaColumn, kHeadingColour);

    // x(t): rows 3-13, the time under it on row 14.
    double const farthest = std::max({f.shellX(until), f.planeX(until), 1.0});
    // Both charts share this time axis, so a moment stands at the same x in each and the dotted
    // lines can be compared up and down.
    AxisStep const time = chooseAxisStep(until, kChartWidth, 8);
    Chart const xChart{kChartLeft, 200, kChartWidth, 160, time, chooseAxisStep(farthest, 160, 16, 64)};
    printAt(p, 2, 1,
            cat({"x, м: снаряд x = v0·cos  ·t = "_cp866, decimalText(f.vx), "·t"_cp866}), kept.colour());
    drawAlpha(p, 2, 24, kept.colour());
    printAt(p, 2, 45, cat({"самолёт x = v·t = "_cp866, std::to_string(s.planeSpeed), "·t"_cp866}), kPlaneColour);
    drawChart(p, xChart, 14);
    drawTimeMarks(p, xChart, f);
    // The plane comes first and the shell over it: where the two speeds across agree, the shell's
    // line covers the plane's.
    drawCurve(p, xChart, until, [&](double t) { return f.planeX(t); }, kPlaneColour);
    drawCurve(p, xChart, until, [&](double t) { return f.shellX(t); }, kept.colour());

    // y(t): rows 17-27, the time under it on row 28.
    double const highest = std::max({f.topHeight, static_cast<double>(s.height), 1.0});
    // The scale takes in the plane's height too, so its level line fits even when the shell stays
    // far below it.
    Chart const yChart{kChartLeft, 424, kChartWidth, 160, time, chooseAxisStep(highest, 160, 16, 64)};
    printAt(p, 16, 1, cat({"y, м: снаряд y = v0·sin  ·t - g·t /2;"_cp866}), kept.colour());
    printAt(p, 16, 40, cat({"самолёт на H = "_cp866, metres(s.height)}), kPlaneColour);
    drawAlpha(p, 16, 24, kept.colour());
    // Column 34 is the blank after "t" in the formula printed above, as column 24 is the one after
    // "sin".
    drawSquareMark(p, 16, 34, kept.colour());
    drawChart(p, yChart, 28);
    drawTimeMarks(p, yChart, f);
    drawCurve(p, yChart, until, [&](double) { return static_cast<double>(s.height); }, kPlaneColour);
    drawCurve(p, yChart, until, [&](double t) { return f.shellY(t); }, kept.colour());

    printAt(p, 29, 1, "t, с; пунктир: снаряд на высоте H"_cp866, kTextColour);
    printAt(p, 30, 1, "Пробел или Esc: назад к опыту"_cp866, kTextColour);
    for (;;) {
        // Field -1 tells the back ends that the graphs are up and no number is being typed.
        p.keyboard.expect(WaitHint::experiment(-1));
        KeyCode key = p.keyboard.pollKey();
        while (key.isEmpty()) key = p.keyboard.pollKey();
        // Esc leaves only the graphs here; the caller redraws the experiment. Other keys are
        // ignored.
        if (key.isCharacter(kSpace) || key.isCharacter(kEscape)) break;
    }
    p.keyboard.expect(WaitHint::busy());
}

// --- Typing ---------------------------------------------------------------

void moveField(Platform& p, Lab& lab, int by) {
    int const old = lab.field;
    // The remainder of a negative number is negative in C++, hence the second step: from field 0
    // by -1 it gives (-1 + 4) % 4 = 3.
    lab.field = ((lab.field + by) % kFieldCount + kFieldCount) % kFieldCount;
    lab.fresh = true;
    // The new field has to be set by now, since printField() compares with it: this call removes
    // the old box and the next draws the new one.
    printField(p, lab, old);
    printField(p, lab, lab.field);
}

void typeDigit(Platform& p, Lab& lab, char digit) {
    Field const& f = kFields[static_cast<std::size_t>(lab.field)];
    std::string& text = lab.typed[static_cast<std::size_t>(lab.field)];
    // The first digit after a move replaces the number: with 200 standing, a 5 gives "5", not
    // "2005".
    if (lab.fresh) text.clear();
    lab.fresh = false;
    // A digit too many is refused and the number stays: in the angle, 4, 5, 6 leaves 45.
    if (text.size() >= f.digits) {
        printMessage(p, f.tooLong, kRefusalColour);
        return;
    }
    text += digit;
    printField(p, lab, lab.field);
}

}  // namespace

void showExperiment(Platform& p) {
    // Lives as long as this visit: leaving by Esc forgets the paths, the typed numbers and the
    // pace.
    Lab lab;
    ProblemGivens const givens = variantGivens(p.settings.variant);
    ExperimentSetting const start{.shellSpeed = givens.shellSpeed,
                                  .angle = givens.angle,
                                  .height = givens.height,
                                  .planeSpeed = shotNumbers(p.settings).answer};
    // The fields open with the variant's numbers, and the plane's speed with the answer worked out
    // for those settings.
    lab.typed = {std::to_string(start.shellSpeed), std::to_string(start.angle), std::to_string(start.height),
                 std::to_string(start.planeSpeed)};
    std::string const welcome =
        cat({"Задайте числа и нажмите Enter. Попадание - не дальше "_cp866, metres(kHitDistance), " от самолёта"_cp866});
    p.screen.enterGraphicsMode();
    drawLabPage(p, lab, welcome, kTextColour, false);
    for (;;) {
        // Repeated before each wait, because the last key may have changed the field or the pace.
        p.keyboard.expect(WaitHint::experiment(lab.field, static_cast<int>(lab.pace)));
        KeyCode key = p.keyboard.pollKey();
        while (key.isEmpty()) key = p.keyboard.pollKey();
        // Set before the key is acted on, so the back ends see the program as busy during a
        // flight.
        p.keyboard.expect(WaitHint::busy());
        if (key.isCharacter(kEscape)) return;
        if (key.isExtended(scan::kLeft) || key.isExtended(scan::kUp)) moveField(p, lab, -1);
        else if (key.isExtended(scan::kRight) || key.isExtended(scan::kDown) || key.isCharacter(kTab)) moveField(p, lab, 1);
        else if (key.isCharacter() && key.code() >= '0' && key.code() <= '9') typeDigit(p, lab, static_cast<char>(key.code()));
        else if (key.isCharacter(kBackspace)) {
            std::string& text = lab.typed[static_cast<std::size_t>(lab.field)];
            if (!text.empty()) text.pop_back();
            // The next digit is now added to what is left: 200, Backspace, 5 gives 205.
            lab.fresh = false;
            printField(p, lab, lab.field);
        } else if (key.isCharacter(kEnter)) {
            int bad = -1;
            std::string const refusal = refusalOf(lab, bad);
            if (!refusal.empty()) {
                // The refused number is the one typed next, afresh.
                printMessage(p, refusal, kRefusalColour);
                // moveField() takes a distance, and the difference lands exactly on the refused
                // field.
                if (bad != lab.field) moveField(p, lab, bad - lab.field);
                // Needed for the case where the refused field was already the current one and
                // moveField() was not called.
                lab.fresh = true;
                continue;
            }
            fire(p, lab);
            lab.fresh = true;
        } else if (key.isCharacter(kSpace)) {
            // showGraphs() gets the newest kept flight, so there must be one.
            if (lab.kept.empty()) {
                printMessage(p, "Графики будут после выстрела"_cp866, kRefusalColour);
                continue;
            }
            showGraphs(p, lab.kept.back());
            // The graphs have cleared the page, so all of it is drawn again, with the message
            // worked out anew from the kept flight.
            drawLabPage(p, lab, outcomeMessage(lab.kept.back().flight), kOutcomeColour, false);
        } else if (key.isExtended(scan::kDelete)) {
            // The list goes but the shot counter stays: after shots 1 to 3 the next is number 4.
            // The page then takes its scale from the typed numbers.
            lab.kept.clear();
            drawLabPage(p, lab, "Траектории стёрты"_cp866, kTextColour, false);
        } else if (key.isCharacter('+') || key.isCharacter('=') || key.isCharacter('-')) {
            // "=" counts as faster too, being the plus key without Shift on common keyboards.
            bool const faster = !key.isCharacter('-');
            if (faster && lab.pace + 1 < kPaces.size()) ++lab.pace;
            // The test for zero keeps the unsigned index from wrapping round; at either end the
            // key changes nothing.
            if (!faster && lab.pace > 0) --lab.pace;
            // Only the pace part of the heading is reprinted; the new pace takes effect at the
            // next shot.
            printAt(p, 1, 30, padded(cat({"темп: "_cp866, kPaces[lab.pace].name}), 16), kTextColour);
        }
    }
}

}  // namespace pl
