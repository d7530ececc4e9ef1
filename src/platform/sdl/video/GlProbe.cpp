#include "platform/sdl/video/GlProbe.h"

#include "platform/sdl/video/VideoDriver.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

constexpr int AnswerTimeoutMs = 5000;

// In the child: SDL's video, a hidden GL window and the driver's name written to `out`.
void Answer(int out) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || VideoDriver::ShowsNothing()) {
        return;
    }
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr || SDL_GL_CreateContext(window) == nullptr) {
        return;
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    if (name != nullptr) {
        const auto* text = reinterpret_cast<const char*>(name);
        [[maybe_unused]] const ssize_t written = write(out, text, std::strlen(text));
    }
}

} // namespace

std::string GlProbe::AskRendererName() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return {}; // a child would share this process's connection to the display
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Answer(channel[1]);
        _exit(0); // nothing of the parent's state is to be cleaned up from here
    }
    close(channel[1]);
    std::string name;
    if (child > 0) {
        pollfd ready{channel[0], POLLIN, 0};
        char buffer[256];
        while (poll(&ready, 1, AnswerTimeoutMs) > 0) {
            const ssize_t count = read(channel[0], buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            name.append(buffer, static_cast<std::size_t>(count));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(channel[0]);
    return name;
}
