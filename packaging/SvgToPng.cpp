// frogpet_svg_to_png SVG SIZE PNG: draws an SVG picture at SIZE x SIZE pixels
// and writes it as a PNG, with the SVG reader the game's pictures use
// (SDL2_image), so the desktop icon needs no tool of its own at build time.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SVG SIZE PNG\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "%s: size %s is not 1 to 4096 pixels\n", argv[0], argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "%s: %s is no SVG picture: %s\n", argv[0], argv[1], IMG_GetError());
        return 1;
    }
    const int saved = IMG_SavePNG(picture, argv[3]);
    SDL_FreeSurface(picture);
    if (saved != 0) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
