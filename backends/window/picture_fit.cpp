// picture_fit.cpp -- the scaling rule and the rows a page change touches.
#include "backends/window/picture_fit.hpp"

#include <algorithm>
#include <numeric>

#include "platform/machine.hpp"

namespace pl::sdl {
namespace {

// n * num / den rounded to nearest, for non-negative values that fit in long long.
int scaled(int n, int num, int den) {
    long long const v = (2LL * n * num + den) / (2LL * den);
    return static_cast<int>(v);
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

bool PictureFit::exact() const { return width == enlargedWidth() && height == enlargedHeight(); }
int PictureFit::enlargedWidth() const { return kScreenWidth * factor; }
int PictureFit::enlargedHeight() const { return kScreenHeight * factor; }

PictureFit fitPicture(int outputWidth, int outputHeight, ScaleMode mode) {
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    PictureFit fit;
    int const whole = std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight);
    if (mode == ScaleMode::whole && whole >= 1) {
        fit.factor = whole;
        fit.width = kScreenWidth * whole;
        fit.height = kScreenHeight * whole;
    } else if (static_cast<long long>(outputWidth) * kScreenHeight >=
               static_cast<long long>(outputHeight) * kScreenWidth) {
        // Wider than 4:3: the height decides.
        fit.height = outputHeight;
        fit.width = std::clamp(scaled(outputHeight, kScreenWidth, kScreenHeight), 1, outputWidth);
    } else {
        fit.width = outputWidth;
        fit.height = std::clamp(scaled(outputWidth, kScreenHeight, kScreenWidth), 1, outputHeight);
    }
    if (mode == ScaleMode::fill || whole < 1)
        fit.factor = std::max({1, ceilDiv(fit.width, kScreenWidth), ceilDiv(fit.height, kScreenHeight)});
    fit.x = (outputWidth - fit.width) / 2;
    fit.y = (outputHeight - fit.height) / 2;
    return fit;
}

RowSpan reducedFrom(PictureFit const& fit, RowSpan pictureRows) {
    int const g = std::gcd(fit.height, fit.enlargedHeight());
    int const pictureStep = fit.height / g;
    int const enlargedStep = fit.enlargedHeight() / g;
    return {pictureRows.first / pictureStep * enlargedStep, pictureRows.count / pictureStep * enlargedStep};
}

std::vector<ReductionTap> reductionTaps(int pictureSize, int factor, int pageSize) {
    std::vector<ReductionTap> taps(static_cast<std::size_t>(std::max(pictureSize, 0)));
    if (pictureSize <= 0) return taps;
    long long const enlarged = static_cast<long long>(factor) * pageSize;
    long long const twice = 2LL * pictureSize;
    for (int i = 0; i < pictureSize; ++i) {
        // The point sampled, in enlarged pixels: (2i + 1) * enlarged / (2 * picture) - 1/2.
        long long const point = (2LL * i + 1) * enlarged - pictureSize;
        long long left = point < 0 ? 0 : point / twice;
        long long fraction = point < 0 ? 0 : point % twice;  // of twice, towards left + 1
        if (left >= enlarged - 1) {
            left = enlarged - 1;
            fraction = 0;
        }
        ReductionTap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = static_cast<int>(left / factor);
        int const second = static_cast<int>((left + 1) / factor);
        if (second == tap.first || fraction == 0) continue;
        int const weight = static_cast<int>((fraction * 256 + pictureSize) / twice);
        if (weight >= 256) tap.first = second;
        else tap.weight = weight;
    }
    return taps;
}

RowSpan tapsReading(std::vector<ReductionTap> const& taps, int from, int to) {
    // The page pixel read first never goes back from one tap to the next; a
    // tap that also reads the next pixel comes last of those reading its first.
    auto begin = std::lower_bound(taps.begin(), taps.end(), from - 1,
                                  [](ReductionTap const& tap, int page) { return tap.first < page; });
    while (begin != taps.end() && begin->first == from - 1 && begin->weight == 0) ++begin;
    auto const end = std::upper_bound(begin, taps.end(), to,
                                      [](int page, ReductionTap const& tap) { return page < tap.first; });
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - begin)};
}

Redraw redrawFor(PictureFit const& fit, std::vector<RowSpan> const& pageRows) {
    Redraw out;
    int const enlargedHeight = fit.enlargedHeight();
    // One period: `pictureStep` picture rows are made from `enlargedStep` enlarged rows.
    int const g = std::gcd(fit.height, enlargedHeight);
    int const pictureStep = fit.height / g;
    int const enlargedStep = enlargedHeight / g;
    std::vector<RowSpan> picture;
    for (RowSpan const run : pageRows) {
        int const first = std::clamp(run.first, 0, kScreenHeight);
        int const end = std::clamp(run.end(), first, kScreenHeight);
        if (end == first) continue;
        RowSpan const enlarged{first * fit.factor, (end - first) * fit.factor};
        out.enlarged.push_back(enlarged);
        if (fit.exact()) {
            picture.push_back(enlarged);
            continue;
        }
        int const firstPeriod = enlarged.first / enlargedStep;
        int const endPeriod = ceilDiv(enlarged.end(), enlargedStep);
        picture.push_back({firstPeriod * pictureStep, (endPeriod - firstPeriod) * pictureStep});
    }
    out.picture = mergeRuns(std::move(picture), 0);
    return out;
}

// A text box of the lesson's font: 8x16 cells inside 4 page pixels of paper.
constexpr int kCell = 8, kLine = 16, kBoxPadding = 4;

int ReadoutsRoom::columns() const { return std::max(0, (width / factor - 2 * kBoxPadding) / kCell); }
int ReadoutsRoom::rows() const { return std::max(0, (height / factor - 2 * kBoxPadding) / kLine); }

ReadoutsRoom readoutsRoom(int outputWidth, int outputHeight, PictureFit const& fit, std::optional<KeysRoom> const& keys) {
    int const scale = std::max(1, ceilDiv(fit.height, kScreenHeight));
    auto const clear = [&](ReadoutsRoom const& room) {
        return !keys || !keys->overlaps({room.x, room.y, room.width, room.height});
    };
    ReadoutsRoom const bars[] = {
        {.x = 0, .y = 0, .width = fit.x, .height = outputHeight},
        {.x = 0, .y = 0, .width = outputWidth, .height = fit.y},
    };
    for (ReadoutsRoom bar : bars)
        for (bar.factor = scale; bar.factor >= 1; --bar.factor)
            if (bar.columns() >= kReadoutsColumns && bar.rows() >= kReadoutsRows && clear(bar)) return bar;
    // No bar has room: a strip over the picture's bottom edge, or on top of
    // the keys' strip there, with cells small enough for its numbers to stand
    // two to a line, so that it stays low.
    ReadoutsRoom strip{.x = fit.x, .y = 0, .width = fit.width, .height = 0, .factor = scale, .strip = true};
    while (strip.factor > 1 && strip.columns() < kReadoutsStripColumns) --strip.factor;
    int bottom = fit.y + fit.height;
    if (keys && keys->overlaps({fit.x, 0, fit.width, bottom})) bottom = std::max(0, std::min(bottom, keys->y));
    strip.height = std::min(bottom, (kReadoutsRows * kLine + 2 * kBoxPadding) * strip.factor);
    strip.y = bottom - strip.height;
    return strip;
}

}  // namespace pl::sdl
