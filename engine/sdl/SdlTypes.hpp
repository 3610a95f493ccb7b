// Forward declarations of the SDL types the window's headers name, so that
// only engine/sdl sources include SDL itself.
#pragma once

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Window;
struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
struct Mix_Chunk;
union SDL_Event;
