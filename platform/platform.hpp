// platform.hpp -- the services every screen of the lesson is drawn, keyed and
// played through, handed down by reference from runProgram, with the lesson's
// settings the teacher chose beside them. No globals.
#pragma once

#include "platform/cp866.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/keyboard_input.hpp"
#include "platform/lesson_settings.hpp"
#include "platform/machine.hpp"
#include "platform/music_player.hpp"
#include "platform/service_call.hpp"

namespace pl {

class Platform {
public:
    explicit Platform(Backend& backend, LessonSettings lessonSettings = {})
        : m_machine(backend), screen(m_machine), keyboard(m_machine), music(m_machine), settings(lessonSettings) {
        m_machine.setTestRunning(settings.testMode);
    }
    Platform(Platform const&) = delete;
    Platform& operator=(Platform const&) = delete;

    Machine& machine() { return m_machine; }

    // One pass of a counted empty loop: it does nothing but take program time.
    void delayPass() { m_machine.spend(kServiceCosts.delayPass); }

private:
    Machine m_machine;

public:
    GraphicsScreen screen;
    KeyboardInput keyboard;
    MusicPlayer music;
    // The version of the lesson: its numbers, its story and its formulas. The
    // default is the lesson as written.
    LessonSettings const settings;
};

// The lesson itself: the title picture, then the menu and the chosen screens
// until "ВЫХОД"; returns the exit status (0). Every back end's main() runs it
// over its own services. It is defined by the program above this layer
// (app/run_program.cpp), so a back end needs no include from there.
int runProgram(Platform& p);

}  // namespace pl
