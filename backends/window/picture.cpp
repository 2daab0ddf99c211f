// picture.cpp -- where the overlays stand over the window's picture.
#include "backends/window/picture.hpp"

#include <algorithm>

namespace pl::sdl {

// The entries point at `panel` and `badge` themselves, so both must outlive the list; the badge
// comes last and so covers the panel where they meet.
std::vector<PlacedImage> placeOverlays(int width, int height, PictureFit const& fit, BadgeImage const& panel,
                                       BadgeImage const& badge, std::optional<KeysRoom> const& keys) {
    // Rounded up: a picture 720 high gives (720 + 479) / 480 = 2.
    int const scale = std::max(1, (fit.height + kScreenHeight - 1) / kScreenHeight);
    std::vector<PlacedImage> placed;
    if (panel.width > 0) {
        // At scale 3, a panel 400 wide in an output 1000 wide drops to 2; one too large even at 1
        // is cut evenly on opposite sides.
        int const fits = std::max(1, std::min({scale, width / panel.width, height / panel.height}));
        placed.push_back({&panel, (width - panel.width * fits) / 2, (height - panel.height * fits) / 2, fits});
    }
    if (badge.width > 0) {
        int const margin = 4 * scale;  // from the output's top right corner
        PlacedImage at{&badge, width - badge.width * scale - margin, margin, scale};
        if (keys && keys->overlaps({at.x, at.y, badge.width * scale, badge.height * scale}))
            at = {&badge, fit.x + fit.width - badge.width * scale - margin, fit.y + margin, scale};
        placed.push_back(at);
    }
    return placed;
}

}  // namespace pl::sdl
