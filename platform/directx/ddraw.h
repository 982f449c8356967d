// DirectDraw 2 subset: 16-bit memory surfaces, locks, blits, colour fills, flips, display modes and presenting.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win32types.h"

struct DirectDrawObject;
struct DirectDrawSurfaceObject;
struct DirectDrawClipperObject;
using LPDIRECTDRAW = DirectDrawObject*;
using LPDIRECTDRAW2 = DirectDrawObject*;
using LPDIRECTDRAWSURFACE = DirectDrawSurfaceObject*;
using LPDIRECTDRAWCLIPPER = DirectDrawClipperObject*;

// Interface identifiers understood by IDirectDraw_QueryInterface.
enum DirectDrawInterface { IID_IDirectDraw = 1, IID_IDirectDraw2 = 2 };

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT DDERR_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FF);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AE);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2);
constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x88760246);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248);
constexpr HRESULT DDERR_WRONGMODE = static_cast<HRESULT>(0x8876024B);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x4;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
constexpr DWORD DDSCL_ALLOWMODEX = 0x40;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

// Surface description fields present.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Pixel format flags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_ALPHA = 0x2;
constexpr DWORD DDPF_FOURCC = 0x4;
constexpr DWORD DDPF_PALETTEINDEXEDTO8 = 0x10;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_YUV = 0x200;
constexpr DWORD DDPF_ZBUFFER = 0x400;

// Lock, blit, flip and vertical-blank flags.
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x800;
constexpr DWORD DDBLT_ASYNC = 0x200;
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    void* lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwFillColor;
};

HRESULT DirectDrawCreate(const void* driver_guid, LPDIRECTDRAW* out, void* outer);
HRESULT IDirectDraw_QueryInterface(LPDIRECTDRAW dd, DirectDrawInterface id, LPDIRECTDRAW2* out);
DWORD IDirectDraw_Release(LPDIRECTDRAW dd);
DWORD IDirectDraw2_Release(LPDIRECTDRAW2 dd);
HRESULT IDirectDraw2_CreateClipper(LPDIRECTDRAW2 dd, DWORD flags, LPDIRECTDRAWCLIPPER* out, void* outer);
HRESULT IDirectDraw2_SetCooperativeLevel(LPDIRECTDRAW2 dd, HWND window, DWORD flags);
HRESULT IDirectDraw2_SetDisplayMode(LPDIRECTDRAW2 dd, DWORD width, DWORD height, DWORD bits, DWORD refresh,
                                    DWORD flags);
HRESULT IDirectDraw2_CreateSurface(LPDIRECTDRAW2 dd, DDSURFACEDESC* description, LPDIRECTDRAWSURFACE* out, void* outer);
HRESULT IDirectDraw2_WaitForVerticalBlank(LPDIRECTDRAW2 dd, DWORD flags, void* event);
HRESULT IDirectDraw2_FlipToGDISurface(LPDIRECTDRAW2 dd);

HRESULT IDirectDrawClipper_SetHWnd(LPDIRECTDRAWCLIPPER clipper, DWORD flags, HWND window);
DWORD IDirectDrawClipper_Release(LPDIRECTDRAWCLIPPER clipper);

HRESULT IDirectDrawSurface_GetAttachedSurface(LPDIRECTDRAWSURFACE surface, DDSCAPS* caps, LPDIRECTDRAWSURFACE* out);
HRESULT IDirectDrawSurface_SetClipper(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWCLIPPER clipper);
HRESULT IDirectDrawSurface_GetPixelFormat(LPDIRECTDRAWSURFACE surface, DDPIXELFORMAT* format);
// The rectangle (none: the whole surface) must lie inside the surface.
HRESULT IDirectDrawSurface_Lock(LPDIRECTDRAWSURFACE surface, const RECT* rect, DDSURFACEDESC* description, DWORD flags,
                                void* event);
HRESULT IDirectDrawSurface_Unlock(LPDIRECTDRAWSURFACE surface, void* pointer);
// Copies (sizes must match; no scaling) or colour-fills a rectangle; rectangles are clipped to the
// surfaces. A blit into a primary surface shows it.
HRESULT IDirectDrawSurface_Blt(LPDIRECTDRAWSURFACE destination, const RECT* destination_rect,
                               LPDIRECTDRAWSURFACE source, const RECT* source_rect, DWORD flags, DDBLTFX* fx);
// Swaps the pages of a flip chain (the back buffer then holds the frame before) and shows the new front.
HRESULT IDirectDrawSurface_Flip(LPDIRECTDRAWSURFACE primary, LPDIRECTDRAWSURFACE target, DWORD flags);
HRESULT IDirectDrawSurface_IsLost(LPDIRECTDRAWSURFACE surface);
HRESULT IDirectDrawSurface_Restore(LPDIRECTDRAWSURFACE surface);
DWORD IDirectDrawSurface_Release(LPDIRECTDRAWSURFACE surface);

// The display the primary surfaces stand for: the shown image read back as 0x00RRGGBB rows, top-down
// (desktop backend: what the window shows; headless backend: the last frame shown). False when no
// frame was shown yet.
bool ddraw_read_display(std::vector<uint32_t>* pixels, int* width, int* height);
// Frames shown so far.
int ddraw_frames_shown();

// Headless backend and tests.
struct DirectDrawFailures {
    bool create = false;        // DirectDrawCreate fails
    bool clipper = false;       // CreateClipper fails
    bool display_mode = false;  // SetDisplayMode fails
    DWORD surface_caps = 0;     // CreateSurface fails for descriptions with any of these caps
};
void headless_ddraw_set_failures(const DirectDrawFailures& failures);
// The virtual desktop's depth and 16-bit layout (5-6-5 unless green_bits is 5); 16 bits by default.
void headless_ddraw_set_desktop_format(int bits, int green_bits);
// Marks every live surface with any of these caps as lost (0: all surfaces).
void headless_ddraw_lose_surfaces(DWORD caps);
// Makes the next count restores fail.
void headless_ddraw_fail_restores(int count);
// Live DirectDraw objects and surfaces (for leak checks).
int ddraw_live_objects();
// The virtual desktop's bits per pixel (16 unless a test sets another depth).
int ddraw_desktop_bits();
