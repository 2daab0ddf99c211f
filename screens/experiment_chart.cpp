// experiment_chart.cpp -- axes, grid and numbers of the experiment's charts.
#include "screens/experiment_chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screens/page_tables.hpp"

namespace pl {

namespace {

// Draws charts on the text-and-graphics page. chooseAxisStep fixes each axis's scale, the
// resulting steps are held in a Chart, and Chart::at turns values into pixels by the same units
// per pixel that space the grid lines, so curves and grid agree. drawChart paints the grid, axes
// and numbers, formatting through decimalText and placing through printAt. The two mark functions
// share its cell arithmetic: 8 by 16 pixels, rows and columns counted from 1.
constexpr int kGridColour = 8;
constexpr int kAxisColour = 7;
constexpr int kLabelColumns = 5;

float pixel(double v) { return static_cast<float>(v); }

}  // namespace

AxisStep chooseAxisStep(double extent, int available, int pixelMultiple, int mostPixels) {
    // A negative extent counts as 0 and available is at least 1, so the division is defined; an
    // extent of 0 ends in the finest scale.
    double const needed = std::max(extent, 0.0) / std::max(available, 1);
    // Returned unchanged if no candidate is coarse enough.
    AxisStep best{1e9, 128};
    for (double power = 0.1; power <= 1e7; power *= 10.0)
        for (double const mantissa : {1.0, 2.0, 2.5, 5.0}) {
            // Rounding to tenths clears the error that repeated multiplication leaves in power.
            double const step = std::round(mantissa * power * 10.0) / 10.0;
            for (int pixels = 48; pixels <= mostPixels; pixels += 8) {
                if (pixels % pixelMultiple != 0) continue;
                AxisStep const candidate{step, pixels};
                // The smallest scale that still fits wins: 1000 units in 400 pixels need 2.5 a
                // pixel, met exactly by step 200 at 80 pixels. On a tie the strict comparison
                // keeps the earlier, smaller step.
                if (candidate.unitsPerPixel() >= needed && candidate.unitsPerPixel() < best.unitsPerPixel())
                    best = candidate;
            }
        }
    return best;
}

PixelPoint Chart::at(double x, double y) const {
    return {pixel(originX + x / across.unitsPerPixel()), pixel(originY - y / up.unitsPerPixel())};
}

PixelPoint Chart::clamped(double x, double y) const {
    // Each coordinate is limited separately; width and height must not be negative, as std::clamp
    // needs ordered bounds.
    PixelPoint const point = at(x, y);
    return {std::clamp(point.x, static_cast<float>(originX), static_cast<float>(originX + width)),
            std::clamp(point.y, static_cast<float>(originY - height), static_cast<float>(originY))};
}

void drawChart(Platform& p, Chart const& chart, int labelRow) {
    GraphicsScreen& s = p.screen;
    float const left = pixel(chart.originX), right = pixel(chart.originX + chart.width);
    float const bottom = pixel(chart.originY), top = pixel(chart.originY - chart.height);
    for (int i = 1; i * chart.across.pixels <= chart.width; ++i) {
        float const x = pixel(chart.originX + i * chart.across.pixels);
        s.drawLine({x, top}, {x, bottom}, kGridColour);
    }
    for (int i = 1; i * chart.up.pixels <= chart.height; ++i) {
        float const y = pixel(chart.originY - i * chart.up.pixels);
        s.drawLine({left, y}, {right, y}, kGridColour);
    }
    // The axes come after the grid so that they stay on top where lines cross.
    s.drawLine({left, top}, {left, bottom}, kAxisColour);
    s.drawLine({left, bottom}, {right, bottom}, kAxisColour);

    // Every grid line's number under the axis, centred on it, where it fits
    // between the numbers before it and the right edge of the page.
    int nextFree = 1;
    for (int i = 0; i * chart.across.pixels <= chart.width; ++i) {
        std::string const text = decimalText(i * chart.across.step);
        int const centreColumn = (chart.originX + i * chart.across.pixels) / 8 + 1;
        int const column = std::max(centreColumn - static_cast<int>(text.size()) / 2, 1);
        // A skipped number leaves nextFree alone, so a later one can still be printed.
        if (column < nextFree || column + static_cast<int>(text.size()) - 1 > kTextColumns) continue;
        printAt(p, labelRow, column, text, kAxisColour);
        nextFree = column + static_cast<int>(text.size()) + 1;
    }
    // The grid lines up the axis fall on the middle of text rows.
    for (int i = 1; i * chart.up.pixels <= chart.height; ++i) {
        int const row = (chart.originY - i * chart.up.pixels) / 16 + 1;
        std::string text = decimalText(i * chart.up.step);
        if (text.size() > kLabelColumns) continue;
        printAt(p, row, 1 + kLabelColumns - static_cast<int>(text.size()), text, kAxisColour);
    }
}

std::string decimalText(double value) {
    double const size = std::fabs(value);
    // Chosen before rounding: 9.999 prints as "10.00" and is trimmed to "10".
    int decimals = size >= 100 || size == 0 ? 0 : size >= 10 ? 1 : size >= 1 ? 2 : 3;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Only zeros after a point may go; 100 has none and keeps its zeros.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    std::replace(out.begin(), out.end(), '.', ',');
    // (Returned, not assigned: g++ 12 under the sanitizers takes the
    // assignment after the pops for an overlapping copy and warns.)
    if (out == "-0") return "0";
    return out;
}

void printAt(Platform& p, int row, int column, std::string_view cp866, int colour) {
    p.screen.setForeground(colour);
    // The earlier foreground colour is not restored.
    p.screen.moveCursor(row, column);
    p.screen.printText(cp866, LineEnd::stay);
}

void drawAlpha(Platform& p, int row, int column, int colour) {
    drawMark(p.screen, PageMark{MarkKind::alpha, {pixel(8 * (column - 1) + 3), pixel(16 * (row - 1) + 12)}, colour, colour});
}

void drawSquareMark(Platform& p, int row, int column, int colour) {
    drawMark(p.screen,
             PageMark{MarkKind::exponent2, {pixel(8 * (column - 1) + 3), pixel(16 * (row - 1) + 4)}, colour, colour});
}

}  // namespace pl
