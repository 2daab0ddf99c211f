// video.hpp -- the window, its renderer and the texture the page is shown
// through: the page's palette indices become colours, scaled by a whole factor
// onto black. Starting SDL's video and choosing a desktop driver happen here.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/machine.hpp"
#include "platform/sdl/pace_clock.hpp"

namespace pl::sdl {

// No window could be opened; what() is the line to report.
struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Video {
public:
    // Starts SDL's video and opens the window with `title`; throws WindowError
    // when there is no display. The destructor closes the window and ends SDL,
    // so anything else of SDL's (the sound device) must be closed first.
    explicit Video(std::string const& title);
    ~Video();
    Video(Video const&) = delete;
    Video& operator=(Video const&) = delete;

    SDL_Window* window() const { return m_window; }
    // Real time between two frames at the display's refresh rate.
    WallTime frameInterval() const { return m_frameInterval; }

    // Makes the texture again, after the renderer lost its targets.
    void createTexture();
    // Shows the page; false when the texture cannot take it (nothing shown).
    bool present(FrameBuffer const& page);
    void toggleFullScreen();
    void setTitle(std::string const& title);

private:
    void release();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    bool m_videoStarted = false;
    std::uint32_t m_palette[16] = {};
    WallTime m_frameInterval = 0;
};

}  // namespace pl::sdl
