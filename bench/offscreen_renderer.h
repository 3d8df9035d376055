#pragma once
// The renderer on the OpenGL device in a hidden window of SDL's offscreen video driver (Mesa
// llvmpipe), for benchmarks of whole drawn frames.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/render/qm_dx8_renderer.h"

namespace VykBench {

// Calls body(renderer) with a renderer drawing into a side x side window; marks the benchmark
// skipped, with the reason, when there is no video or no renderer.
template <class Body>
void withOffscreenRenderer(benchmark::State& state, int side, Body body) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, side, side, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    {
        QmRef<QmDX8Renderer> renderer =
            window ? QmDX8Renderer::Create(side, side, 0, window, window, 0, 0, 0, 0, 0, 0, 0, 1, 0) : nullptr;
        if (!renderer)
            state.SkipWithError("no OpenGL renderer");
        else
            body(*renderer);
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace VykBench
