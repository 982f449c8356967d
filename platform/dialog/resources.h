// A program's compiled-in resources: string tables, dialog templates and bitmaps, found by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/win32types.h"

struct StringResource {
    int id;
    const char* text;
};

// One control of a dialog template, in dialog units. class_name is "Button", "Edit", "ComboBox",
// "ListBox" or "Static"; a static of style SS_BITMAP shows the bitmap resource bitmap_id.
struct DialogControlTemplate {
    const char* class_name;
    const char* text;
    int id;
    int x, y, width, height;
    DWORD style;
    int bitmap_id;
};

struct DialogTemplate {
    int id;
    const char* title;
    int width, height;  // dialog units
    std::vector<DialogControlTemplate> controls;
};

// Bitmap pixels are 0x00RRGGBB, rows top-down.
struct BitmapResource {
    int id;
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// Registers resources (a later one of the same id replaces the earlier); the program does this at start.
void resources_add_strings(const StringResource* strings, size_t count);
void resources_add_dialog(const DialogTemplate& dialog);
void resources_add_bitmap(const BitmapResource& bitmap);
void resources_forget();

const DialogTemplate* resources_find_dialog(int id);
const BitmapResource* resources_find_bitmap(int id);

// Copies the text of a string into buffer (at most size - 1 characters and a terminator); the
// characters copied, 0 when there is no such string.
int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size);
// A 32-bit DIB section holding the bitmap resource; none when there is no such bitmap.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);

// Dialog units to pixels, with fixed base units of 6 by 12 pixels (4 by 8 dialog units).
int dialog_units_x(int units);
int dialog_units_y(int units);
