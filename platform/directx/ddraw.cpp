// DirectDraw 2 subset: 16-bit memory surfaces, locks, blits, colour fills, flips, display modes and presenting.
#include "platform/directx/ddraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/directx/display.h"
#include "platform/directx/pixel_fill.h"

// Keeps 16-bit surfaces in ordinary memory behind DirectDraw-style calls and hands what a primary
// surface shows to the display layer. A caller sets the cooperative level, then for full screen
// the display mode, and then creates the primary, whose size is fixed from the mode at that
// moment. Blits to the primary, flips and the wait for the vertical blank present it through
// show_primary or present_blit. The shared dd_state names the object holding the display, lists
// the surfaces and counts what is alive. Lifetimes follow reference counts, except that a
// surface's pointer to its owner holds none.
struct DirectDrawObject {
    int refs = 1;
    HWND window = nullptr;
    DWORD level = 0;
    DirectDrawSurfaceObject* primary = nullptr;
};

// Names the window whose client area limits what a windowed primary shows. A surface it is set on
// holds a reference, so the caller may release its own straight afterwards.
struct DirectDrawClipperObject {
    int refs = 1;
    HWND window = nullptr;
};

struct DirectDrawSurfaceObject {
    int refs = 1;
    DWORD caps = 0;
    int width = 0;
    int height = 0;
    // Rows follow each other without padding, so a row is width entries, or width * 2 bytes.
    std::vector<uint16_t> pixels;
    // Holds no reference: IDirectDraw_Release sets it to null when the owner goes first.
    DirectDrawObject* owner = nullptr;
    // Holds a reference, given up in destroy_surface.
    DirectDrawSurfaceObject* back = nullptr;  // the attached back buffer of a flip chain
    DirectDrawClipperObject* clipper = nullptr;
    // While set, Lock, Blt and Flip refuse the surface, until a Restore succeeds.
    bool lost = false;
    // Locks not yet undone; they may nest, and each needs its own Unlock.
    int locks = 0;
};

namespace {
struct DirectDrawState {
    int desktop_bits = 16;
    int green_bits = 6;
    // True once the layout is settled, by reading the environment or by
    // headless_ddraw_set_desktop_format; the variable is not looked at after that.
    bool layout_from_environment = false;
    DirectDrawObject* exclusive = nullptr;  // the object holding the display
    int mode_width = 0;                     // display mode set by the exclusive object; 0: the desktop's
    int mode_height = 0;
    // Does not own them: new_surface adds an entry and destroy_surface takes it out.
    std::vector<DirectDrawSurfaceObject*> surfaces;
    // Counts DirectDraw objects, clippers and surfaces alike; a flip chain adds two.
    int live_objects = 0;
    DirectDrawFailures failures;
    // How many of the next Restore calls on lost surfaces fail.
    int restore_failures = 0;
};
DirectDrawState dd_state;

// The 16-bit layout of the virtual desktop: 5-6-5, or 5-5-5 with DROV_PIXEL_LAYOUT=555.
int green_bits()
{
    if (!dd_state.layout_from_environment) {
        dd_state.layout_from_environment = true;
        const char* const layout = std::getenv("DROV_PIXEL_LAYOUT");
        if (layout && std::strcmp(layout, "555") == 0)
            dd_state.green_bits = 5;
    }
    return dd_state.green_bits;
}

void display_size(int* width, int* height)
{
    // Width and height are set and cleared together, so the width alone tells whether a mode is
    // set.
    if (dd_state.mode_width) {
        *width = dd_state.mode_width;
        *height = dd_state.mode_height;
        return;
    }
    display_desktop_size(width, height);
}

// A mode that has been set is 16-bit, as SetDisplayMode accepts no other depth.
int display_bits() { return dd_state.mode_width ? 16 : dd_state.desktop_bits; }

// The new surface is black and has one reference, which belongs to whoever asked for it.
DirectDrawSurfaceObject* new_surface(DirectDrawObject* owner, DWORD caps, int width, int height)
{
    auto* const surface = new DirectDrawSurfaceObject;
    surface->owner = owner;
    surface->caps = caps;
    surface->width = width;
    surface->height = height;
    surface->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    dd_state.surfaces.push_back(surface);
    ++dd_state.live_objects;
    return surface;
}

// The headless display reads the frame last shown where it lies: a surface about to be written
// without being shown again, or freed, has it copied first when it holds it.
void before_writing(const DirectDrawSurfaceObject* surface)
{
    // The whole buffer is named, since the frame shown may start at any pixel in it: at a window's
    // corner, or at the source rectangle of a blit.
    display_keep_shown_from(surface->pixels.data(), surface->pixels.size());
}

void destroy_surface(DirectDrawSurfaceObject* surface)
{
    before_writing(surface);
    // Gives up the chain's reference only; a back buffer that the caller also holds through
    // GetAttachedSurface lives on.
    if (surface->back)
        IDirectDrawSurface_Release(surface->back);
    if (surface->clipper)
        IDirectDrawClipper_Release(surface->clipper);
    // Lets the owner create a new primary, which CreateSurface refuses while this pointer is set.
    if (surface->owner && surface->owner->primary == surface)
        surface->owner->primary = nullptr;
    std::erase(dd_state.surfaces, surface);
    --dd_state.live_objects;
    delete surface;
}

void leave_exclusive(DirectDrawObject* dd)
{
    // An object that does not hold the display changes nothing, so releasing a windowed object
    // leaves another's full screen alone.
    if (dd_state.exclusive != dd)
        return;
    dd_state.exclusive = nullptr;
    dd_state.mode_width = 0;
    dd_state.mode_height = 0;
    display_set_full_screen(dd->window, false, 0, 0);
}

bool is_lost(const DirectDrawSurfaceObject* surface) { return surface && surface->lost; }

// The rectangle or the whole surface, clipped to it; false when nothing is left.
bool surface_rect(const DirectDrawSurfaceObject* surface, const RECT* rect, RECT* out)
{
    *out = rect ? *rect : RECT{0, 0, surface->width, surface->height};
    // A rectangle (-10, 5) to (30, 20) on a 640 by 480 surface becomes (0, 5) to (30, 20). One
    // that lies outside or is turned inside out leaves right <= left or bottom <= top and answers
    // false, with out written all the same.
    out->left = std::max(out->left, 0);
    out->top = std::max(out->top, 0);
    out->right = std::min<LONG>(out->right, surface->width);
    out->bottom = std::min<LONG>(out->bottom, surface->height);
    return out->left < out->right && out->top < out->bottom;
}

uint16_t* pixel_at(DirectDrawSurfaceObject* surface, LONG x, LONG y)
{
    // Pixel (3, 2) of a surface 640 wide is entry 2 * 640 + 3 = 1283. Nothing is checked here; the
    // callers pass coordinates already clipped to the surface.
    return surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->width) + x;
}

// What presenting a primary surface shows: the whole of it for the exclusive object, else the part
// under the window that its clipper names.
struct ShownArea {
    HWND window = nullptr;
    bool full_screen = false;
    RECT area{};
};

// False when nothing of the primary is shown.
bool shown_area(const DirectDrawSurfaceObject* primary, ShownArea* shown)
{
    // A primary that has outlived its DirectDraw object can still be drawn to, but is no longer
    // shown.
    if (!primary->owner)
        return false;
    shown->full_screen = dd_state.exclusive == primary->owner;
    shown->window =
        shown->full_screen ? primary->owner->window : (primary->clipper ? primary->clipper->window : nullptr);
    shown->area = RECT{0, 0, primary->width, primary->height};
    if (!shown->full_screen && shown->window) {
        RECT client;
        // The client rectangle is used as coordinates within the primary and clipped to it. Only a
        // window wholly outside shows nothing; if its rectangle cannot be had, the whole primary
        // remains the area.
        if (display_client_rect(shown->window, &client) && !surface_rect(primary, &client, &shown->area))
            return false;
    }
    return true;
}

void show_primary(DirectDrawSurfaceObject* primary)
{
    ShownArea shown;
    if (!shown_area(primary, &shown))
        return;
    const RECT& area = shown.area;
    // The row length is passed in pixels, not bytes, and is the full width of the primary even
    // when a smaller area is shown.
    display_show(shown.window, shown.full_screen, pixel_at(primary, area.left, area.top), primary->width,
                 area.right - area.left, area.bottom - area.top, green_bits() == 5);
}

// A blit that covers exactly what the primary shows is presented from its source, the rows copied
// into the primary in the same pass; false when the blit has to be copied and shown apart.
bool present_blit(DirectDrawSurfaceObject* primary, const RECT& to, DirectDrawSurfaceObject* source, const RECT& from)
{
    ShownArea shown;
    // A blit from the primary to itself is left to the plain copy.
    if (source == primary || !shown_area(primary, &shown))
        return false;
    const RECT& area = shown.area;
    // The match has to be exact, because only the blitted rectangle is handed to the display: a
    // smaller one would be presented in place of the whole area.
    if (area.left != to.left || area.top != to.top || area.right != to.right || area.bottom != to.bottom)
        return false;
    // The last two arguments name the primary's own rows, which get the same pixels, so that a
    // later Lock or vertical blank finds the primary as if it had been blitted to.
    display_show(shown.window, shown.full_screen, pixel_at(source, from.left, from.top), source->width,
                 to.right - to.left, to.bottom - to.top, green_bits() == 5, pixel_at(primary, to.left, to.top),
                 primary->width);
    return true;
}
}  // namespace

HRESULT DirectDrawCreate(const void* driver_guid, LPDIRECTDRAW* out, void* outer)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // Only the default driver is offered, and no aggregation into an outer object.
    if (driver_guid || outer)
        return DDERR_INVALIDPARAMS;
    if (dd_state.failures.create)
        return DDERR_GENERIC;
    *out = new DirectDrawObject;
    ++dd_state.live_objects;
    return DD_OK;
}

HRESULT IDirectDraw_QueryInterface(LPDIRECTDRAW dd, DirectDrawInterface id, LPDIRECTDRAW2* out)
{
    if (!dd || !out)
        return DDERR_INVALIDPARAMS;
    if (id != IID_IDirectDraw && id != IID_IDirectDraw2) {
        *out = nullptr;
        return DDERR_NOINTERFACE;
    }
    // Both interfaces are the same object with one count: the answer is dd itself, and each
    // pointer obtained needs its own Release.
    ++dd->refs;
    *out = dd;
    return DD_OK;
}

DWORD IDirectDraw_Release(LPDIRECTDRAW dd)
{
    if (!dd)
        return 0;
    if (--dd->refs > 0)
        return static_cast<DWORD>(dd->refs);
    // Done before the delete, as it needs the object's window to end full screen.
    leave_exclusive(dd);
    // Surfaces may outlive their object; with the owner cleared, destroy_surface and shown_area do
    // not follow a pointer to freed memory.
    for (DirectDrawSurfaceObject* const surface : dd_state.surfaces) {
        if (surface->owner == dd)
            surface->owner = nullptr;
    }
    --dd_state.live_objects;
    delete dd;
    return 0;
}

DWORD IDirectDraw2_Release(LPDIRECTDRAW2 dd) { return IDirectDraw_Release(dd); }

HRESULT IDirectDraw2_CreateClipper(LPDIRECTDRAW2 dd, DWORD flags, LPDIRECTDRAWCLIPPER* out, void* outer)
{
    if (!dd || !out || outer)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (dd_state.failures.clipper)
        return DDERR_GENERIC;
    *out = new DirectDrawClipperObject;
    ++dd_state.live_objects;
    return DD_OK;
}

HRESULT IDirectDraw2_SetCooperativeLevel(LPDIRECTDRAW2 dd, HWND window, DWORD flags)
{
    if (!dd)
        return DDERR_INVALIDPARAMS;
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // The exclusive and full-screen flags must come together or not at all, and exclusive use
    // needs a window.
    if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0) || (exclusive && !window))
        return DDERR_INVALIDPARAMS;
    // One object at a time holds the display; the holder itself may ask again.
    if (exclusive && dd_state.exclusive && dd_state.exclusive != dd)
        return DDERR_NOEXCLUSIVEMODE;
    dd->window = window;
    dd->level = flags;
    if (exclusive) {
        dd_state.exclusive = dd;
        display_set_full_screen(window, true, 0, 0);
    } else {
        leave_exclusive(dd);
    }
    return DD_OK;
}

HRESULT IDirectDraw2_SetDisplayMode(LPDIRECTDRAW2 dd, DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags)
{
    if (!dd)
        return DDERR_INVALIDPARAMS;
    if (dd_state.exclusive != dd)
        return DDERR_NOEXCLUSIVEMODE;
    // Only 16-bit modes from 1 by 1 up to 4096 by 4096 are taken; nothing has changed yet when one
    // is refused.
    if (bits != 16 || width == 0 || height == 0 || width > 4096 || height > 4096 || dd_state.failures.display_mode)
        return DDERR_INVALIDMODE;
    // Surfaces already made keep their size; a primary created from now on takes the new one.
    dd_state.mode_width = static_cast<int>(width);
    dd_state.mode_height = static_cast<int>(height);
    display_set_full_screen(dd->window, true, static_cast<int>(width), static_cast<int>(height));
    return DD_OK;
}

HRESULT IDirectDraw2_CreateSurface(LPDIRECTDRAW2 dd, DDSURFACEDESC* description, LPDIRECTDRAWSURFACE* out, void* outer)
{
    if (!dd || !description || !out || outer || !(description->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const DWORD caps = description->ddsCaps.dwCaps;
    // One bit in common with the failure mask is enough, so a test can refuse primaries, say, and
    // let other surfaces through.
    if (caps & dd_state.failures.surface_caps)
        return DDERR_OUTOFMEMORY;
    if (!(caps & DDSCAPS_PRIMARYSURFACE)) {
        // Masked and compared with both flags, since a size with only one dimension given is no
        // use. Each side may be 1 to 8192.
        if ((description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
            description->dwWidth == 0 || description->dwHeight == 0 || description->dwWidth > 8192 ||
            description->dwHeight > 8192)
            return DDERR_INVALIDPARAMS;
        *out = new_surface(dd, caps, static_cast<int>(description->dwWidth), static_cast<int>(description->dwHeight));
        return DD_OK;
    }
    // An object has one primary at a time; the place is free again once that surface is destroyed.
    if (dd->primary)
        return DDERR_INVALIDPARAMS;
    int width = 0, height = 0;
    // The size comes from the display mode, or from the desktop without one; a size in the
    // description is not read for a primary.
    display_size(&width, &height);
    const bool chain = (caps & DDSCAPS_FLIP) != 0;
    if (chain) {
        if (dd_state.exclusive != dd)
            return DDERR_NOEXCLUSIVEMODE;
        // Exactly one back buffer is supported, and the caller must mark the chain as complex.
        if (!(description->dwFlags & DDSD_BACKBUFFERCOUNT) || description->dwBackBufferCount != 1 ||
            !(caps & DDSCAPS_COMPLEX))
            return DDERR_INVALIDPARAMS;
    }
    DirectDrawSurfaceObject* const primary = new_surface(dd, caps | DDSCAPS_FRONTBUFFER, width, height);
    // Without the primary flag, blits to the back buffer are not presented. Its first reference is
    // the chain's own.
    if (chain)
        primary->back = new_surface(dd, (caps & ~DDSCAPS_PRIMARYSURFACE) | DDSCAPS_BACKBUFFER, width, height);
    dd->primary = primary;
    *out = primary;
    return DD_OK;
}

HRESULT IDirectDraw2_WaitForVerticalBlank(LPDIRECTDRAW2 dd, DWORD flags, void* event)
{
    if (!dd)
        return DDERR_INVALIDPARAMS;
    // Whatever was drawn straight into the front page becomes visible now.
    if (dd->primary && !dd->primary->lost)
        show_primary(dd->primary);
    return DD_OK;
}

HRESULT IDirectDraw2_FlipToGDISurface(LPDIRECTDRAW2 dd) { return dd ? DD_OK : DDERR_INVALIDPARAMS; }

HRESULT IDirectDrawClipper_SetHWnd(LPDIRECTDRAWCLIPPER clipper, DWORD flags, HWND window)
{
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    clipper->window = window;
    return DD_OK;
}

DWORD IDirectDrawClipper_Release(LPDIRECTDRAWCLIPPER clipper)
{
    if (!clipper)
        return 0;
    if (--clipper->refs > 0)
        return static_cast<DWORD>(clipper->refs);
    --dd_state.live_objects;
    delete clipper;
    return 0;
}

HRESULT IDirectDrawSurface_GetAttachedSurface(LPDIRECTDRAWSURFACE surface, DDSCAPS* caps, LPDIRECTDRAWSURFACE* out)
{
    if (!surface || !caps || !out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!surface->back || !(caps->dwCaps & DDSCAPS_BACKBUFFER))
        return DDERR_NOTFOUND;
    // The caller gets a reference of its own, to be released apart from the front surface's.
    ++surface->back->refs;
    *out = surface->back;
    return DD_OK;
}

HRESULT IDirectDrawSurface_SetClipper(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWCLIPPER clipper)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    // The new reference is taken before the old one is dropped: setting the same clipper again
    // when the surface holds its last reference would otherwise delete it. A null clipper just
    // detaches the old one.
    if (clipper)
        ++clipper->refs;
    if (surface->clipper)
        IDirectDrawClipper_Release(surface->clipper);
    surface->clipper = clipper;
    return DD_OK;
}

HRESULT IDirectDrawSurface_GetPixelFormat(LPDIRECTDRAWSURFACE surface, DDPIXELFORMAT* format)
{
    if (!surface || !format)
        return DDERR_INVALIDPARAMS;
    std::memset(format, 0, sizeof *format);
    format->dwSize = sizeof *format;
    format->dwFlags = DDPF_RGB;
    // Only the primary reports the depth of the desktop, or 16 once a mode is set; other surfaces
    // report the 16 bits in which pixels are stored.
    const int bits = (surface->caps & DDSCAPS_PRIMARYSURFACE) ? display_bits() : 16;
    format->dwRGBBitCount = static_cast<DWORD>(bits);
    if (bits == 16 && green_bits() == 5) {
        // Five bits for each colour with the top bit unused, so white is 0x7fff; in the 5-6-5
        // layout below it is 0xffff.
        format->dwRBitMask = 0x7c00;
        format->dwGBitMask = 0x03e0;
        format->dwBBitMask = 0x001f;
    } else if (bits == 16) {
        format->dwRBitMask = 0xf800;
        format->dwGBitMask = 0x07e0;
        format->dwBBitMask = 0x001f;
    } else if (bits == 8) {
        // Pixels are palette indices here, so the colour masks stay 0.
        format->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
        format->dwRBitMask = 0xff0000;
        format->dwGBitMask = 0x00ff00;
        format->dwBBitMask = 0x0000ff;
    }
    return DD_OK;
}

HRESULT IDirectDrawSurface_Lock(LPDIRECTDRAWSURFACE surface, const RECT* rect, DDSURFACEDESC* description, DWORD flags,
                                void* event)
{
    if (!surface || !description)
        return DDERR_INVALIDPARAMS;
    if (surface->lost)
        return DDERR_SURFACELOST;
    RECT area;
    // Unlike Blt, which clips its destination, Lock refuses a rectangle that reaches outside the
    // surface. An empty one passes.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->right > surface->width || rect->bottom > surface->height ||
                 rect->left > rect->right || rect->top > rect->bottom))
        return DDERR_INVALIDRECT;
    area = rect ? *rect : RECT{0, 0, surface->width, surface->height};
    // Must come before the pointer is handed out, since the caller's writes through it cannot be
    // seen here. They reach the display only with a later blit to the primary, a flip or a wait
    // for the vertical blank.
    before_writing(surface);
    ++surface->locks;
    description->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT | DDSD_CAPS;
    description->dwWidth = static_cast<DWORD>(area.right - area.left);
    description->dwHeight = static_cast<DWORD>(area.bottom - area.top);
    // The pitch is that of the whole surface even for a partial lock. At 640 wide, a rectangle at
    // left 10, top 2 gets a pitch of 1280 bytes and starts at pixel 2 * 640 + 10 = 1290.
    description->lPitch = surface->width * 2;
    description->lpSurface = surface->pixels.data() + static_cast<size_t>(area.top) * surface->width + area.left;
    description->ddsCaps.dwCaps = surface->caps;
    IDirectDrawSurface_GetPixelFormat(surface, &description->ddpfPixelFormat);
    return DD_OK;
}

HRESULT IDirectDrawSurface_Unlock(LPDIRECTDRAWSURFACE surface, void* pointer)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    // An Unlock without a matching Lock is refused, so the count does not fall below 0.
    if (surface->locks == 0)
        return DDERR_NOTLOCKED;
    --surface->locks;
    return DD_OK;
}

HRESULT IDirectDrawSurface_Blt(LPDIRECTDRAWSURFACE destination, const RECT* destination_rect,
                               LPDIRECTDRAWSURFACE source, const RECT* source_rect, DWORD flags, DDBLTFX* fx)
{
    if (!destination)
        return DDERR_INVALIDPARAMS;
    // is_lost accepts null, so a colour fill may come without a source.
    if (is_lost(destination) || is_lost(source))
        return DDERR_SURFACELOST;
    // A primary that is shown is shown again below, from its new rows.
    ShownArea shown;
    if (!(destination->caps & DDSCAPS_PRIMARYSURFACE) || !shown_area(destination, &shown))
        before_writing(destination);
    RECT to;
    if (flags & DDBLT_COLORFILL) {
        if (!fx)
            return DDERR_INVALIDPARAMS;
        // A fill that is clipped away entirely is no error. Only the low 16 bits of the colour are
        // used.
        if (surface_rect(destination, destination_rect, &to)) {
            pixels_fill(pixel_at(destination, to.left, to.top), destination->width, to.right - to.left,
                        to.bottom - to.top, static_cast<uint16_t>(fx->dwFillColor));
        }
    } else {
        if (!source)
            return DDERR_INVALIDPARAMS;
        const RECT from_whole = source_rect ? *source_rect : RECT{0, 0, source->width, source->height};
        RECT wanted = destination_rect ? *destination_rect : RECT{0, 0, destination->width, destination->height};
        // There is no stretching: both rectangles must have the same size before clipping.
        if (from_whole.right - from_whole.left != wanted.right - wanted.left ||
            from_whole.bottom - from_whole.top != wanted.bottom - wanted.top)
            return DDERR_INVALIDRECT;
        // Clip the destination and move the source with it.
        if (surface_rect(destination, &wanted, &to)) {
            // With the destination from -10 to 90 and the source starting at 0, to.left is 0, so
            // reading starts at source column 10 and 90 columns remain.
            const LONG sx = from_whole.left + (to.left - wanted.left);
            const LONG sy = from_whole.top + (to.top - wanted.top);
            RECT from{sx, sy, sx + (to.right - to.left), sy + (to.bottom - to.top)};
            RECT clipped;
            // Only the part that survives the clipping must lie inside the source; a rectangle
            // that overhangs it where the destination was cut off is accepted.
            if (!surface_rect(source, &from, &clipped) || clipped.left != from.left || clipped.top != from.top ||
                clipped.right != from.right || clipped.bottom != from.bottom)
                return DDERR_INVALIDRECT;
            // Here the rows have been both copied and shown, so returning early avoids presenting
            // the same frame twice.
            if ((destination->caps & DDSCAPS_PRIMARYSURFACE) && present_blit(destination, to, source, from))
                return DD_OK;
            // Row by row, as the two surfaces may differ in width; a pixel takes 2 bytes.
            for (LONG y = 0; y < to.bottom - to.top; ++y)
                std::memmove(pixel_at(destination, to.left, to.top + y), pixel_at(source, from.left, from.top + y),
                             2 * static_cast<size_t>(to.right - to.left));
        }
    }
    if (destination->caps & DDSCAPS_PRIMARYSURFACE)
        show_primary(destination);
    return DD_OK;
}

HRESULT IDirectDrawSurface_Flip(LPDIRECTDRAWSURFACE primary, LPDIRECTDRAWSURFACE target, DWORD flags)
{
    // Flipping to a chosen surface is not supported; the target has to be null.
    if (!primary || target)
        return DDERR_INVALIDPARAMS;
    if (!primary->back)
        return DDERR_NOTFLIPPABLE;
    if (primary->lost || primary->back->lost)
        return DDERR_SURFACELOST;
    // The buffers change places without copying, while the surface objects stay as they are: the
    // caller's back buffer pointer remains right for the next frame. A pixel pointer from an
    // earlier Lock follows the memory and now belongs to the other surface.
    primary->pixels.swap(primary->back->pixels);
    show_primary(primary);
    return DD_OK;
}

HRESULT IDirectDrawSurface_IsLost(LPDIRECTDRAWSURFACE surface)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    return surface->lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT IDirectDrawSurface_Restore(LPDIRECTDRAWSURFACE surface)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    if (!surface->lost)
        return DD_OK;
    // After headless_ddraw_fail_restores(2), two restores of lost surfaces fail and the third
    // succeeds. Restoring a surface that is not lost does not use up the count.
    if (dd_state.restore_failures > 0) {
        --dd_state.restore_failures;
        return DDERR_WRONGMODE;
    }
    surface->lost = false;  // the memory is back; its contents are undefined to the caller
    return DD_OK;
}

DWORD IDirectDrawSurface_Release(LPDIRECTDRAWSURFACE surface)
{
    if (!surface)
        return 0;
    if (--surface->refs > 0)
        return static_cast<DWORD>(surface->refs);
    destroy_surface(surface);
    return 0;
}

bool ddraw_read_display(std::vector<uint32_t>* pixels, int* width, int* height)
{
    return display_read(pixels, width, height);
}

int ddraw_frames_shown() { return display_frames_shown(); }

void headless_ddraw_set_failures(const DirectDrawFailures& failures) { dd_state.failures = failures; }

void headless_ddraw_set_desktop_format(int bits, int green)
{
    // Changes the depth a primary reports while no mode is set; the stored pixels stay 16-bit.
    dd_state.desktop_bits = bits;
    // Any value but 5 gives the 5-6-5 layout.
    dd_state.green_bits = green == 5 ? 5 : 6;
    dd_state.layout_from_environment = true;
}

void headless_ddraw_lose_surfaces(DWORD caps)
{
    for (DirectDrawSurfaceObject* const surface : dd_state.surfaces) {
        // With caps 0 every surface is lost; otherwise one shared bit is enough, so DDSCAPS_FLIP
        // takes both surfaces of a chain.
        if (caps == 0 || (surface->caps & caps))
            surface->lost = true;
    }
}

void headless_ddraw_fail_restores(int count) { dd_state.restore_failures = count; }

int ddraw_live_objects() { return dd_state.live_objects; }

// The desktop's own depth, even while an exclusive object has set a 16-bit mode.
int ddraw_desktop_bits() { return dd_state.desktop_bits; }
