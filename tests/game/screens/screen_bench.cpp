// Game screen test bench: the real GUI manager and widget classes on a headless screen, the fake font,
// the campaign state and the test's folders.
#include "screens/screen_bench.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/guiport.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "gui/core/guibase.h"
#include "gui/region/region.h"
#include "gui/widgets/widgets.h"

// Null until fake_font_declare_class runs; ScreenBench::SetUp declares it anew for each test.
class_record* fake_font_class = nullptr;

namespace {
// Holds the measurements that tests choose and the draw calls they read back. The map lists the
// exceptions alone: a character missing from it has FAKE_FONT_WIDTH.
struct FakeFontState {
    std::map<char, int32_t> widths;
    int32_t height = FAKE_FONT_HEIGHT;
    std::vector<FakeFontCall> calls;
};
FakeFontState& fake_font()
{
    static FakeFontState state;
    return state;
}

// Writes a rectangle of four values, left, top, right, bottom, starting at 0, 0. A null text is
// measured as empty, which gives width 0 but still the full height. Without a place for the result
// it returns 0.
int32_t fake_font_get_size(int32_t, intptr_t text_word, intptr_t out_word, intptr_t)
{
    auto* const out = reinterpret_cast<int32_t*>(out_word);
    if (!out)
        return 0;
    const char* const text = reinterpret_cast<const char*>(text_word);
    out[0] = 0;
    out[1] = 0;
    out[2] = fake_font_width_of(text ? text : "");
    out[3] = fake_font().height;
    return 1;
}

// Draws no pixels. It records the request together with the clip window in force at that moment,
// so a test can check both where text was placed and how it was cut. A missing request or text
// returns 0 and records nothing.
int32_t fake_font_draw_text(int32_t id, intptr_t request_word, intptr_t, intptr_t)
{
    const auto* const request = reinterpret_cast<const gui_text_record*>(request_word);
    if (!request || !request->text)
        return 0;
    // The initializers follow the field order of FakeFontCall, with both x limits of the clip
    // before both y limits. Swapping them would compile without complaint.
    FakeFontCall call{id,
                      request->text,
                      request->x,
                      request->y,
                      clip_window.x0,
                      clip_window.x1,
                      clip_window.y0,
                      clip_window.y1,
                      {request->colour[0], request->colour[1], request->colour[2], request->colour[3]}};
    fake_font().calls.push_back(call);
    return 1;
}

void write_bench_bytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the bytes as given, with no change of line ends. The temporary stream
    // closes at the end of the statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Writes the whole history, so nothing from an earlier call survives. Turns beyond the given
// values get -1: {7, 9} puts 7 and 9 in the first two turns and -1 in the rest. Surplus values are
// ignored.
void write_history(int planet, size_t field, const std::vector<int>& values)
{
    for (int i = 0; i < PLANET_HISTORY_TURNS; ++i) {
        const int value = i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : -1;
        campaign_write_i16(planet_offset(planet) + field + 2 * static_cast<size_t>(i), static_cast<int16_t>(value));
    }
}
}  // namespace

void fake_font_declare_class()
{
    // The parent is looked up by name, so Gui_Base must be registered first; SetUp does this after
    // widgets_register.
    fake_font_class = new_class(sizeof(class_record), "Fake_Font", sizeof(gui_base_instance), find_class("Gui_Base"));
    declare_method(fake_font_class, "GUI_get_size", 3, fake_font_get_size);
    declare_method(fake_font_class, "GUI_draw_text", 2, fake_font_draw_text);
}

void fake_font_set_width(char c, int32_t width) { fake_font().widths[c] = width; }
void fake_font_set_height(int32_t height) { fake_font().height = height; }
// Returned by reference, so a test can clear the list between two draws.
std::vector<FakeFontCall>& fake_font_calls() { return fake_font().calls; }

// A plain sum over the characters, with no kerning or line breaks. With 'i' set to 2, "ii" is 4
// wide and "ia" is 2 + FAKE_FONT_WIDTH.
int32_t fake_font_width_of(const std::string& text)
{
    int32_t width = 0;
    for (const char c : text) {
        const auto found = fake_font().widths.find(c);
        width += found == fake_font().widths.end() ? FAKE_FONT_WIDTH : found->second;
    }
    return width;
}

void fake_font_reset() { fake_font() = FakeFontState{}; }

// The game state is reset before the bench is built, and the classes are registered once the
// screen is open. The port gets the manager last. A failed ASSERT returns at once and skips the
// remaining steps.
void ScreenBench::SetUp()
{
    ScreenTest::SetUp();
    reset_game_state();
    bench_set_up();
    ASSERT_TRUE(open_screen(screen_width, screen_height));
    ASSERT_EQ(widgets_register(), 1);
    fake_font_reset();
    fake_font_declare_class();
    guiport_set_manager(manager);
}

void ScreenBench::TearDown()
{
    // Removes a port that a test may have installed, then the manager, before bench_tear_down
    // takes the bench apart.
    guiport_use(nullptr);
    guiport_set_manager(0);
    reset_game_state();
    fake_font_reset();
    bench_tear_down();
    ScreenTest::TearDown();
}

int32_t ScreenBench::send(const char* name, const char* selector)
{
    return send_message0(named(name), getsym(selector));
}

int32_t ScreenBench::send(const char* name, const char* selector, intptr_t a)
{
    return send_message1(named(name), getsym(selector), a);
}

int32_t ScreenBench::send(const char* name, const char* selector, intptr_t a, intptr_t b)
{
    return send_message2(named(name), getsym(selector), a, b);
}

void ScreenBench::set_turn(int turn) { campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn)); }

void ScreenBench::set_stability_history(int planet, const std::vector<int>& values)
{
    write_history(planet, PL_STABILITY_HISTORY, values);
}

void ScreenBench::set_strength_history(int planet, const std::vector<int>& values)
{
    write_history(planet, PL_STRENGTH_HISTORY, values);
}

// Sets the current values and leaves the planet's histories alone; those have their own setters.
void ScreenBench::set_planet(int planet, int stability, int threshold, bool seceded)
{
    campaign_write_i16(planet_offset(planet) + PL_STABILITY, static_cast<int16_t>(stability));
    campaign_write_i16(planet_offset(planet) + PL_THRESHOLD, static_cast<int16_t>(threshold));
    campaign_write_i16(planet_offset(planet) + PL_SECEDED, seceded ? 1 : 0);
}

void ScreenBench::use_language_folder()
{
    std::filesystem::create_directories(temp / "language");
    language_root = fileio_define_root("language", nullptr);
    // In a helper, ASSERT returns from the helper and not from the test, which goes on with the
    // failure recorded.
    ASSERT_NE(language_root, nullptr);
}

void ScreenBench::write_language_file(const std::string& folder, const std::string& name,
                                      const std::string& bytes) const
{
    // The folder is a subfolder of the language root and is created when needed.
    write_bench_bytes(temp / "language" / folder / name, bytes);
}

void ScreenBench::use_main_folder()
{
    std::filesystem::create_directories(temp / "main");
    main_root = fileio_define_root("main", nullptr);
    ASSERT_NE(main_root, nullptr);
}

std::string ScreenBench::main_folder() const { return (temp / "main").string(); }

// Returns the rows from top to bottom without padding, so pixel x, y is at y * width + x. A null
// surface or a failed lock gives an empty vector. The surface must have 16-bit pixels.
std::vector<uint16_t> ScreenBench::pixels_of(sSurface* surface)
{
    std::vector<uint16_t> out;
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_READ;
    if (!surface || !lock_surface(surface, &lock))
        return out;
    for (int32_t y = 0; y < lock.height; ++y) {
        // Rows are found by pitch because a row in memory may be longer than its visible pixels.
        const auto* const row = reinterpret_cast<const uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
        out.insert(out.end(), row, row + lock.width);
    }
    unlock_surface(&lock);
    return out;
}
