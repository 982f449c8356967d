// The briefing screen, which also serves as the loading screen while a mission starts.
#include "sim/screens/briefing.h"

#include <cstdio>
#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/objects/object.h"
#include "engine/sound/sstage.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/texts/briefing.h"
#include "game/texts/genstr.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "graphics/view/project.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/input/simacts.h"
#include "sim/screens/overlay.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "sim/text/vfont3d.h"

// One state is shared by the loading calls, the page builder and the frame routine. It owns the
// title, the body, the status strip and the sound handles; record is only borrowed, so the record
// must outlive its use here.
LoadingState loading_state = {};
// Opened once and kept after the screen closes; only its playing instance ends in
// loading_sounds_close.
int32_t overlay_hum_sample = 0;
// Chosen anew at each enter from the screen height, before any text is measured or drawn.
int32_t briefing_font_kind = SIMFONT_SMALL;

namespace {
constexpr const char* source_name = "briefing.cpp";
constexpr int32_t picture_missing_line = 843;

constexpr const char* briefing_map = "briefing.iom";
constexpr const char* sim_map = "sim.iom";
constexpr const char* sound_folder = "wavs";
// The order matters: index 0 plays at every progress step, and one of indexes 1 to 7 is picked at
// random beside it.
constexpr const char* loading_sound_names[LOADING_SOUND_COUNT] = {"loadblip", "loading1", "loading2", "loading3",
                                                                  "loading4", "loading5", "loading6", "loading7"};
constexpr const char* hum_sound = "hum.wav";
constexpr int sample_bits = 16;
constexpr int32_t sound_priority = 8;
constexpr int32_t loop_forever = -1;
constexpr int32_t play_once = 0;
constexpr int32_t first_loading_sound = 1, last_loading_sound = 7;

// Screens this high or lower draw the briefing in the flight's vector font.
constexpr uint32_t small_screen_height = 300;
// Resumes of the frame clock at leave: enough for every pause of the mission start and the briefing.
constexpr int resume_count = 5;
constexpr int32_t bind_on_press = 0;

// Colours: blue, green, red, alpha.
constexpr uint8_t white[4] = {255, 255, 255, 255};
constexpr uint8_t cyan[4] = {255, 255, 0, 255};
constexpr uint8_t green[4] = {0, 255, 0, 255};
constexpr uint8_t red[4] = {0, 0, 255, 255};
constexpr uint8_t opaque_black[4] = {0, 0, 0, 255};

// The page's layout on the 640 by 480 work surface.
constexpr int32_t strip_x = 32, strip_y = 110, strip_width = 410, strip_height = 50;
// Relative to the strip, not the page: the first line at 5, 5 on the strip stands at 37, 115 on
// the page.
constexpr int32_t finished_x = 5, finished_first_y = 5, finished_second_y = 25;
constexpr int32_t finished_first_line = 56, finished_second_line = 57;
// Page coordinates that fall inside the strip, 8 right and 5 down from its corner, so copying the
// strip again wipes the old status text.
constexpr int32_t status_x = 40, status_y = 115;
constexpr int32_t sponsor_x = 25, sponsor_y = 264, sponsor_width = 128, sponsor_height = 192;
constexpr int32_t location_x = 448, location_y = 11, location_width = 180, location_height = 135;
constexpr int32_t title_x = 300, title_y = 196;
constexpr int32_t body_left = 175, body_top = 223, body_right = 630;
constexpr int body_piece_limit = 18;
constexpr int32_t state_x = 40, state_y = 80, objective_y = 110, progress_y = 130, score_y = 150;

// Mission controller status values and lines of sim_text.
constexpr int32_t status_failed = 0, status_succeeded = 3;
constexpr int32_t line_success = 10, line_failure = 11, line_in_progress = 59, line_score = 71;
constexpr int16_t type_recon = 10, type_research_recon = 11;
constexpr int32_t line_recon = 66, line_research_recon = 67;
struct ObjectiveLine {
    int16_t type;
    int32_t line;
};
// Types 10 and 11 are absent because objective_text handles them before it searches here. A type
// found in neither place gives an empty text.
constexpr ObjectiveLine objective_lines[] = {{1, 63}, {2, 62}, {3, 60}, {4, 61}, {5, 64},
                                             {6, 65}, {7, 70}, {8, 69}, {9, 64}, {12, 68}};
constexpr size_t text_size = 150;

// Pictures.
constexpr const char* flight_background = "briefing.sur";
constexpr const char* campaign_background = "loading.sur";
constexpr const char* arcade_background = "arc_load.sur";
constexpr int16_t option_set_campaign = 1;
struct SponsorPicture {
    int16_t team;
    const char* name;
};
constexpr SponsorPicture sponsor_pictures[] = {{TEAM_UPN, "soe.sur"},
                                               {TEAM_MERCURY, "mercury.sur"},
                                               {TEAM_VENUS, "venus.sur"},
                                               {TEAM_EARTH, "earth.sur"},
                                               {TEAM_MARS, "mars.sur"}};
constexpr const char* informat_folder = "graphics\\informat";
// With the leading m this makes a base name of at most eight characters, the 8.3 file name form.
constexpr int moon_name_letters = 7;
// Locations 0 to 57 inclusive index the mines; anything outside that range takes its picture from
// the mission type.
constexpr int16_t last_mine_location = 57;
// Alien ages that change the recon pictures.
constexpr int32_t humper_age_limit = 2, glowball_age_limit = 10;
constexpr int32_t slugger_age_limit = 6, thunderer_age_limit = 16;

// Puts a signed 16-bit value together from two bytes, low byte first, so the record needs no
// alignment. Bytes 0x39 and 0x00 give 57; 0xFF twice gives -1.
int16_t record_field(const uint8_t* record, size_t offset)
{
    return static_cast<int16_t>(record[offset] | (record[offset + 1] << 8));
}

// The briefing strings come back to the text generator.
void free_string(char*& text)
{
    if (text)
        genstr_text_free(text);
    // The parameter is a reference, so the owner's pointer is cleared too and a second call does
    // nothing.
    text = nullptr;
}

void free_picture(sSurface*& picture)
{
    if (picture)
        free_surface(picture);
    picture = nullptr;
}

void set_status(const char* text)
{
    // The text goes through a %s format, so percent signs in it are printed as they are; text
    // longer than the buffer is cut, and null becomes an empty status.
    std::snprintf(loading_state.status, sizeof loading_state.status, "%s", text ? text : "");
}

// Draws into a surface (none: nothing), with the windows over it, then puts the target and windows back.
template <typename Draw>
void draw_into(sSurface* surface, int32_t width, int32_t height, Draw draw)
{
    if (!surface)
        return;
    // Both windows are saved before the target changes, because overlay_windows_over replaces them
    // for the surface.
    const ClipWindow clip = clip_window;
    const ViewWindow view = view_window;
    sSurface* const previous = driver_slots.drv_set_render_target(surface);
    overlay_windows_over(width, height);
    // A return inside the callback leaves only the callback, so the target and windows below are
    // still put back.
    draw();
    driver_slots.drv_set_render_target(previous);
    clip_window = clip;
    // The driver is given the clip as well as the global, so that the two agree again.
    driver_slots.drv_set_clip(clip.x0, clip.x1, clip.y0, clip.y1);
    view_window = view;
}

// The screen's render target while the overlay draws into its work surface.
struct BriefingState {
    // Set by briefing_screen_enter before it builds the page; clear_and_present needs it to reach
    // the screen while drawing is redirected.
    sSurface* screen_target = nullptr;
    // The vector font's cell the page's screen texts were measured in (the mission start sets the
    // screen's own after the loading page is built).
    int32_t queued_width = 0, queued_height = 0;
};
BriefingState state;

// Clears the screen (not the work surface) to black and presents it.
void clear_and_present()
{
    // Switches to the screen's target for the clear and remembers the work surface, which is put
    // back after the flip. With no screen target stored, the current target is cleared.
    sSurface* const work = state.screen_target ? driver_slots.drv_set_render_target(state.screen_target) : nullptr;
    driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, opaque_black);
    gfx_flip();
    if (work)
        driver_slots.drv_set_render_target(work);
}

// Counts the arrival turn as age 1: arrival on turn 5 gives age 3 on turn 7. Before the arrival
// the result is 0 or less, which falls into the first picture of each recon series.
int32_t age_of_aliens() { return campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN) + 1; }

const char* picture_by_type(int16_t type)
{
    switch (type) {
    case 3:
    case 4: return "convoy.sur";
    case 6: return "prt_base.sur";
    case type_recon: {
        const int32_t age = age_of_aliens();
        // The limits are inclusive: ages up to 2 give the first picture, 3 to 10 the second, and
        // 11 onwards the third.
        return age <= humper_age_limit ? "Humper.sur" : age <= glowball_age_limit ? "Glowball.sur" : "Thundere.sur";
    }
    case type_research_recon: {
        const int32_t age = age_of_aliens();
        // Here ages up to 6 give the first picture, 7 to 16 the second, and 17 onwards the third.
        return age <= slugger_age_limit ? "Slugger.sur" : age <= thunderer_age_limit ? "Thundere.sur" : "Crystal.sur";
    }
    case 12: return "mother.sur";
    default: return "space.sur";
    }
}

// A picture at a size from a folder (none: the graphics folder); none when the folder does not hold it.
sSurface* load_picture(fileio_path* folder, const char* name, int32_t width, int32_t height)
{
    if (!folder) {
        graphics_folder_open();
        // Read only after graphics_folder_open, which has to come first.
        folder = graphics_path;
    }
    // The file is looked for before loading so that a missing one comes back as null and each
    // caller decides: the background falls back to black, the sponsor is left out, and a location
    // picture from the graphics folder stops the program.
    if (!folder || !file_exists_in(folder, name))
        return nullptr;
    return load_image_sized_from(folder, name, width, height);
}

void copy_picture(sSurface* picture, int32_t x, int32_t y)
{
    if (picture)
        copy_surface(picture, nullptr, x, y, 0);
}

sSurface* load_location_picture(const uint8_t* record)
{
    bool informat = false;
    const std::string name = briefing_location_picture(record, &informat);
    // An empty name means the mine's moon index was out of range; the page then has no location
    // picture.
    if (name.empty())
        return nullptr;
    if (!informat) {
        sSurface* const picture = load_picture(nullptr, name.c_str(), location_width, location_height);
        if (!picture)
            stop("%s %d", source_name, picture_missing_line);
        return picture;
    }
    // A moon picture may be missing: null is returned and the page goes without it, unlike the
    // pictures by mission type above.
    fileio_path* const folder = gui_root ? fileio_define_path(informat_folder, gui_root) : nullptr;
    sSurface* const picture = folder ? load_picture(folder, name.c_str(), location_width, location_height) : nullptr;
    fileio_free_path(folder);
    return picture;
}

void draw_body(const char* body)
{
    for (const BriefingPiece& piece : briefing_body_pieces(body, briefing_font_kind))
        overlay_draw_text({piece.text, piece.x, piece.y, briefing_font_kind, white}, true);
}

// The result points either into the caller's buffer or at a text line, so the buffer must live as
// long as the result is used.
const char* objective_text(int16_t type, char* buffer, size_t size)
{
    if (type == type_recon || type == type_research_recon) {
        const int32_t line = type == type_recon ? line_recon : line_research_recon;
        std::snprintf(buffer, size, "%s %s", sim_text_line(line), "");
        return buffer;
    }
    for (const ObjectiveLine& entry : objective_lines)
        if (entry.type == type)
            return sim_text_line(entry.line);
    return "";
}

// The mission's state from the mission controller, in the flight's briefing.
void draw_mission_state(const uint8_t* record)
{
    // Success and failure each show a single line and return. Any other status counts as in
    // progress and adds objective, progress and score.
    const int32_t status = sim_class_link.mission_status(gamecon_id);
    const int32_t kind = briefing_font_kind;
    if (status == status_succeeded) {
        overlay_draw_text({sim_text_line(line_success), state_x, state_y, kind, green}, true);
        return;
    }
    if (status == status_failed) {
        overlay_draw_text({sim_text_line(line_failure), state_x, state_y, kind, red}, true);
        return;
    }
    overlay_draw_text({sim_text_line(line_in_progress), state_x, state_y, kind, cyan}, true);
    char text[text_size] = "";
    // Without a record the type is 0, which has no objective line, so that text stays empty.
    const int16_t type = record ? record_field(record, MR_TYPE) : 0;
    overlay_draw_text({objective_text(type, text, sizeof text), state_x, objective_y, kind, white}, true);
    char progress[text_size] = "";
    // The controller writes its text straight into this buffer, whose address travels as the
    // message's integer argument.
    send_message1(gamecon_id, getsym("get_progress"), reinterpret_cast<intptr_t>(progress));
    // The last byte is forced to zero so that a text filling the whole buffer still ends.
    progress[text_size - 1] = '\0';
    overlay_draw_text({progress, state_x, progress_y, kind, white}, true);
    const int32_t score = send_message0(gamecon_id, getsym("get_score"));
    std::snprintf(text, sizeof text, "%s %d", sim_text_line(line_score), score);
    overlay_draw_text({text, state_x, score_y, kind, white}, true);
}

// The record's pictures and texts onto the page.
void draw_record(const uint8_t* record)
{
    sSurface* sponsor = nullptr;
    const std::string sponsor_name = briefing_sponsor_picture(record);
    if (!sponsor_name.empty())
        sponsor = load_picture(nullptr, sponsor_name.c_str(), sponsor_width, sponsor_height);
    copy_picture(sponsor, sponsor_x, sponsor_y);
    sSurface* location = load_location_picture(record);
    copy_picture(location, location_x, location_y);
    free_picture(sponsor);
    free_picture(location);
}

// The status strip's two lines once loading has finished, placed on the page.
void queue_finished_lines()
{
    overlay_draw_text({sim_text_line(finished_first_line), strip_x + finished_x, strip_y + finished_first_y,
                       briefing_font_kind, cyan},
                      true);
    overlay_draw_text({sim_text_line(finished_second_line), strip_x + finished_x, strip_y + finished_second_y,
                       briefing_font_kind, cyan},
                      true);
}

// The page's texts: drawn into the render target in a bitmap font, held for the screen in the vector font.
void page_texts(const uint8_t* record, bool loading)
{
    // The title and body need a record as well as their strings. The mission state below does not:
    // it is drawn on the flight page even without a record.
    if (record && loading_state.title)
        overlay_draw_text({loading_state.title, title_x, title_y, briefing_font_kind, white}, true);
    if (record && loading_state.body)
        draw_body(loading_state.body);
    if (!loading)
        draw_mission_state(record);
    // Remembers the cell these texts were placed with; briefing_screen_frame compares it with the
    // current one to know when to lay them out again.
    state.queued_width = vfont3d.width;
    state.queued_height = vfont3d.height;
}

void briefing_screen_action(intptr_t, int) { sim_toggle_briefing_screen(); }

void free_loading_sounds()
{
    for (int32_t& sound : loading_state.sounds) {
        if (sound)
            sstage_free_handle(sound);
        // A zero handle makes the next loading_sounds_open load this sound again.
        sound = 0;
    }
}

// Returns the new instance, or 0 when the sample is missing or no instance could be made. Only the
// hum's caller keeps the result, since a looping sound has to be stopped later.
int32_t play(int32_t sample, int32_t loops)
{
    if (!sample)
        return 0;
    const int32_t instance =
        sstage_make_inst(sample, SOUND_NON_POSITIONAL, player_ship_id, effects_volume, nullptr, sound_priority, loops);
    if (instance)
        sstage_play_inst(instance);
    return instance;
}
}  // namespace

std::string briefing_sponsor_picture(const uint8_t* record)
{
    // The record holds a side, while the table is keyed by team, so the side is converted first. A
    // team without an entry gives an empty name and no picture.
    const int16_t team = side_to_team(record_field(record, MR_SPONSOR));
    for (const SponsorPicture& entry : sponsor_pictures)
        if (entry.team == team)
            return entry.name;
    return "";
}

// Follows location to mine, mine to moon and moon to name, then keeps seven letters: a moon named
// Callisto gives mCallist.sur. The flag tells the caller which folder to search and is set on
// every path.
std::string briefing_location_picture(const uint8_t* record, bool* from_informat)
{
    const int16_t location = record_field(record, MR_LOCATION);
    *from_informat = false;
    if (location >= 0 && location <= last_mine_location) {
        *from_informat = true;
        const int16_t moon = campaign_read_i16(mine_offset(location) + MI_MOON);
        if (moon < 0 || moon >= MOON_COUNT)
            return "";
        // One byte longer than the stored field and zeroed, so a name that fills the field is
        // still terminated.
        char name[MN_NAME_SIZE + 1] = {};
        std::memcpy(name, campaign_state + moon_offset(moon) + MN_NAME, MN_NAME_SIZE);
        char file[MN_NAME_SIZE + 8];
        std::snprintf(file, sizeof file, "m%.*s.sur", moon_name_letters, name);
        return file;
    }
    return picture_by_type(record_field(record, MR_TYPE));
}

// Lays the body out word by word from the top left of the text column, measuring each piece in the
// given font. It draws nothing, so the same text can be placed again when the font's cell changes.
std::vector<BriefingPiece> briefing_body_pieces(const char* body, int32_t kind)
{
    std::vector<BriefingPiece> pieces;
    if (!body)
        return pieces;
    const size_t length = std::strlen(body);
    int32_t x = body_left, y = body_top;
    int32_t height = 0;
    int32_t width = 0;
    // Measuring a space gives the line height before any word is seen, so newlines at the start of
    // the body also move down.
    overlay_text_size(kind, " ", &width, &height);
    size_t at = 0;
    while (at < length) {
        // The spaces between words are not drawn: each piece carries one after its word, so words
        // stand one space apart and a wrapped line starts at the margin.
        if (body[at] == ' ') {
            ++at;
            continue;
        }
        if (body[at] != '\n') {
            // The piece runs to the next space or newline after its first character, at most 18 long.
            size_t end = at + 1;
            // A longer word is cut: 40 letters become pieces of 18, 18 and 4, each followed by a
            // space.
            while (end < length && end - at < body_piece_limit && body[end] != ' ' && body[end] != '\n')
                ++end;
            std::string piece(body + at, end - at);
            piece += ' ';
            overlay_text_size(kind, piece, &width, &height);
            // The width includes the trailing space. At x 600 a piece 30 wide ends at 630 and
            // stays; one 31 wide moves to x 175 on the next line. The test runs once per piece, so
            // a piece wider than the column is still placed.
            if (x + width > body_right) {
                x = body_left;
                y += height;
            }
            pieces.push_back({piece, x, y});
            x += width;
            at = end;
        }
        // Also reached straight after a word, so the newline that ended it is used up in the same
        // pass.
        if (at < length && body[at] == '\n') {
            ++at;
            x = body_left;
            // A newline moves down one and a half lines where a wrap moves one, in whole numbers:
            // height 10 gives 15, height 15 gives 22.
            y += height * 3 / 2;
        }
    }
    return pieces;
}

// Must run before briefing_screen_enter, which reads loading_mode to choose the page and the key
// map. The title and body are left alone; loading_brief_strings fetches them.
void loading_begin(const uint8_t* record)
{
    loading_state.record = record;
    loading_state.progress = 0;
    loading_state.finished = 0;
    loading_state.loading_mode = 1;
    set_status("");
}

void loading_brief_strings(const uint8_t* record)
{
    loading_state.progress = 0;
    set_status("");
    loading_free_strings();
    // The strings are found by the record's offset in the campaign state, so a record outside that
    // block gets none. The old strings are already freed by then, and the page shows neither title
    // nor body.
    if (!record || record < campaign_state || record >= campaign_state + CAMPAIGN_STATE_SIZE)
        return;
    char* title = nullptr;
    char* body = nullptr;
    if (mission_brief_strings(static_cast<size_t>(record - campaign_state), &title, &body)) {
        // Ownership passes to the loading state, which gives both strings back in
        // loading_free_strings.
        loading_state.title = title;
        loading_state.body = body;
    }
}

void loading_free_strings()
{
    free_string(loading_state.title);
    free_string(loading_state.body);
}

void loading_status(int32_t text)
{
    set_status(sim_text_line(text));
    // Draws at once, so the new status is visible before the caller goes on with its loading work.
    briefing_screen_frame(loading_state.record);
}

void loading_progress(int32_t percent)
{
    loading_state.progress = static_cast<int16_t>(percent);
    play(loading_state.sounds[0], play_once);
    // Starts at index 1, so the sound just played from index 0 is not picked a second time.
    play(loading_state.sounds[random_in_range(first_loading_sound, last_loading_sound)], play_once);
    sstage_update_replay();
    briefing_screen_frame(loading_state.record);
}

void loading_finished()
{
    // From here on briefing_screen_frame no longer draws the status text or flips for it.
    loading_state.finished = 1;
    // The lines are drawn once into the strip, and each later frame copies the strip to the page.
    // Without a strip nothing is drawn.
    draw_into(loading_state.status_strip, strip_width, strip_height, [] {
        if (overlay_text_on_screen(briefing_font_kind)) {
            // Texts drawn onto the screen are placed on the page: the strip's place added.
            queue_finished_lines();
            return;
        }
        simfont_draw_text(sim_text_line(finished_first_line), finished_x, finished_first_y, briefing_font_kind, cyan);
        simfont_draw_text(sim_text_line(finished_second_line), finished_x, finished_second_y, briefing_font_kind, cyan);
    });
}

void loading_sounds_open()
{
    fileio_path* const folder = data_root ? fileio_define_path(sound_folder, data_root) : nullptr;
    sstage_set_sample_dir(folder);
    fileio_free_path(folder);
    char name[32];
    for (int i = 0; i < LOADING_SOUND_COUNT; ++i) {
        // Handles still open from an earlier call are kept, so calling this again loads nothing
        // twice.
        if (loading_state.sounds[i])
            continue;
        std::snprintf(name, sizeof name, "%s.wav", loading_sound_names[i]);
        loading_state.sounds[i] = sstage_open_adpcm_file(name, sample_bits);
    }
    if (!overlay_hum_sample)
        overlay_hum_sample = sstage_open_adpcm_file(hum_sound, sample_bits);
    // Loops until loading_sounds_close ends it, so the instance has to be remembered.
    loading_state.hum_instance = play(overlay_hum_sample, loop_forever);
    sstage_update_replay();
}

void loading_sounds_close()
{
    if (loading_state.hum_instance)
        sstage_kill_inst(loading_state.hum_instance);
    loading_state.hum_instance = 0;
    free_loading_sounds();
}

void briefing_build_page(int32_t mode)
{
    clear_and_present();
    clear_and_present();
    // Texts held for the previous page would otherwise stay on the screen over the new one.
    overlay_clear_held_texts();
    const bool loading = mode == BRIEFING_PAGE_LOADING;
    const char* const background_name = !loading                            ? flight_background
                                        : option_set == option_set_campaign ? campaign_background
                                                                            : arcade_background;
    sSurface* background = load_picture(nullptr, background_name, OVERLAY_WIDTH, OVERLAY_HEIGHT);
    // Without its picture the page is composed on black.
    if (!background)
        background = create_surface(0, OVERLAY_WIDTH, OVERLAY_HEIGHT, 0, 0, 0, nullptr, nullptr);
    // The strip is cut from the bare background, before any text is drawn on it, because each
    // frame uses it to erase the last status. The flight page makes no strip.
    if (loading && !loading_state.status_strip && background) {
        loading_state.status_strip = create_surface(0, strip_width, strip_height, 0, 0, 0, nullptr, nullptr);
        if (loading_state.status_strip)
            copy_surface_rect(background, strip_x, strip_y, strip_width, strip_height, loading_state.status_strip, 0, 0,
                              0);
    }
    const uint8_t* const record = loading_state.record;
    draw_into(background, OVERLAY_WIDTH, OVERLAY_HEIGHT, [&] {
        if (record)
            draw_record(record);
        page_texts(record, loading);
    });
    // The finished page goes to the work surface, which lasts while the screen is open; the
    // background is freed at the end of this function.
    if (background && overlay_work_surface)
        copy_surface(background, overlay_work_surface, 0, 0, 0);
    gfx_flip();
    gfx_flip();
    free_picture(background);
}

void briefing_screen_enter()
{
    pause_frame_clock(1);
    // A height of 300 still takes the vector font; 301 takes the small bitmap font. This has to be
    // settled before the page is built.
    briefing_font_kind = gfx_screen.height <= small_screen_height ? SIMFONT_VECTOR_B : SIMFONT_SMALL;
    overlay_create_work_surface();
    sSurface* const previous = overlay_draw_begin();
    // Stored before briefing_build_page runs, since its first step clears the screen through this
    // target.
    state.screen_target = previous;
    sim_class_link.stop_engine_sound();
    sim_class_link.silence_attached_sounds();
    loading_state.progress = 0;
    set_status("");
    loading_sounds_open();
    // During a mission start there is no flight key map to replace, so the swap names none; in
    // flight the sim map is swapped out.
    if (loading_state.loading_mode) {
        briefing_build_page(BRIEFING_PAGE_LOADING);
        iomap_swap(nullptr, briefing_map);
    } else {
        briefing_build_page(BRIEFING_PAGE_FLIGHT);
        iomap_swap(sim_map, briefing_map);
    }
    map_button(bind_on_press, "sim_screen", briefing_screen_action, 0);
    simacts_bind_grab();
    overlay_draw_end(previous);
}

void briefing_screen_frame(const uint8_t*)
{
    // No work surface means the screen is not open, so status and progress calls made then draw
    // nothing.
    if (!overlay_work_surface)
        return;
    // The page's screen texts measured in another cell are measured and placed again.
    if (overlay_text_on_screen(briefing_font_kind) &&
        (vfont3d.width != state.queued_width || vfont3d.height != state.queued_height)) {
        overlay_clear_held_texts();
        // Places the page's texts again and stores the new cell size, so this branch does not run
        // again until the cell changes.
        page_texts(loading_state.record, loading_state.loading_mode != 0);
        // The finished lines were cleared with the other held texts and are not part of
        // page_texts, so they are added back here.
        if (loading_state.loading_mode && loading_state.finished)
            queue_finished_lines();
    }
    sSurface* const previous = overlay_draw_begin();
    if (loading_state.status_strip)
        copy_surface(loading_state.status_strip, nullptr, strip_x, strip_y, 0);
    if (loading_state.loading_mode && !loading_state.finished) {
        // Drawn without the last argument that the page's texts pass, because this line is drawn
        // afresh on every frame.
        overlay_draw_text({loading_state.status, status_x, status_y, briefing_font_kind, white});
        gfx_flip();
    }
    overlay_draw_end(previous);
}

void briefing_screen_leave()
{
    // The next enter then builds the flight page, unless loading_begin runs first. The title and
    // body are not freed here, so that page can still show them.
    loading_state.loading_mode = 0;
    free_picture(loading_state.status_strip);
    overlay_free_work_surface();
    loading_sounds_close();
    iomap_swap(briefing_map, sim_map);
    simacts_register();
    for (int i = 0; i < resume_count; ++i)
        pause_frame_clock(0);
}

// The sound stage is reset apart: its handles are only forgotten here.
void briefing_reset()
{
    overlay_hum_sample = 0;
    // The strings, the strip and the work surface are released before the state is overwritten,
    // since that would lose the only pointers to the strings and the strip.
    loading_free_strings();
    free_picture(loading_state.status_strip);
    overlay_free_work_surface();
    loading_state = LoadingState{};
    state = BriefingState{};
    briefing_font_kind = SIMFONT_SMALL;
}
