// app_pages_golden_test.cpp -- the title picture and the menu against the
// pictures that were checked and looked at, compared by palette index.
//
#include <gtest/gtest.h>

#include "app/menu.hpp"
#include "support/page_fixture.hpp"
#include "support/golden.hpp"

namespace pl {
namespace {

using testing::expectGolden;

TEST(AppPages, TitlePictureWithItsPrompt) {
    HeadlessBackend backend(parseKeyScript("space"));
    Platform p(backend);
    p.screen.enterGraphicsMode();
    showTitleScreen(p);
    expectGolden("title_screen", p.screen.page());
}

TEST(AppPages, MenuAfterTheTitleWithItsMarker) {
    HeadlessBackend backend(parseKeyScript("@menu enter"));
    testing::Snapshots snaps;
    snaps.attach(backend);
    Platform p(backend);
    p.screen.enterGraphicsMode();
    p.screen.setForeground(2);
    showMainMenu(p);
    expectGolden("main_menu", snaps["menu"]);
}

TEST(AppPages, MenuOfATest) {
    HeadlessBackend backend(parseKeyScript("@menu enter"));
    testing::Snapshots snaps;
    snaps.attach(backend);
    LessonSettings test;
    test.testMode = true;
    Platform p(backend, test);
    p.screen.enterGraphicsMode();
    p.screen.setForeground(2);
    showMainMenu(p);
    expectGolden("main_menu_test_mode", snaps["menu"]);
}

}  // namespace
}  // namespace pl
