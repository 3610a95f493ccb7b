// The floor of a first window frame: SDL's video, a 540 × 960 window and
// its renderer (the renderer the game picks on that driver: the software
// one on the offscreen and dummy drivers), one small SVG
// rasterised through SDL2_image, drawn and presented; then out at once,
// as game_first_frame does. Timed as a whole process beside it
// (bench/ratios).
#include <SDL2/SDL.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

namespace {

constexpr char kSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="64"><ellipse cx="48" cy="32" rx="45" )"
    R"(ry="29" fill="#7CC35A" stroke="#3E7A2C" stroke-width="3"/></svg>)";

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_SHOWN);
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool software =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
               : nullptr;
    if (!renderer) return 1;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(kSvg, sizeof kSvg - 1), 96, 64);
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (!texture) return 1;
    SDL_SetRenderDrawColor(renderer, 205, 239, 251, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect at{222, 448, 96, 64};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderPresent(renderer);
    _exit(0);
}
