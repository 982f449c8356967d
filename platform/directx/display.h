// The display behind the DirectDraw primary surfaces: 16-bit frames converted and shown in a window or kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/win32types.h"

// Converts rows of 16-bit pixels to 0x00RRGGBB; strides in pixels. 5-5-5 ignores bit 15.
void convert_555_to_xrgb(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                         int out_stride);
void convert_565_to_xrgb(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                         int out_stride);

// Shows a frame of width × height 16-bit pixels (rows source_stride pixels apart) in the window:
// scaled to the window with its aspect kept, or to the whole screen when full_screen is set. With
// copy_to set, the frame's rows are also copied there (rows copy_stride pixels apart) in the same pass.
// The headless backend copies nothing more: display_read converts the frame from where it lies (copy_to,
// or else the source), so the owner of those rows calls display_keep_shown_from before it changes them
// without showing them again, or frees them.
void display_show(HWND window, bool full_screen, const uint16_t* source, int source_stride, int width, int height,
                  bool layout_555, uint16_t* copy_to = nullptr, int copy_stride = 0);
// Headless: when the frame last shown lies in the count pixels from begin, which are about to change or
// go, a copy of it is taken, which display_read reads from then on.
void display_keep_shown_from(const uint16_t* begin, size_t count);
// Puts the window into desktop full screen (mode size: the frame size expected; 0 keeps it) or back.
void display_set_full_screen(HWND window, bool on, int mode_width, int mode_height);
// The virtual desktop's size.
void display_desktop_size(int* width, int* height);
// The window's client area in desktop coordinates; false when there is no such window.
bool display_client_rect(HWND window, RECT* rect);
// The frame last shown, as 0x00RRGGBB rows.
bool display_read(std::vector<uint32_t>* pixels, int* width, int* height);
int display_frames_shown();
