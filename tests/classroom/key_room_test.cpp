// The on-screen keys in a room a page leaves for them: every key of the wait
// and the extra boxes after it, inside the room, apart, at least the least
// size; none where they cannot be.
#include <gtest/gtest.h>

#include "classroom/key_layout.hpp"

namespace pl {
namespace {

TEST(KeysRoom, EveryKeyInsideTheRoomApartAndLargeEnoughOrNone) {
    struct Case {
        KeysRoom room;
        WaitHint wait;
        int unit, extra;
        std::size_t boxes;
    };
    Case const cases[] = {
        {{0, 623, 1024, 72}, WaitHint::title(), 1, 0, 1},        // the band under a 4:3 picture
        {{0, 623, 1024, 72}, WaitHint::screenEnd(), 1, 1, 2},    // "В меню" and "Ещё попытка"
        {{0, 623, 1024, 72}, WaitHint::speedEntry(0), 1, 0, 12},  // the whole pad in one row
        {{1440, 0, 480, 1080}, WaitHint::speedEntry(2), 1, 0, 12},
        {{0, 877, 1170, 1230}, WaitHint::menu(3), 3, 0, 3},      // a phone's, in device pixels
        {{0, 623, 1024, 40}, WaitHint::title(), 1, 0, 0},        // too low for a finger
        {{0, 0, 500, 500}, WaitHint::busy(), 1, 0, 0},
    };
    for (Case const& c : cases) {
        std::vector<KeyBox> const boxes = layoutKeysIn(c.room, c.wait, c.unit, c.extra);
        ASSERT_EQ(boxes.size(), c.boxes) << c.room.width << "x" << c.room.height;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            KeyBox const& b = boxes[i];
            EXPECT_GE(b.x, c.room.x);
            EXPECT_GE(b.y, c.room.y);
            EXPECT_LE(b.x + b.width, c.room.x + c.room.width);
            EXPECT_LE(b.y + b.height, c.room.y + c.room.height);
            EXPECT_GE(std::min(b.width, b.height), kScreenKeyLeast * c.unit);
            EXPECT_EQ(b.key.has_value(), i + c.extra < boxes.size());
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_TRUE(b.x >= boxes[j].x + boxes[j].width || b.y >= boxes[j].y + boxes[j].height) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace pl
