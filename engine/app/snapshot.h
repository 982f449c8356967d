// The screen snapshot: the render target's pixels kept while the application is in the background.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

// Copies the render target into a block; 0 when there is no render target, the driver cannot draw,
// a snapshot exists already, or memory or the lock fails.
int take_screen_snapshot();
// A DIB section of the snapshot for painting: 8-bit with the system colours, else 16-bit 5-5-5.
HBITMAP snapshot_to_dib();
// Copies the snapshot back into the render target (and frees it); 0 when it should be tried again.
int restore_screen_snapshot();
void paint_snapshot(HDC dc, HBITMAP bitmap, HPALETTE palette);
void free_snapshot_bitmaps();

// The snapshot's bitmap (made by snapshot_to_dib) and palette, and whether pixels are held.
HBITMAP snapshot_bitmap();
HPALETTE snapshot_palette();
void set_snapshot_bitmap(HBITMAP bitmap);
int snapshot_exists();
// Tests only: drop the snapshot without touching the render target.
void snapshot_reset_for_tests();
