// A program's compiled-in resources: string tables, dialog templates and bitmaps, found by id.
#include "platform/dialog/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/win32/gdi.h"

namespace {
// The maps keep their entries in place, so a pointer from resources_find_dialog or
// resources_find_bitmap outlives the adding of other ids. Registering the same id again changes
// what it points to, and resources_forget ends it.
struct ResourceState {
    std::map<int, std::string> strings;
    std::map<int, DialogTemplate> dialogs;
    std::map<int, BitmapResource> bitmaps;
};
ResourceState resource_state;

constexpr int BASE_UNIT_X = 6;
constexpr int BASE_UNIT_Y = 12;
constexpr int DIALOG_UNITS_X = 4;
constexpr int DIALOG_UNITS_Y = 8;
constexpr WORD TRUE_COLOUR_BITS = 32;

// Ids alone are supported, packed into the pointer as MAKEINTRESOURCEA does; the pointer is not
// read.
int resource_id(const char* name) { return static_cast<int>(reinterpret_cast<uintptr_t>(name) & 0xffff); }
}  // namespace

void resources_add_strings(const StringResource* strings, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        resource_state.strings[strings[i].id] = strings[i].text ? strings[i].text : "";
}

// Copies the template and its list of controls but not the characters behind title and text; those
// must stay alive as long as the template is used.
void resources_add_dialog(const DialogTemplate& dialog) { resource_state.dialogs[dialog.id] = dialog; }

void resources_add_bitmap(const BitmapResource& bitmap) { resource_state.bitmaps[bitmap.id] = bitmap; }

void resources_forget()
{
    resource_state.strings.clear();
    resource_state.dialogs.clear();
    resource_state.bitmaps.clear();
}

const DialogTemplate* resources_find_dialog(int id)
{
    const auto found = resource_state.dialogs.find(id);
    return found == resource_state.dialogs.end() ? nullptr : &found->second;
}

const BitmapResource* resources_find_bitmap(int id)
{
    const auto found = resource_state.bitmaps.find(id);
    return found == resource_state.bitmaps.end() ? nullptr : &found->second;
}

int LoadStringA(HINSTANCE, UINT id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Ended first, so an unknown id leaves an empty string in the buffer.
    buffer[0] = '\0';
    const auto found = resource_state.strings.find(static_cast<int>(id));
    if (found == resource_state.strings.end())
        return 0;
    // One place is kept for the terminator: with size 5, "Cancel" is cut to "Canc" and 4 is
    // returned.
    const size_t length = std::min(found->second.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, found->second.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HBITMAP LoadBitmapA(HINSTANCE, const char* name)
{
    const BitmapResource* const bitmap = resources_find_bitmap(resource_id(name));
    // The pixel count must match the dimensions, because the copy below takes its length from the
    // pixels while the section's size comes from width and height.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() != static_cast<size_t>(bitmap->width) * bitmap->height)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap->width;
    // A negative height makes the section top-down, the order of the resource's rows. With 32 bits
    // a pixel the rows have no padding either, so one copy moves the whole image.
    info.bmiHeader.biHeight = -bitmap->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = TRUE_COLOUR_BITS;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP const made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (made && bits)
        std::memcpy(bits, bitmap->pixels.data(), bitmap->pixels.size() * sizeof(uint32_t));
    return made;
}

// Multiplied before dividing, to lose nothing early, and rounded towards zero: 50 units are 75
// pixels, 5 units are 7.
int dialog_units_x(int units) { return units * BASE_UNIT_X / DIALOG_UNITS_X; }

// Three pixels for every two units: a button 14 units high is 21 pixels.
int dialog_units_y(int units) { return units * BASE_UNIT_Y / DIALOG_UNITS_Y; }
