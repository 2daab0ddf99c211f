# The sources of the services and of the lesson, listed once for every build
# that compiles them: the native one (CMakeLists.txt) and the web page's
# (backends/web/CMakeLists.txt). Paths are relative to the top of the tree.
set(PL_PLATFORM_SOURCES
    platform/font.cpp
    platform/format_number.cpp
    platform/graphics_screen.cpp
    platform/keyboard_input.cpp
    platform/music_player.cpp
    backends/common/pace_clock.cpp
    platform/raster.cpp
    backends/common/square_wave.cpp
    backends/common/tap_rule.cpp)
set(PL_LESSON_SOURCES
    app/main_menu.cpp
    app/run_program.cpp
    app/title_screen.cpp
    screens/demonstration.cpp
    screens/full_statement.cpp
    screens/math_model.cpp
    screens/page_tables.cpp
    screens/return_to_menu.cpp
    screens/short_statement.cpp
    screens/shot.cpp
    simulation/flight.cpp)
