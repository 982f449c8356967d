// The splash window and the built-in 320 by 240 picture that it and the main window paint.
#pragma once

#include "platform/win32/win32types.h"

constexpr int BUILTIN_PICTURE_WIDTH = 320;
constexpr int BUILTIN_PICTURE_HEIGHT = 240;

// The picture's header: 32 bits per pixel, top-down (height -240), 2834 pixels per metre both ways.
const BITMAPINFOHEADER& builtin_picture_header();
// Its pixels, blue, green, red and a spare byte each, rows top-down.
const uint32_t* builtin_picture_pixels();
// A bitmap of the picture for a window to keep; none on failure.
HBITMAP create_builtin_picture_bitmap(HDC dc);

// Shows the splash window unless no_splash is set or one was created before in this run; 0 on failure.
int create_splash_window(HINSTANCE instance);
// Destroys the splash window if one was created and still exists.
void destroy_splash_window(HINSTANCE instance);
// The splash window, or none (tests).
HWND splash_window();
// Tests only: forget that a splash window was created in this run.
void splash_reset_for_tests();
