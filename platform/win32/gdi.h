// Painting: device contexts, bitmaps and DIB sections, stock objects, palettes and blits into window images.
#pragma once

#include "platform/win32/win32types.h"

// BeginPaint sends WM_ERASEBKGND when an erase is pending and validates the window; EndPaint shows
// what was painted.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);  // none: the screen
int ReleaseDC(HWND window, HDC dc);
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* mode);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

// A bitmap from DIB pixels of 16 (5-5-5) or 32 bits; CBM_INIT copies them.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// A DIB section of 8 (with the colour table of info), 16 (5-5-5) or 32 bits; *bits receives its pixels.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop);
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD rop);

// Palettes: the system palette of the 16-bit virtual desktop is a fixed colour cube.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);

// Inside the platform layer: the colour of a brush (0x00RRGGBB), for erasing.
uint32_t gdi_brush_colour(HBRUSH brush);
