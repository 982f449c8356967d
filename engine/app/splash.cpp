// The splash window and the built-in 320 by 240 picture that it and the main window paint.
#include "engine/app/splash.h"

#include <vector>

#include "engine/app/apphooks.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window.h"

namespace {
// Draws a fixed picture in memory and shows it in a centred, topmost popup window, at most once
// per run. create_splash_window makes the bitmap first and then the window, whose procedure
// selects that bitmap into a memory context on creation, copies it out on each paint, and releases
// both on destruction. The static state links these steps, and its created flag stays set after
// the window is gone. The pixels are drawn on first use and then kept for later callers.
constexpr const char* splash_class = "Teko Flash Bitmap";

struct SplashState {
    std::vector<uint32_t> picture;
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
    HDC memory_dc = nullptr;
    HGDIOBJ previous_bitmap = nullptr;
    bool created = false;  // a splash window was created in this run
};
SplashState splash;

// A night sky fading from deep blue to black, with a lit planet and a scatter of stars.
void draw_picture(std::vector<uint32_t>& pixels)
{
    pixels.assign(BUILTIN_PICTURE_WIDTH * BUILTIN_PICTURE_HEIGHT, 0);
    // A fixed seed gives the same stars in every run.
    uint32_t seed = 12345;
    for (int y = 0; y < BUILTIN_PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < BUILTIN_PICTURE_WIDTH; ++x) {
            // Blue falls from 96 in the top row to 48 in row 120 and 1 in row 239; green is a
            // third of it.
            const int blue = 96 - y * 96 / BUILTIN_PICTURE_HEIGHT;
            uint32_t colour = static_cast<uint32_t>(blue / 3) << 8 | static_cast<uint32_t>(blue);
            const int dx = x - 200;
            const int dy = y - 150;
            const int d2 = dx * dx + dy * dy;
            // Inside a disc of radius 70 around (200, 150).
            if (d2 < 70 * 70) {
                // The light fades with the distance from (140, 90), just outside the disc to the
                // upper left. At the disc's centre it is 255 - 60 - 60 = 135, which gives red 101,
                // green 67, blue 33. The far side would go negative and is held at 24.
                const int light = 255 - (dx + 60) * (dx + 60) / 60 - (dy + 60) * (dy + 60) / 60;
                const int level = light < 24 ? 24 : light;
                colour = static_cast<uint32_t>(level * 3 / 4) << 16 | static_cast<uint32_t>(level / 2) << 8 |
                         static_cast<uint32_t>(level / 4);
            } else {
                seed = seed * 214013 + 2531011;
                // Nine bits of the generator must all be zero, so about one sky pixel in 512 is a
                // star.
                if (((seed >> 16) & 0x1ff) == 0)
                    colour = 0xffffff;
            }
            pixels[y * BUILTIN_PICTURE_WIDTH + x] = colour;
        }
    }
}

LRESULT splash_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    // Runs inside CreateWindowExA, so splash.bitmap must already be set, while splash.window is
    // not assigned yet.
    case WM_CREATE:
        splash.memory_dc = CreateCompatibleDC(nullptr);
        splash.previous_bitmap = SelectObject(splash.memory_dc, splash.bitmap);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC const dc = BeginPaint(window, &paint);
        BitBlt(dc, 0, 0, BUILTIN_PICTURE_WIDTH, BUILTIN_PICTURE_HEIGHT, splash.memory_dc, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        if (splash.memory_dc) {
            // A bitmap cannot be deleted while it is selected into a context, so the previous one
            // is put back first.
            SelectObject(splash.memory_dc, splash.previous_bitmap);
            DeleteDC(splash.memory_dc);
        }
        DeleteObject(splash.bitmap);
        splash.memory_dc = nullptr;
        splash.bitmap = nullptr;
        splash.window = nullptr;
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
}  // namespace

const BITMAPINFOHEADER& builtin_picture_header()
{
    static const BITMAPINFOHEADER header = {
        40, BUILTIN_PICTURE_WIDTH, -BUILTIN_PICTURE_HEIGHT, 1, 32, BI_RGB, 0, 2834, 2834, 0, 0};
    return header;
}

// The vector is not changed after the first call, so the returned pointer stays valid.
const uint32_t* builtin_picture_pixels()
{
    if (splash.picture.empty())
        draw_picture(splash.picture);
    return splash.picture.data();
}

// The pixels are copied into a bitmap suited to the given context, and the caller owns the result.
HBITMAP create_builtin_picture_bitmap(HDC dc)
{
    const BITMAPINFOHEADER& header = builtin_picture_header();
    BITMAPINFO info = {};
    info.bmiHeader = header;
    return CreateDIBitmap(dc, &header, CBM_INIT, builtin_picture_pixels(), &info, DIB_RGB_COLORS);
}

int create_splash_window(HINSTANCE instance)
{
    // A splash that is switched off or was already shown counts as success.
    if (app_hooks.no_splash || splash.created)
        return 1;
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = splash_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW_ID));
    window_class.hbrBackground = GetStockObject(GRAY_BRUSH);
    window_class.lpszClassName = splash_class;
    if (!RegisterClassExA(&window_class))
        return 0;
    // The screen context is needed just to create the bitmap in the display's format.
    HDC const display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    splash.bitmap = create_builtin_picture_bitmap(display);
    DeleteDC(display);
    if (!splash.bitmap)
        return 0;
    // Centres the window: on a 1024 by 768 screen it starts at (352, 264).
    const int x = (GetSystemMetrics(SM_CXSCREEN) - BUILTIN_PICTURE_WIDTH) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - BUILTIN_PICTURE_HEIGHT) / 2;
    splash.window = CreateWindowExA(0, splash_class, splash_class, WS_POPUP | WS_VISIBLE, x, y, BUILTIN_PICTURE_WIDTH,
                                    BUILTIN_PICTURE_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (!splash.window) {
        DeleteObject(splash.bitmap);
        splash.bitmap = nullptr;
        return 0;
    }
    // Paints at once, without waiting for a message loop to deliver WM_PAINT.
    UpdateWindow(splash.window);
    splash.created = true;
    return 1;
}

// The bitmap and memory context are released by the WM_DESTROY handler. The created flag stays
// set, so the splash is not shown again.
void destroy_splash_window(HINSTANCE)
{
    if (splash.created && splash.window && IsWindow(splash.window))
        DestroyWindow(splash.window);
}

HWND splash_window() { return splash.window && IsWindow(splash.window) ? splash.window : nullptr; }

// Only forgets the handles and destroys nothing; the drawn picture is kept.
void splash_reset_for_tests()
{
    splash.created = false;
    splash.window = nullptr;
    splash.bitmap = nullptr;
    splash.memory_dc = nullptr;
}
