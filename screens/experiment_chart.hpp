// experiment_chart.hpp -- the experiment's charts: axes in metres (or seconds)
// with a grid whose step is a round number, chosen to fit what is drawn, and
// the numbers as a Russian class writes them ("3,02"). Internal to screens/.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace pl {

// A round step for one axis: `step` units between grid lines `pixels` apart.
struct AxisStep {
    double step;
    int pixels;
    double unitsPerPixel() const { return step / pixels; }
};

// The finest round step (1, 2, 2.5 or 5 times a power of ten, from 0.1 up)
// whose grid lines stand a whole multiple of `pixelMultiple` apart (between 48
// and `mostPixels`) and that fits `extent` units into `available` pixels.
// Grid lines a multiple of 16 apart fall on text rows, of 8 on columns.
AxisStep chooseAxisStep(double extent, int available, int pixelMultiple, int mostPixels = 128);

// A chart on the page: the origin's pixel, how many units a pixel is across
// and up, its size in pixels and its grid steps.
struct Chart {
    int originX;
    int originY;     // the pixel row of the value 0; values grow upwards
    int width;       // pixels right of the origin
    int height;      // pixels above the origin
    AxisStep across;
    AxisStep up;

    PixelPoint at(double x, double y) const;
    // The same, held inside the chart's box.
    PixelPoint clamped(double x, double y) const;
};

// The grid (dark grey), the axes (light grey) and the numbers of the grid
// lines: under the axis on text row `labelRow`, and left of it in columns 1 to 5.
void drawChart(Platform& p, Chart const& chart, int labelRow);

// A value with a decimal comma and three significant digits at least (at most
// three decimals): 3.0155 gives "3,02", 603.1 gives "603", -316.8 gives "-317".
std::string decimalText(double value);

// A text in `colour` at (row, column), the line not ended.
void printAt(Platform& p, int row, int column, std::string_view cp866, int colour);

// The hand-drawn alpha over the blank cells (row, column) and (row, column + 1),
// and the small 2 of a square over the upper half of the cell (row, column).
void drawAlpha(Platform& p, int row, int column, int colour);
void drawSquareMark(Platform& p, int row, int column, int colour);

}  // namespace pl
