// Software renderer driver, screen: registration, set-up and tidy-up over DirectDraw, window placement and presenting.
#include "graphics/software/swscreen.h"

#include <cstring>
#include <new>

#include "engine/base/list.h"
#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "engine/app/screenconfig.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/core/nulldriver.h"
#include "graphics/surface/palette.h"
#include "graphics/software/swdraw.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/window.h"

// Brings a screen up over DirectDraw, shows finished frames on it and takes it down again. Set-up
// records the desktop, places the main window, creates the DirectDraw object, clipper and
// surfaces, then fills the drawing entries for the pixel layout found and gives the listed
// surfaces their driver data. Tidy-up frees that data while DirectDraw still exists, then releases
// the surfaces and the object and puts the window back. The functions share one record, sd: frames
// are drawn into sd.drawing, which screen_surface stands for as the render target, and
// software_present brings them to sd.primary by the method chosen when the surfaces were made.
sSurface screen_surface;
int32_t screen_flips = 0;

namespace {
constexpr uint32_t software_caps = 0x1b25448;
constexpr uint32_t software_features = 0x84f1;
constexpr uint32_t software_mode_mask = 7;
constexpr ScreenMode software_modes[] = {
    {1024, 768, 16}, {800, 600, 16}, {640, 480, 16}, {512, 384, 16}, {320, 400, 16}, {320, 240, 16}, {320, 200, 16},
};

// The desktop and the main window as they were before a set-up, and as they are now.
struct DesktopRecord {
    // The rectangles are in screen coordinates. The plain pair follows every placement; the saved
    // pair is what restore_window and place_window_windowed start from.
    int width = 0, height = 0, bits = 0;
    LONG_PTR style = 0;
    RECT window_rect{}, client_rect{};
    RECT saved_window_rect{}, saved_client_rect{};
};

struct ScreenDriverState {
    // Its address goes into renderer_list and gfx_screen.renderer, so the record must stay in
    // place for the life of the program.
    RendererInfo info;
    bool registered = false;
    LPDIRECTDRAW2 dd = nullptr;
    LPDIRECTDRAWCLIPPER clipper = nullptr;
    DWORD level = 0;  // cooperative level in force
    // The displayed surface. While draw_to_front is 1, primary and drawing have changed places, so
    // this name then holds the hidden one.
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWSURFACE drawing = nullptr;
    // Set only for PRESENT_BLIT_THEN_FLIP. With PRESENT_FLIP the back buffer is held in drawing
    // instead.
    LPDIRECTDRAWSURFACE flip_back = nullptr;
    int32_t present_method = PRESENT_FLIP;
    // Switches between 0 and 1 with each flip; 1 means the page shown is not the one the chain
    // started with.
    int32_t page_toggle = 0;
    int32_t draw_to_front = 0;
    sSurface* saved_target = nullptr;
    bool layout_555 = false;
    HRESULT last_result = DD_OK;
    SurfaceDriverData screen_data;
    DesktopRecord desktop;
};
ScreenDriverState sd;

// Wraps the DirectDraw calls so that the latest result, success or failure, can be read through
// software_screen_info.
HRESULT note(HRESULT result)
{
    sd.last_result = result;
    return result;
}

// Takes the pointer by reference and clears it, so a second release of the same field does
// nothing.
void release_surface(LPDIRECTDRAWSURFACE& surface)
{
    if (surface)
        IDirectDrawSurface_Release(surface);
    surface = nullptr;
}

// ---- window placement ----

bool client_rect_on_screen(RECT* rect)
{
    // GetClientRect gives a rectangle whose left and top are 0, so right and bottom are the width
    // and height to add to the translated origin.
    RECT client;
    POINT origin{0, 0};
    if (!GetClientRect(main_hwnd, &client) || !ClientToScreen(main_hwnd, &origin))
        return false;
    *rect = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

bool record_current_rects()
{
    if (!GetWindowRect(main_hwnd, &sd.desktop.window_rect) || !client_rect_on_screen(&sd.desktop.client_rect))
        return false;
    // This shared copy is the target of windowed presenting and the origin for drawing to the
    // front, so each placement has to refresh it.
    client_screen_rect = sd.desktop.client_rect;
    return true;
}

bool save_desktop_state()
{
    DesktopRecord& d = sd.desktop;
    d.width = GetSystemMetrics(SM_CXSCREEN);
    d.height = GetSystemMetrics(SM_CYSCREEN);
    d.bits = ddraw_desktop_bits();  // the virtual desktop is never palettised
    d.style = GetWindowLongA(main_hwnd, GWL_STYLE);
    // A style of 0 counts as failure, because restore_window reads 0 as meaning that nothing was
    // recorded.
    if (d.style == 0 || !record_current_rects())
        return false;
    d.saved_window_rect = d.window_rect;
    d.saved_client_rect = d.client_rect;
    return true;
}

bool place_window_fullscreen()
{
    LONG_PTR style = GetWindowLongA(main_hwnd, GWL_STYLE);
    // The sizing frame is removed only together with the maximise box; a window without that box
    // keeps its style.
    if (style & WS_MAXIMIZEBOX) {
        style &= ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX | WS_THICKFRAME);
        SetWindowLongA(main_hwnd, GWL_STYLE, style);
    }
    // The rectangle describes the client area. AdjustWindowRectEx widens it by the borders, so
    // left and top may become negative and the frame lies outside the visible screen.
    RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!AdjustWindowRectEx(&rect, static_cast<DWORD>(style), FALSE,
                            static_cast<DWORD>(GetWindowLongA(main_hwnd, GWL_EXSTYLE))))
        return false;
    if (!SetWindowPos(main_hwnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                      SWP_NOACTIVATE | SWP_NOCOPYBITS))
        return false;
    return record_current_rects();
}

bool place_window_windowed(int width, int height)
{
    DesktopRecord& d = sd.desktop;
    const LONG_PTR style = GetWindowLongA(main_hwnd, GWL_STYLE);
    // The top left corner of the saved client area stays where it is; only the size changes, and
    // the frame is added around it.
    RECT rect{d.saved_client_rect.left, d.saved_client_rect.top, d.saved_client_rect.left + width,
              d.saved_client_rect.top + height};
    if (!AdjustWindowRectEx(&rect, static_cast<DWORD>(style), FALSE,
                            static_cast<DWORD>(GetWindowLongA(main_hwnd, GWL_EXSTYLE))))
        return false;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
    if (!SetWindowPos(main_hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags))
        return false;
    RECT client;
    if (!GetClientRect(main_hwnd, &client))
        return false;
    // The adjustment above assumes no menu bar, so the client area can come out with another
    // height. The difference goes to the bottom edge: with 480 wanted and 460 obtained, the window
    // grows by 20 rows.
    if (client.bottom != height) {
        rect.bottom += height - client.bottom;
        if (!SetWindowPos(main_hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          flags))
            return false;
    }
    if (!record_current_rects())
        return false;
    // The new placement becomes the saved one, so a second call during the same set-up starts from
    // the same client corner, and restore_window returns to this position.
    d.saved_window_rect = d.window_rect;
    d.saved_client_rect = d.client_rect;
    SetWindowLongA(main_hwnd, GWL_STYLE, d.style);
    return true;
}

void restore_window()
{
    const DesktopRecord& d = sd.desktop;
    // Without a window or a recorded style there is nothing to go back to, which lets tidy-up run
    // before any successful set-up.
    if (!main_hwnd || d.style == 0)
        return;
    SetWindowLongA(main_hwnd, GWL_STYLE, d.style);
    SetWindowPos(main_hwnd, nullptr, d.saved_window_rect.left, d.saved_window_rect.top,
                 d.saved_window_rect.right - d.saved_window_rect.left,
                 d.saved_window_rect.bottom - d.saved_window_rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- DirectDraw ----

int create_directdraw(const void* guid, LPDIRECTDRAW2* out)
{
    LPDIRECTDRAW first = nullptr;
    if (note(DirectDrawCreate(guid, &first, nullptr)) != DD_OK)
        return 0;
    // The newer interface holds its own reference, so the first one is released whether or not the
    // query succeeded.
    const HRESULT result = note(IDirectDraw_QueryInterface(first, IID_IDirectDraw2, out));
    IDirectDraw_Release(first);
    return result == DD_OK ? 1 : 0;
}

void release_directdraw()
{
    // The clipper was created from the DirectDraw object, so it goes first. Both pointers are
    // cleared, which makes repeated calls harmless.
    if (sd.clipper)
        IDirectDrawClipper_Release(sd.clipper);
    sd.clipper = nullptr;
    if (sd.dd)
        IDirectDraw2_Release(sd.dd);
    sd.dd = nullptr;
}

void set_level(DWORD level)
{
    // Asking for the level already in force makes no call. On failure sd.level keeps its old
    // value, so a caller detects failure by comparing it with the level it asked for.
    if (sd.level == level)
        return;
    if (note(IDirectDraw2_SetCooperativeLevel(sd.dd, main_hwnd, level)) == DD_OK)
        sd.level = level;
}

LPDIRECTDRAWSURFACE make_surface(DWORD caps, int width, int height, DWORD back_buffers)
{
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = caps;
    // A width of 0 leaves the size out of the description, as a primary surface takes its size
    // from the display mode.
    if (width) {
        description.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT;
        description.dwWidth = static_cast<DWORD>(width);
        description.dwHeight = static_cast<DWORD>(height);
    }
    if (back_buffers) {
        description.dwFlags |= DDSD_BACKBUFFERCOUNT;
        description.dwBackBufferCount = back_buffers;
    }
    LPDIRECTDRAWSURFACE surface = nullptr;
    if (note(IDirectDraw2_CreateSurface(sd.dd, &description, &surface, nullptr)) != DD_OK)
        return nullptr;
    return surface;
}

// The position of a mask's lowest set bit and the length of the run of ones from there.
void mask_shift_width(DWORD mask, int* shift, int* width)
{
    *shift = 0;
    *width = 0;
    // A zero mask has no set bit, so the first loop below would never end.
    if (!mask)
        return;
    // For the mask 0x07e0 this loop shifts five times and leaves 0x3f; the next one counts six
    // ones, giving shift 5 and width 6.
    while (!(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*width;
    }
}

// Accepts a 16-bit RGB primary with 5-5-5 or 5-6-5 masks; sets the layout.
bool accept_pixel_format()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    if (note(IDirectDrawSurface_GetPixelFormat(sd.primary, &format)) != DD_OK)
        return false;
    // Of these kinds only plain RGB may be set, so a palettised, YUV or FOURCC format fails the
    // comparison even at 16 bits.
    const DWORD kinds = DDPF_ALPHA | DDPF_FOURCC | DDPF_PALETTEINDEXEDTO8 | DDPF_RGB | DDPF_YUV | DDPF_ZBUFFER;
    if ((format.dwFlags & kinds) != DDPF_RGB || format.dwRGBBitCount != 16)
        return false;
    int shift = 0, red = 0, green = 0, blue = 0;
    mask_shift_width(format.dwRBitMask, &shift, &red);
    mask_shift_width(format.dwGBitMask, &shift, &green);
    mask_shift_width(format.dwBBitMask, &shift, &blue);
    // Only the widths decide; the shifts are overwritten by each call and not used. A green mask
    // of 0x03e0 gives 5 and selects 5-5-5, while 0x07e0 gives 6 and selects 5-6-5.
    if (red != 5 || blue != 5 || (green != 5 && green != 6))
        return false;
    sd.layout_555 = green == 5;
    return true;
}

void init_screen_surface()
{
    // The lock list is made once and kept across tidy-ups, so later set-ups use the same one.
    if (!screen_surface.lock_list)
        screen_surface.lock_list = list_create();
    screen_surface.flags = 0;
    screen_surface.width = static_cast<uint16_t>(gfx_screen.width);
    screen_surface.height = static_cast<uint16_t>(gfx_screen.height);
    screen_surface.palette = &global_palette;
    sd.screen_data = SurfaceDriverData{};
    // The driver data lies inside sd and not in a block of its own, so it must not be freed like
    // that of other surfaces.
    screen_surface.driver_data = &sd.screen_data;
    render_target = &screen_surface;
}

int create_screen_surfaces()
{
    init_screen_surface();
    const uint32_t flags = gfx_screen.flags;
    const int width = static_cast<int>(gfx_screen.width);
    const int height = static_cast<int>(gfx_screen.height);
    if (flags & SCREENF_FULL_SCREEN) {
        // Full screen first tries a flip chain with one back buffer. If any part of it fails, the
        // fields are cleared again and the plain primary below gets its turn.
        sd.primary = make_surface(
            DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE, 0, 0, 1);
        LPDIRECTDRAWSURFACE back = nullptr;
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        if (sd.primary && note(IDirectDrawSurface_GetAttachedSurface(sd.primary, &caps, &back)) == DD_OK) {
            if (flags & SCREENF_SYSTEM_MEMORY) {
                // GetAttachedSurface adds a reference to the back buffer, so it is kept and
                // released separately from the primary.
                sd.flip_back = back;
                sd.drawing =
                    make_surface(DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, width, height, 0);
                if (sd.drawing) {
                    sd.present_method = PRESENT_BLIT_THEN_FLIP;
                } else {
                    // The flip chain must be gone before a plain primary is requested, because
                    // DirectDraw refuses a second primary surface.
                    release_surface(sd.flip_back);
                    release_surface(sd.primary);
                }
            } else {
                sd.drawing = back;
                sd.present_method = PRESENT_FLIP;
            }
        } else {
            release_surface(sd.primary);
        }
    }
    // Makes a primary without back buffers and an off-screen drawing surface in the given memory.
    // It leaves either both set or both null, so testing sd.drawing is enough afterwards.
    const auto plain_primary_with = [&](DWORD drawing_caps) {
        sd.primary = make_surface(DDSCAPS_PRIMARYSURFACE, 0, 0, 0);
        if (!sd.primary)
            return;
        sd.drawing = make_surface(drawing_caps | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, width, height, 0);
        if (sd.drawing)
            sd.present_method = PRESENT_PRIMARY_BLIT;
        else
            release_surface(sd.primary);
    };
    // Reached by windowed screens and by full screens whose flip chain failed. System memory is
    // tried only if video memory was not asked for, and video memory only if system memory was
    // not.
    if (!sd.drawing && !(flags & SCREENF_VIDEO_MEMORY))
        plain_primary_with(DDSCAPS_SYSTEMMEMORY);
    if (!sd.drawing && !(flags & SCREENF_SYSTEM_MEMORY))
        plain_primary_with(DDSCAPS_VIDEOMEMORY);
    if (!sd.drawing)
        return 0;
    // The surfaces stay allocated on this failure; the caller releases them through
    // fail_after_level.
    if (!accept_pixel_format())
        return 0;
    sd.screen_data.dd_surface = sd.drawing;
    screen_surface.format = driver_pixel_format(sd.layout_555 ? PixelLayout::rgb555 : PixelLayout::rgb565);
    // In a window the primary is the whole desktop, so the blit has to be confined to the client
    // area.
    if (sd.present_method == PRESENT_PRIMARY_BLIT && !(flags & SCREENF_FULL_SCREEN))
        sd.present_method = PRESENT_WINDOW_BLIT;
    sd.page_toggle = 0;
    // Only direct flipping alternates between two drawn pages. Blit-then-flip draws into the same
    // surface for each frame and therefore counts as 0.
    screen_flips = sd.present_method == PRESENT_FLIP ? 1 : 0;
    return 1;
}

void release_screen_surfaces()
{
    release_surface(sd.drawing);
    release_surface(sd.flip_back);
    release_surface(sd.primary);
    sd.screen_data.dd_surface = nullptr;
}

void fail_after_level()
{
    release_screen_surfaces();
    // The level can be reset only while the DirectDraw object exists, so this comes before its
    // release.
    if (sd.level != DDSCL_NORMAL)
        set_level(DDSCL_NORMAL);
    release_directdraw();
    // A new DirectDraw object starts without a level. A stale value here would make set_level skip
    // the call that the next set-up needs.
    sd.level = 0;
}

void swap_front_and_drawing()
{
    std::swap(sd.primary, sd.drawing);
    // The render target reaches its DirectDraw surface through screen_data, so the pointer has to
    // follow the swap.
    sd.screen_data.dd_surface = sd.drawing;
}
}  // namespace

void software_renderer_info()
{
    RendererInfo& info = sd.info;
    // The old mode list is destroyed before the record is cleared, as clearing would lose the only
    // pointer to it.
    if (info.modes)
        list_destroy(info.modes);
    info = RendererInfo{};
    info.type = SCREEN_TYPE_SOFTWARE;
    info.name = "Talvo Software Renderer";
    info.caps = software_caps;
    info.features = software_features;
    info.mode_mask = software_mode_mask;
    info.modes = list_create();
    // Pushing at the front reverses the table, so the list runs from 320 by 200 up to 1024 by 768.
    // Its items point into constant data and must not be written through.
    for (const ScreenMode& mode : software_modes)
        list_push_front(const_cast<ScreenMode*>(&mode), info.modes);
    if (renderer_list)
        list_push_front(&info, renderer_list);
    sd.registered = true;
}

void software_renderer_unregister()
{
    if (!sd.registered)
        return;
    if (renderer_list)
        list_remove(&sd.info, renderer_list);
    if (sd.info.modes)
        list_destroy(sd.info.modes);
    sd.info.modes = nullptr;
    sd.registered = false;
}

RendererInfo* software_renderer() { return &sd.info; }

const RendererDriver* software_renderer_driver()
{
    static const RendererDriver driver = {SCREEN_TYPE_SOFTWARE,         software_renderer_info,
                                          software_renderer_unregister, software_renderer_setup,
                                          software_renderer_reset,      software_renderer_tidy};
    return &driver;
}

int software_renderer_setup(ScreenConfig* config)
{
    if (!save_desktop_state()) {
        software_renderer_tidy();
        return 0;
    }
    // The caller's config is completed in place: video memory if no kind is named, 640 by 480 if
    // either dimension is 0, and always 16 bits per pixel.
    if (!(config->flags & (SCREENF_SYSTEM_MEMORY | SCREENF_VIDEO_MEMORY)))
        config->flags |= SCREENF_VIDEO_MEMORY;
    config->flags &= ~SCREENF_REMOVED;
    if (config->width == 0 || config->height == 0) {
        config->width = 640;
        config->height = 480;
    }
    config->bits_per_pixel = 16;
    if (config->feature_mask == 0)
        config->feature_mask = software_features;
    gfx_screen.renderer = &sd.info;
    // Set before the capabilities are copied to driver_caps, so that the copy carries the bit too.
    sd.info.caps |= CAPS_SET_UP;

    gfx_screen.type = config->screen_type;
    gfx_screen.flags = config->flags;
    gfx_screen.width = config->width;
    gfx_screen.height = config->height;
    gfx_screen.bits_per_pixel = config->bits_per_pixel;
    driver_caps = sd.info.caps;
    renderer_features = sd.info.features;
    gfx_screen.mode_mask = sd.info.mode_mask;
    mode_words_active[0] = 1;
    mode_words_active[1] = 4;
    features_requested = config->feature_mask;
    mode_words_requested[0] = config->mode_word_a;
    mode_words_requested[1] = config->mode_word_b;
    // A feature counts only if the renderer has it and the config asks for it: a request of 0xff
    // against 0x84f1 leaves 0xf1.
    features_effective = renderer_features & features_requested;
    render_flags_active = render_flags_requested & features_effective;

    const bool full_screen = (gfx_screen.flags & SCREENF_FULL_SCREEN) != 0;
    if (!(full_screen ? place_window_fullscreen()
                      : place_window_windowed(static_cast<int>(config->width), static_cast<int>(config->height)))) {
        software_renderer_tidy();
        return 0;
    }
    if (!create_directdraw(nullptr, &sd.dd))
        return 0;
    if (note(IDirectDraw2_CreateClipper(sd.dd, 0, &sd.clipper, nullptr)) != DD_OK) {
        release_directdraw();
        return 0;
    }
    if (note(IDirectDrawClipper_SetHWnd(sd.clipper, 0, main_hwnd)) != DD_OK) {
        release_directdraw();
        return 0;
    }
    DWORD level = DDSCL_NORMAL;
    if (full_screen) {
        level = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX | DDSCL_ALLOWREBOOT;
        if (gfx_screen.flags & SCREENF_NO_WINDOW_CHANGES)
            level |= DDSCL_NOWINDOWCHANGES;
    }
    set_level(level);
    // set_level returns nothing, so success shows in the recorded level. From here each step runs
    // only if those before it succeeded, and one branch below cleans up for them all.
    bool ok = sd.level == level;
    if (ok && full_screen)
        ok = note(IDirectDraw2_SetDisplayMode(sd.dd, config->width, config->height, 16, 0, 0)) == DD_OK;
    else if (ok)
        ok = place_window_windowed(static_cast<int>(config->width), static_cast<int>(config->height));
    if (ok)
        ok = create_screen_surfaces() != 0;
    // The clipper follows the main window and keeps windowed blits off other windows. It needs the
    // primary, so it can be attached only now.
    if (ok && !full_screen)
        ok = note(IDirectDrawSurface_SetClipper(sd.primary, sd.clipper)) == DD_OK;
    if (!ok) {
        fail_after_level();
        render_target = nullptr;
        return 0;
    }
    software_clear_texture();
    // The entries must be in place before the loop below, which calls through driver_slots.
    software_renderer_slots(sd.layout_555 ? PixelLayout::rgb555 : PixelLayout::rgb565);
    software_set_mode_words(mode_words_requested[0], mode_words_requested[1]);
    if (ListNode* const surfaces = surface_list()) {
        // The list is circular and ends at its head node. Surfaces that existed before this set-up
        // get fresh driver data, and the load callback of those that have one then supplies their
        // contents.
        for (ListNode* node = surfaces->next; node != surfaces; node = node->next) {
            sSurface* const surface = static_cast<sSurface*>(node->item);
            if (driver_slots.drv_create_surface_data(surface) && surface->load_callback)
                surface->load_callback(surface, surface->descriptor);
        }
    }
    return 1;
}

int software_renderer_reset(ScreenConfig* config)
{
    // The present configuration is copied first, because set-up overwrites gfx_screen and this
    // copy is the way back.
    ScreenConfig kept;
    gfx_get_screen_config(&kept);
    // Tidy-up frees surface data through the driver table, so it must run before the null entries
    // replace the software ones.
    software_renderer_tidy();
    null_driver_slots();
    if (software_renderer_setup(config)) {
        config_took = 1;
        return 1;
    }
    config_took = 0;
    null_driver_slots();
    // A return of 1 here means only that the earlier screen is back; config_took stays 0 to tell
    // the caller that the new one was refused.
    return software_renderer_setup(&kept);
}

void software_renderer_tidy()
{
    // The lock goes before the swap below, while screen_data still names the surface that was
    // being drawn to.
    if (sd.drawing)
        software_release_target_lock();
    if (sd.draw_to_front) {
        swap_front_and_drawing();
        sd.draw_to_front = 0;
    }
    sd.info.caps &= ~CAPS_SET_UP;
    software_clear_texture();
    software_reset_render_mode();
    if (ListNode* const surfaces = surface_list()) {
        // The walk reads node->next after the call, so the entry that frees the data must leave
        // the surface in the list.
        for (ListNode* node = surfaces->next; node != surfaces; node = node->next)
            driver_slots.drv_free_surface_data(static_cast<sSurface*>(node->item));
    }
    release_screen_surfaces();
    if (sd.dd && sd.level != 0 && sd.level != DDSCL_NORMAL)
        set_level(DDSCL_NORMAL);
    release_directdraw();
    sd.level = 0;
    screen_surface.driver_data = nullptr;
    if (render_target == &screen_surface)
        render_target = nullptr;
    // Comes last, after the exclusive level has been given up and the display belongs to the
    // desktop again.
    restore_window();
}

int32_t software_present()
{
    // DirectDraw cannot flip or blit a surface that is still locked, so the 3D pass and the pixel
    // entries lose their shared lock here.
    software_release_target_lock();
    // The frame was drawn straight onto the visible surface, so nothing is copied and the call
    // only waits for the vertical blank.
    if (sd.draw_to_front) {
        note(IDirectDraw2_WaitForVerticalBlank(sd.dd, DDWAITVB_BLOCKBEGIN, nullptr));
        return sd.page_toggle;
    }
    switch (sd.present_method) {
    case PRESENT_FLIP:
        note(IDirectDrawSurface_Flip(sd.primary, nullptr, DDFLIP_WAIT));
        sd.page_toggle = 1 - sd.page_toggle;
        return sd.page_toggle;
    case PRESENT_WINDOW_BLIT:
        // The destination is in desktop coordinates. The blit stretches if the client area and the
        // drawing surface differ in size.
        note(IDirectDrawSurface_Blt(sd.primary, &client_screen_rect, sd.drawing, nullptr, DDBLT_WAIT, nullptr));
        return 0;
    case PRESENT_PRIMARY_BLIT:
        note(IDirectDrawSurface_Blt(sd.primary, nullptr, sd.drawing, nullptr, DDBLT_WAIT, nullptr));
        return 0;
    default:
        note(IDirectDrawSurface_Blt(sd.flip_back, nullptr, sd.drawing, nullptr, DDBLT_WAIT, nullptr));
        note(IDirectDrawSurface_Flip(sd.primary, nullptr, DDFLIP_WAIT));
        // The caller gets 0 since the drawing surface never changes, but the toggle is still kept
        // because software_pause needs to know which page is showing.
        sd.page_toggle = 1 - sd.page_toggle;
        return 0;
    }
}

void software_wait_vblank()
{
    if (sd.dd)
        note(IDirectDraw2_WaitForVerticalBlank(sd.dd, DDWAITVB_BLOCKBEGIN, nullptr));
}

int32_t software_drawable()
{
    LPDIRECTDRAWSURFACE order[3] = {sd.drawing, sd.flip_back, sd.primary};
    // primary and drawing are exchanged while drawing to the front, so the order is exchanged as
    // well and the surfaces are visited in the same sequence as otherwise.
    if (sd.draw_to_front)
        std::swap(order[0], order[2]);  // the swapped primary first
    int32_t result = 1;
    for (LPDIRECTDRAWSURFACE surface : order) {
        if (!surface || IDirectDrawSurface_IsLost(surface) != DDERR_SURFACELOST)
            continue;
        if (note(IDirectDrawSurface_Restore(surface)) != DD_OK)
            return 0;
        // A successful restore still gives 0, because DirectDraw brings back the memory and not
        // the pixels. The next call gives 1 if nothing has been lost since.
        result = 0;
    }
    return result;
}

void software_pause(int32_t on)
{
    // GDI draws only on the page the chain started with. When the other page is showing, or
    // repainting is requested, that page is brought forward so that windows and dialogs can be
    // seen, and the toggle returns to 0.
    if (on && ((gfx_screen.flags & SCREENF_REPAINT) || sd.page_toggle == 1) && sd.dd) {
        note(IDirectDraw2_FlipToGDISurface(sd.dd));
        sd.page_toggle = 0;
    }
}

int32_t software_draw_to_front(int32_t on)
{
    // Any nonzero value means on. A repeated request must not reach the swap, since a second swap
    // would undo the first.
    if ((on != 0) == (sd.draw_to_front != 0))
        return 1;
    software_release_target_lock();
    sd.draw_to_front = on ? 1 : 0;
    sd.saved_target = render_target;
    swap_front_and_drawing();
    return 1;
}

void software_set_clip(int32_t, int32_t, int32_t, int32_t) {}

bool software_surface_is_windowed_front(const sSurface* surface)
{
    return surface == &screen_surface && sd.draw_to_front && !(gfx_screen.flags & SCREENF_FULL_SCREEN);
}

POINT software_surface_origin(const sSurface* surface)
{
    // The front surface of a window is the whole desktop, so rectangles move by the client corner:
    // with the client area at 100, 50, the pixel 10, 10 lands at 110, 60.
    if (software_surface_is_windowed_front(surface))
        return POINT{client_screen_rect.left, client_screen_rect.top};
    return POINT{0, 0};
}

SoftwareScreenInfo software_screen_info()
{
    return SoftwareScreenInfo{sd.present_method, sd.page_toggle, sd.draw_to_front,
                              sd.last_result,    sd.layout_555,  sd.level};
}
