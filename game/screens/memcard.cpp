// PSXMemCard: a region that imitates a console memory card's save screen: 15 blocks, a fixed set of
// files on the card, a picture per file, a selection that lights one file's blocks, and load, delete
// and save commands that go through the game's numbered save slots.
#include "game/screens/memcard.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/shell/guiport.h"
#include "game/shell/saveslots.h"
#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/widgets/bitmap.h"
#include "platform/core/clock.h"

class_record* psxmemcard_class = nullptr;

struct MemcardFiles {
    std::vector<memcard_file> files;
};

namespace {
// The fixed contents of the two cards.
struct CardFile {
    const char* name;
    int32_t block_count;
    int32_t first_block;
    const char* picture;
};
constexpr CardFile first_card[] = {
    {"File 1", 1, 0, "tempx.sur"}, {"File 2", 2, 1, "tempy.sur"}, {"File 3", 3, 3, "tempz.sur"}};
constexpr CardFile second_card[] = {{"File 1a", 4, 0, "tempa.sur"}, {"File 2a", 3, 4, "tempb.sur"}};
constexpr int first_card_files = 3;
constexpr int second_card_files = 2;

// A selected file whose name holds the product code from its sixth character may be loaded.
constexpr const char* product_code = "BESLES-04726";
constexpr size_t product_code_at = 5;
constexpr size_t product_code_length = 12;

constexpr const char* campaign_screen = "in_game_start";
constexpr const char* arcade_screen = "arcade_game_options";
constexpr const char* controller = "Quelm_wars_controller";
constexpr int32_t load_slot = 0;
// The screen's question before a save replaces a saved game: the pop-up, the slot's name and what it holds.
constexpr const char* replace_popup = "memcard_replace";
constexpr const char* replace_slot_text = "memcard_replace_slot";
constexpr const char* replace_title_text = "memcard_replace_title";
// The screen's notice that a card's files cannot be deleted (they are the card's fixed contents).
constexpr const char* no_delete_popup = "memcard_no_delete";

struct Symbols {
    Symbol* clear_selection = nullptr;
    Symbol* load_card = nullptr;
    Symbol* unload_card = nullptr;
    Symbol* reload_file = nullptr;
};
Symbols symbols;

// A card's save the player is asked about: the card that asked and the title the save was given then.
struct PendingSave {
    int32_t card = 0;
    char title[CS_TITLE_SIZE] = {};
};
PendingSave pending_save;

int32_t card_size(const memcard_instance* m) { return m->card_number == 1 ? first_card_files : second_card_files; }

const CardFile& card_file(const memcard_instance* m, int index)
{
    return m->card_number == 1 ? first_card[index] : second_card[index];
}

void free_files(memcard_instance* m)
{
    delete m->files;
    m->files = nullptr;
}

// The object named by the base and the number k ("%s%02d"), or 0.
int32_t numbered_object(const char* base, int k)
{
    char name[GUI_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s%02d", base, k);
    return gui_named_object(name);
}

void read_numbered(param_block* block, const char* key, int32_t (memcard_instance::*ids)[MEMCARD_BLOCKS], int32_t id)
{
    if (!param_find_keyword(block, key))
        return;
    char base[GUI_NAME_SIZE] = "";
    gui_read_name(block, base);
    for (int k = 1; k <= MEMCARD_BLOCKS; ++k) {
        const int32_t object = numbered_object(base, k);
        memcard_instance* const m = psxmemcard_of(id);
        if (m && object)
            (m->*ids)[k - 1] = object;
    }
}

void read_named(param_block* block, const char* key, int32_t memcard_instance::*field, int32_t id)
{
    if (!param_find_keyword(block, key))
        return;
    char name[GUI_NAME_SIZE] = "";
    gui_read_name(block, name);
    const int32_t object = gui_named_object(name);
    memcard_instance* const m = psxmemcard_of(id);
    if (m && object)
        m->*field = object;
}

// Sets a block region's graphic; a block that no object bears is passed over.
void set_block_graphic(int32_t block, int32_t graphic)
{
    if (region_instance* const r = region_of(block))
        r->graphic = graphic ? gui_ref_of(graphic) : gui_ref{0, 0};
}

void free_picture_surface(int32_t picture)
{
    bitmap_instance* const b = bitmap_of(picture);
    if (b && b->image) {
        free_surface(b->image);
        b->image = nullptr;
    }
}

// The screen shows the card being read: a busy wait on the performance counter, no frames meanwhile.
void wait_for_card()
{
    const int64_t start = QueryPerformanceCounter();
    while (QueryPerformanceCounter() - start < MEMCARD_READ_WAIT) {
    }
}

// Shows a text in the card's selection line: why a load failed, or how a save went.
void show_card_text(const memcard_instance* m, const char* text)
{
    if (!m->selected_text)
        return;
    send_message1(m->selected_text, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(text));
    send_message0(m->selected_text, gui_sel.GUI_enable);
}

// The text a failed load shows: the slot's description when it has one, else GUI text 8.
void failure_text(char* text, size_t size)
{
    const char* const cannot_load = gui_texts.loaded ? gui_texts.text[GUI_TEXT_CANNOT_LOAD] : nullptr;
    std::snprintf(text, size, "%s", cannot_load ? cannot_load : "");
}

// Tells the player whether the save was made and in which slot, where the load screen finds it: a failed
// one is also named on the error output by the file layer, and the earlier save stays.
void show_save_result(const memcard_instance* m, int32_t slot, bool saved)
{
    const char* const said =
        gui_texts.loaded ? gui_texts.text[saved ? GUI_TEXT_SAVE_MADE : GUI_TEXT_SAVE_FAILED] : nullptr;
    char name[SAVE_SLOT_TEXT_SIZE];
    save_slot_name(slot, name, sizeof name);
    char text[MEMCARD_NAME_SIZE];
    std::snprintf(text, sizeof text, "%s%s%s", name, name[0] ? ": " : "", said ? said : "");
    show_card_text(m, text);
}

void enter_next_screen()
{
    if (option_set == OPTION_SET_CAMPAIGN) {
        gui_send(campaign_screen, "GUI_enter");
        return;
    }
    arcade_mission_select(campaign_read_i16(CS_CAMPAIGN_TURN));
    gui_send2(controller, "pick_mission", SLOT_SINGLE);
    hud_read_layouts();
    gui_send(arcade_screen, "GUI_enter");
}

int32_t memcard_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    m->file_count = 0;
    free_files(m);
    for (int k = 0; k < MEMCARD_BLOCKS; ++k) {
        m->slot_ids[k] = 0;
        m->selection_ids[k] = 0;
        free_picture_surface(m->picture_ids[k]);
        m->picture_ids[k] = 0;
    }
    m->card_number = 0;
    m->selected_file = -1;
    m->load_button = 0;
    m->delete_button = 0;
    m->selected_text = 0;
    m->card_present = 0;
    m->card_formatted = 0;
    return id;
}

int32_t memcard_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(region_class, id, block_word);
    if (!psxmemcard_of(id) || !block)
        return 0;
    read_numbered(block, ":slotIDbase", &memcard_instance::slot_ids, id);
    read_numbered(block, ":selectedIDbase", &memcard_instance::selection_ids, id);
    read_numbered(block, ":psxgraphicIDbase", &memcard_instance::picture_ids, id);
    if (param_find_keyword(block, ":cardnumber")) {
        int32_t number = 0;
        param_read_int(block, &number);
        if (memcard_instance* const m = psxmemcard_of(id))
            m->card_number = number;
    }
    read_named(block, ":loadbutton", &memcard_instance::load_button, id);
    read_named(block, ":delbutton", &memcard_instance::delete_button, id);
    read_named(block, ":selectedtext", &memcard_instance::selected_text, id);
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    m->card_present = 0;
    m->card_formatted = 0;
    return id;
}

int32_t memcard_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (pending_save.card == id)
        pending_save = PendingSave{};
    if (memcard_instance* const m = psxmemcard_of(id))
        free_files(m);
    return call_inherited0(region_class, id);
}

int32_t memcard_update(int32_t id, intptr_t, intptr_t, intptr_t) { return psxmemcard_of(id) ? id : 0; }

int32_t memcard_load_card(int32_t id, intptr_t, intptr_t, intptr_t)
{
    memcard_instance* m = psxmemcard_of(id);
    if (!m)
        return 0;
    for (const int32_t block : m->slot_ids)
        set_block_graphic(block, 0);
    m->file_count = card_size(m);
    if (!m->files) {
        m->files = new MemcardFiles;
        for (int i = 0; i < m->file_count; ++i) {
            const CardFile& entry = card_file(m, i);
            memcard_file file{};
            std::snprintf(file.name, sizeof file.name, "%s", entry.name);
            file.block_count = entry.block_count;
            file.first_block = entry.first_block;
            m->files->files.push_back(file);
            const int32_t picture = m->picture_ids[i];
            send_message2(picture, symbols.reload_file, 0, reinterpret_cast<intptr_t>(entry.picture));
            send_message1(picture, gui_sel.GUI_graphic_load, 0);
            if (!(m = psxmemcard_of(id)))
                return 0;
            for (int b = entry.first_block; b < entry.first_block + entry.block_count; ++b)
                set_block_graphic(m->slot_ids[b], picture);
        }
    }
    wait_for_card();
    return id;
}

int32_t memcard_clear_selection(int32_t id, intptr_t, intptr_t, intptr_t)
{
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    int32_t selections[MEMCARD_BLOCKS];
    std::memcpy(selections, m->selection_ids, sizeof selections);
    const int32_t text = m->selected_text;
    m->selected_file = -1;
    for (const int32_t selection : selections)
        send_message0(selection, gui_sel.GUI_disable);
    send_message0(text, gui_sel.GUI_disable);
    return id;
}

int32_t memcard_unload_card(int32_t id, intptr_t, intptr_t, intptr_t)
{
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    if (m->selected_file >= 0) {
        send_message1(m->load_button, gui_sel.GUI_grayed, 1);
        send_message1(m->delete_button, gui_sel.GUI_grayed, 1);
    }
    memcard_instance* const still = psxmemcard_of(id);
    if (!still)
        return 0;
    free_files(still);
    still->file_count = 0;
    still->selected_file = -1;
    int32_t blocks[MEMCARD_BLOCKS];
    std::memcpy(blocks, still->slot_ids, sizeof blocks);
    for (const int32_t block : blocks) {
        region_instance* const r = region_of(block);
        if (!r)
            continue;
        send_message1(gui_ref_id(r->graphic), gui_sel.GUI_graphic_free, id);
        if (region_instance* const after = region_of(block)) {
            after->graphic = {0, 0};
            after->gui_flags |= GF_REDRAW;
        }
    }
    send_message0(id, symbols.clear_selection);
    return id;
}

int32_t memcard_select(int32_t id, intptr_t block_region, intptr_t, intptr_t)
{
    const int32_t n = send_message0(static_cast<int32_t>(block_region), gui_sel.GUI_get_dummy);
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    if (!m->files)
        return id;
    for (size_t i = 0; i < m->files->files.size(); ++i) {
        const memcard_file& file = m->files->files[i];
        if (!(file.first_block < n && n <= file.first_block + file.block_count))
            continue;
        m->selected_file = static_cast<int32_t>(i);
        for (int b = file.first_block; b < file.first_block + file.block_count && b < MEMCARD_BLOCKS; ++b)
            send_message0(m->selection_ids[b], gui_sel.GUI_enable);
    }
    if (m->selected_file < 0)
        return id;
    const memcard_file& selected = m->files->files[static_cast<size_t>(m->selected_file)];
    const bool loadable = std::strlen(selected.name) >= product_code_at + product_code_length &&
                          std::strncmp(selected.name + product_code_at, product_code, product_code_length) == 0;
    char name[MEMCARD_NAME_SIZE];
    std::memcpy(name, selected.name, sizeof name);
    const int32_t load_button = m->load_button;
    const int32_t delete_button = m->delete_button;
    const int32_t text = m->selected_text;
    send_message1(load_button, gui_sel.GUI_grayed, loadable ? 0 : 1);
    send_message1(delete_button, gui_sel.GUI_grayed, 0);
    send_message1(text, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(name));
    send_message0(text, gui_sel.GUI_enable);
    return id;
}

int32_t memcard_set_present(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    m->card_present = static_cast<int32_t>(value);
    return id;
}

int32_t memcard_set_formatted(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    m->card_formatted = static_cast<int32_t>(value);
    return id;
}

int32_t memcard_get_present(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const memcard_instance* const m = psxmemcard_of(id);
    return m ? m->card_present : 0;
}

int32_t memcard_format(int32_t id, intptr_t, intptr_t, intptr_t) { return psxmemcard_of(id) ? id : 0; }

// Saves the game in the card's slot with the title, then reads the card again and tells how it went.
int32_t save_on_card(int32_t id, int32_t slot, const char* title)
{
    const bool saved = save_slot_save(slot, title) != 0;
    send_message0(id, symbols.unload_card);
    send_message0(id, symbols.load_card);
    if (const memcard_instance* const m = psxmemcard_of(id))
        show_save_result(m, slot, saved);
    return saved ? id : 0;
}

// Asks whether the game kept in the slot is to be replaced, naming the slot and what it holds; the save
// waits for the answer (mem_card_confirm_save). False when the screen has no question to ask with.
bool ask_before_replacing(int32_t id, int32_t slot, const char* title, const char* held)
{
    if (!gui_find(replace_popup) || !gui_find(replace_slot_text) || !gui_find(replace_title_text))
        return false;
    pending_save.card = id;
    std::snprintf(pending_save.title, sizeof pending_save.title, "%s", title);
    char name[SAVE_SLOT_TEXT_SIZE];
    save_slot_name(slot, name, sizeof name);
    gui_set_text(replace_slot_text, name);
    gui_set_text(replace_title_text, held);
    gui_send(replace_popup, "GUI_enter");
    return true;
}

int32_t memcard_save(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    if (!m->card_present)
        return id;
    // A card number that names no save slot saves nothing.
    const int32_t slot = m->card_number - 1;
    if (slot < 0 || slot >= SAVE_SLOT_COUNT) {
        send_message0(id, symbols.unload_card);
        send_message0(id, symbols.load_card);
        return 0;
    }
    // The save is titled with what it holds, as the save screen's are.
    char title[SAVE_SLOT_TEXT_SIZE];
    save_slot_title(platform_time_seconds(), title, sizeof title);
    // A game kept in the slot is replaced only once the player says so; without the question nothing
    // is saved.
    char held[SAVE_SLOT_TEXT_SIZE] = {};
    if (save_slot_holds_game(slot, held, sizeof held)) {
        if (!ask_before_replacing(id, slot, title, held))
            show_save_result(m, slot, false);
        return id;
    }
    return save_on_card(id, slot, title);
}

int32_t memcard_confirm_save(int32_t id, intptr_t answer, intptr_t, intptr_t)
{
    const memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    if (pending_save.card != id)
        return id;
    const PendingSave asked = pending_save;
    pending_save = PendingSave{};
    const int32_t slot = m->card_number - 1;
    if (!m->card_present || slot < 0 || slot >= SAVE_SLOT_COUNT)
        return id;
    if (!answer) {
        // KEEP IT: the card's line tells that nothing was saved, in place of what an earlier save said.
        show_save_result(m, slot, false);
        return id;
    }
    return save_on_card(id, slot, asked.title);
}

int32_t memcard_load(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    // The slot is checked whole before the running campaign is replaced.
    char text[GUI_TEXT_LIMIT + 1];
    failure_text(text, sizeof text);
    if (!save_slot_describe(load_slot, text, sizeof text) || !save_slot_load(load_slot)) {
        show_card_text(m, text);
        return 0;
    }
    enter_next_screen();
    return id;
}

// The card is read again with no selection; its files are the card's fixed contents and stay, which the
// screen's notice tells, so that the click is not taken for a deletion that failed unseen.
int32_t memcard_delete(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!psxmemcard_of(id))
        return 0;
    send_message0(id, symbols.unload_card);
    send_message0(id, symbols.load_card);
    if (gui_find(no_delete_popup))
        gui_send(no_delete_popup, "GUI_enter");
    return id;
}

int32_t memcard_free_slots(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const memcard_instance* const m = psxmemcard_of(id);
    if (!m)
        return 0;
    int32_t free_blocks = MEMCARD_BLOCKS;
    if (m->files)
        for (const memcard_file& file : m->files->files)
            free_blocks -= file.block_count;
    return free_blocks;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding memcard_bindings[] = {
    {"reset", 1, memcard_reset},
    {"fd_read", 2, memcard_fd_read},
    {"destroy", 1, memcard_destroy},
    {"update", 1, memcard_update},
    {"mem_card_load_mem_card", 1, memcard_load_card},
    {"mem_card_unload_mem_card", 1, memcard_unload_card},
    {"select_mem_slot", 2, memcard_select},
    {"mem_card_set_card_present", 2, memcard_set_present},
    {"mem_card_set_card_formatted", 2, memcard_set_formatted},
    {"mem_card_get_card_present", 1, memcard_get_present},
    {"mem_card_format", 1, memcard_format},
    {"mem_card_clear_selection", 1, memcard_clear_selection},
    {"mem_card_save_game", 1, memcard_save},
    {"mem_card_confirm_save", 2, memcard_confirm_save},
    {"mem_card_load_game", 1, memcard_load},
    {"mem_card_delete_game", 1, memcard_delete},
    {"mem_card_get_free_slots", 1, memcard_free_slots},
};
}  // namespace

class_record* psxmemcard_declare_class()
{
    gui_selectors_lookup();
    symbols.clear_selection = getsym("mem_card_clear_selection");
    symbols.load_card = getsym("mem_card_load_mem_card");
    symbols.unload_card = getsym("mem_card_unload_mem_card");
    symbols.reload_file = getsym("GUI_graphic_reload_file");
    pending_save = PendingSave{};
    psxmemcard_class = new_class(sizeof(class_record), "PSXMemCard", sizeof(memcard_instance), region_class);
    if (!psxmemcard_class)
        STOP_HERE();
    for (const Binding& binding : memcard_bindings)
        declare_method(psxmemcard_class, binding.selector, binding.arity, binding.handler);
    return psxmemcard_class;
}

memcard_instance* psxmemcard_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, psxmemcard_class))
        return nullptr;
    return static_cast<memcard_instance*>(handle->instance);
}

const memcard_file* psxmemcard_file(int32_t id, int32_t index)
{
    const memcard_instance* const m = psxmemcard_of(id);
    if (!m || !m->files || index < 0 || static_cast<size_t>(index) >= m->files->files.size())
        return nullptr;
    return &m->files->files[static_cast<size_t>(index)];
}
