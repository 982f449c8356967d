// Generated texts: templates of "genstr.dat" whose fields are filled from the substitution tables of
// "sub_str.dat", chosen by a mission record's sides, place, stability effect and type or at random.
#include "game/texts/genstr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/filenote.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"
#include "platform/core/vfs.h"

// Turns a named template into finished text by replacing each field between percent marks. The
// substitution entries are read once and kept in state until genstr_free, while the template
// itself is looked up in its file again at each expansion. A field leads to an entry, whose one or
// two variables are worked out from the mission record, the campaign state, these force levels or
// a random draw, and give either a position among the entry's texts or words of their own. The two
// levels are read during expansion, so they must be set before genstr_expand is called.
int16_t attacker_force_level = 0;
int16_t defender_force_level = 0;

namespace {
constexpr const char* substitutions_file = "sub_str.dat";
constexpr const char* templates_file = "genstr.dat";
constexpr const char* entry_marker = ":strname";
constexpr size_t marker_word_size = 20;    // words of up to 19 characters
constexpr size_t template_name_size = 32;  // at most 31 characters
constexpr size_t template_text_size = GENSTR_TEXT_LIMIT + 1;
constexpr size_t substitution_text_size = 200;  // at most 199 characters
constexpr size_t block_step = 520;
constexpr char field_mark = '%';
constexpr int two_variables = 2;

// These words go into the generated text in place of the field, so a value without a match shows
// on screen instead of stopping the program.
constexpr const char* recon_not_found = "*Recon : Mission type not found*";
constexpr const char* attacker_force_not_found = "*Attacker.force value %d not found*";
constexpr const char* defender_force_not_found = "*Defender.force value %d not found*";
constexpr const char* match_not_found = "*Match Not Found*";
constexpr const char* invalid_location = "INVALID LOCATION";

// Mission types the variables look at.
constexpr int16_t type_defend_mine = 1;
constexpr int16_t type_capture_mine = 2;
constexpr int16_t type_attack_convoy = 3;
constexpr int16_t type_defend_convoy = 4;
constexpr int16_t type_attack_infestation = 5;
constexpr int16_t type_attack_pirate_base = 6;
constexpr int16_t type_intercept_convoy = 7;
constexpr int16_t type_intercept_mine = 8;
constexpr int16_t type_recon = 10;
constexpr int16_t type_rd_recon = 11;
constexpr int16_t type_final_encounter = 12;

// Locations 100 + a mine slot aim an intercept at that mine.
constexpr int16_t intercept_base = 100;

// The defaults describe an entry with one variable: its second axis has one alternative, so the
// number of texts is count[0] times 1.
struct SubstitutionEntry {
    char name[SUBSTITUTION_NAME_SIZE] = {};
    int32_t variable_count = 1;
    char variable[two_variables][SUBSTITUTION_NAME_SIZE] = {};
    uint32_t count[two_variables] = {1, 1};  // alternatives along each axis
    std::vector<std::string> texts;          // the first axis varies fastest
};

// Filled by genstr_load_substitutions and emptied by genstr_free. Pointers from entry_for_field
// point into entries and do not outlive it.
struct GenstrState {
    bool loaded = false;
    std::vector<SubstitutionEntry> entries;
};
GenstrState state;

// What a variable gives: a value along its axis, a text of its own, or nothing usable (a side or mine
// owner the record does not have).
struct VariableResult {
    enum Kind { value, text, missing } kind;
    int64_t number = 0;
    std::string words;
};

VariableResult axis_value(int64_t number) { return {VariableResult::value, number, {}}; }
VariableResult text_result(std::string words) { return {VariableResult::text, 0, std::move(words)}; }
// A value taken from a side: sides the record does not have give no axis value at all.
VariableResult side_value(int64_t number)
{
    return number >= 1 ? axis_value(number) : VariableResult{VariableResult::missing, 0, {}};
}

std::string formatted(const char* format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// record is a byte offset into the campaign state and field an offset within the record, so their
// sum is the place to read.
int16_t record_i16(size_t record, size_t field) { return campaign_read_i16(record + field); }
int16_t record_team(size_t record, size_t field) { return side_to_team(record_i16(record, field)); }

// The mine slot of a location: a slot 0 to 57, or an intercept aimed at one; -1 otherwise.
int location_mine_slot(int location)
{
    // Location 112 becomes slot 12, as does plain 12. Location 60 is below the base and no slot,
    // so it gives -1.
    if (location >= intercept_base)
        location -= intercept_base;
    return location >= 0 && location < MINE_COUNT ? location : -1;
}

// The moon of the record's location, or -1.
int location_moon(size_t record)
{
    const int slot = location_mine_slot(record_i16(record, MR_LOCATION));
    if (slot < 0)
        return -1;
    const int moon = mine_moon(slot);
    // Checked here because moon_name turns the moon straight into an offset in the campaign state.
    return moon >= 0 && moon < MOON_COUNT ? moon : -1;
}

std::string moon_name(int moon)
{
    char name[MN_NAME_SIZE];
    campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
    return name;
}

std::string parent_planet_name(int moon)
{
    const int planet = moon_outer_planet(moon);
    if (planet < 0 || planet >= OUTER_PLANET_COUNT)
        return invalid_location;
    char name[OP_NAME_SIZE];
    campaign_read_text(outer_planet_offset(planet) + OP_NAME, OP_NAME_SIZE, name);
    return name;
}

// Teams are moved down by one, so team 2 gives the first alternative; a result below 1 is turned
// into a missing side by side_value. For a type not listed, unchanged hands back the value the
// axis already had, which is 1 from fill_field.
int64_t enemy_value(size_t record, int64_t unchanged)
{
    switch (record_i16(record, MR_TYPE)) {
    case type_defend_mine:
    case type_defend_convoy: return record_team(record, MR_ATTACKER) - 1;
    case type_capture_mine:
    case type_attack_convoy:
    case type_intercept_convoy:
    case type_intercept_mine: return record_team(record, MR_DEFENDER) - 1;
    case type_attack_infestation:
    case type_recon:
    case type_rd_recon:
    case type_final_encounter: return 1;
    case type_attack_pirate_base: return 2;
    default: return unchanged;
    }
}

// Three grades: effects up to 1 give 1, 2 and 3 give 2, and 4 or more give 3. stability_loss
// mirrors this for negative effects, so -3 gives 2 and -4 gives 3.
int64_t stability_gain(int effect) { return effect <= 1 ? 1 : effect <= 3 ? 2 : 3; }
int64_t stability_loss(int effect) { return effect >= -1 ? 1 : effect >= -3 ? 2 : 3; }

VariableResult recon_value(size_t record)
{
    // The arrival turn counts as 1: with arrival on turn 10, turn 12 gives 3, so a plain recon
    // picks alternative 3 and an R and D recon 4. The plain recon's limits 2 and 10 are also those
    // of recon_bonus in research.cpp, and text and bonus agree while both stay the same.
    const int since = campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN) + 1;
    switch (record_i16(record, MR_TYPE)) {
    case type_recon: return axis_value(since <= 2 ? 2 : since <= 10 ? 3 : 1);
    case type_rd_recon: return axis_value(since <= 6 ? 4 : since <= 16 ? 1 : 5);
    default: return text_result(recon_not_found);
    }
}

// Levels 1 to 12 fall into five bands. Any other level, including the starting 0, gives the
// not-found words with the level in them.
VariableResult force_value(int level, const char* not_found)
{
    if (level >= 1 && level <= 3)
        return axis_value(1);
    if (level >= 4 && level <= 5)
        return axis_value(2);
    if (level >= 6 && level <= 7)
        return axis_value(3);
    if (level >= 8 && level <= 9)
        return axis_value(4);
    if (level >= 10 && level <= 12)
        return axis_value(5);
    return text_result(formatted(not_found, level));
}

VariableResult location_text(size_t record, bool parent)
{
    const int moon = location_moon(record);
    if (moon < 0)
        return text_result(invalid_location);
    return text_result(parent ? parent_planet_name(moon) : moon_name(moon));
}

// Names are compared without regard to case. axis_count matters to rand alone and current to enemy
// alone. The amounts taken from a team number match the order of the texts in the data file, so
// the two must change together.
VariableResult variable_value(const char* name, uint32_t axis_count, int64_t current, size_t record)
{
    const auto is = [name](const char* variable) { return text_same_blind(name, variable) != 0; };
    if (is("rand"))
        return axis_value(random_in_range(1, static_cast<int>(axis_count)));
    if (is("rand1000_1999"))
        return text_result(std::to_string(random_in_range(1000, 1999)));
    // Team 4 is the first alternative here; team 3 and lower give a missing side.
    if (is("sponsor"))
        return side_value(record_team(record, MR_SPONSOR) - 3);
    if (is("defender"))
        return side_value(record_team(record, MR_DEFENDER) - 3);
    if (is("attacker"))
        return side_value(record_team(record, MR_ATTACKER) - 1);
    // Reads the same field as defender but counts from team 2 instead of team 4, so the two names
    // need differently ordered texts.
    if (is("owner"))
        return side_value(record_team(record, MR_DEFENDER) - 1);
    if (is("sponsor_with_upn")) {
        const int team = record_team(record, MR_SPONSOR);
        // TEAM_UPN takes the first place and moves the others up by one compared with sponsor:
        // team 4 gives 2 here and 1 there.
        return side_value(team == TEAM_UPN ? 1 : team - 2);
    }
    if (is("enemy"))
        return side_value(enemy_value(record, current));
    if (is("minetype")) {
        const int slot = location_mine_slot(record_i16(record, MR_LOCATION));
        // The site kind is moved up by one to count from 1, so MINE_MINOR picks the second
        // alternative and MINE_MAJOR the third.
        return axis_value(moon_site_kind(mine_moon(slot)) + 1);
    }
    if (is("mineowner")) {
        const int slot = location_mine_slot(record_i16(record, MR_LOCATION));
        return side_value(side_to_team(static_cast<int16_t>(mine_owner(slot))) - 3);
    }
    if (is("moon_or_space"))
        return axis_value(record_i16(record, MR_TYPE) == type_intercept_mine ? 2 : 1);
    if (is("stability_gain"))
        return axis_value(stability_gain(record_i16(record, MR_STABILITY_EFFECT)));
    if (is("stability_loss"))
        return axis_value(stability_loss(record_i16(record, MR_STABILITY_EFFECT)));
    if (is("recon"))
        return recon_value(record);
    if (is("attacker_force"))
        return force_value(attacker_force_level, attacker_force_not_found);
    if (is("defender_force"))
        return force_value(defender_force_level, defender_force_not_found);
    if (is("location"))
        return location_text(record, false);
    if (is("parent_planet"))
        return location_text(record, true);
    if (is("playername")) {
        char name[CS_PLAYER_NAME_SIZE];
        campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, name);
        return text_result(name);
    }
    return text_result(match_not_found);
}

std::string cut(std::string text, size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// The text of one field from its entry: the last text a variable produced, else the alternative that the
// axis values pick. A variable naming a side the record does not have leaves the field empty.
std::string fill_field(const SubstitutionEntry& entry, size_t record)
{
    // Starting both axes at 1 lets an entry with one variable use the two-axis formula below: the
    // second axis then adds nothing.
    int64_t value[two_variables] = {1, 1};
    bool missing = false;
    bool has_text = false;
    std::string text;
    // Every variable is worked out, even after one has given a text, so a rand in second place
    // still makes its draw.
    for (int v = 0; v < entry.variable_count; ++v) {
        VariableResult result = variable_value(entry.variable[v], entry.count[v], value[v], record);
        if (result.kind == VariableResult::text) {
            text = std::move(result.words);
            has_text = true;
        } else if (result.kind == VariableResult::value) {
            value[v] = result.number;
        } else {
            missing = true;
        }
    }
    // Tested before missing, so a text from one variable is used even when the other names a side
    // the record does not have.
    if (has_text)
        return cut(text, GENSTR_FIELD_LIMIT);
    if (missing)
        return {};
    // With counts 3 and 2, values 2 and 2 give 2 + 1 * 3 = 5, the fifth text in the file. Texts
    // are numbered from 1 here.
    const int64_t index = value[0] + (value[1] - 1) * static_cast<int64_t>(entry.count[0]);
    if (index < 0 || static_cast<uint64_t>(index) > entry.texts.size()) {
        const std::string why = "the entry " + game_shown_word(entry.name) + " holds " +
                                std::to_string(entry.texts.size()) + " texts; text " + std::to_string(index) +
                                " was asked for";
        GAME_CHECK_FAILED_ON(substitutions_file, why.c_str());
    }
    // Position 0 passes the range check but names no text, and index - 1 below would wrap, so the
    // field is left empty.
    if (index == 0)
        return {};
    return cut(entry.texts[static_cast<size_t>(index - 1)], GENSTR_FIELD_LIMIT);
}

// The first entry, in file order, whose name begins with the field name (any case).
const SubstitutionEntry* entry_for_field(const std::string& field)
{
    for (const SubstitutionEntry& entry : state.entries) {
        // Keeps the copy below within the characters of the entry's name.
        if (std::strlen(entry.name) < field.size())
            continue;
        if (text_same_blind(std::string(entry.name, field.size()).c_str(), field.c_str()))
            return &entry;
    }
    return nullptr;
}

// Walks the template once and builds the result beside it. Filled-in words are appended whole and
// not scanned again, so a percent mark inside them starts no field.
std::string expand_text(const char* text, size_t record)
{
    std::string result;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == field_mark) {
            const char* const end = std::strchr(text + i + 1, field_mark);
            // Without a closing mark the field runs to the end of the template.
            const size_t length = end ? static_cast<size_t>(end - (text + i + 1)) : std::strlen(text + i + 1);
            const SubstitutionEntry* const entry = entry_for_field(std::string(text + i + 1, length));
            if (!entry) {
                const std::string why = "a template's field " +
                                        game_shown_word(std::string(text + i + 1, length).c_str()) +
                                        " names no entry of " + substitutions_file;
                // The dereference below relies on this check not returning.
                GAME_CHECK_FAILED_ON(templates_file, why.c_str());
            }
            result += fill_field(*entry, record);
            // Leaves i on the closing mark, and the loop steps past it: for "%rand%" at 0, i
            // becomes 5 and then 6. Without a closing mark i stops on the last character, so the
            // loop still meets the terminator.
            i += length + (end ? 1 : 0);
        } else if (c == 'n' && !result.empty() && result.back() == '\\') {
            // The backslash is already in the result when its n arrives, so it is overwritten by
            // the line break and the n is dropped.
            result.back() = '\n';
        } else {
            result += c;
        }
    }
    return cut(result, GENSTR_TEXT_LIMIT);
}

// A word of the file; false at its end. A word too long for the buffer is passed over in pieces.
bool next_word(fileio_file* file, char* word, size_t size)
{
    // A failed read means either the end of the file or an overlong word; characters left in the
    // buffer tell them apart. At the end the buffer must therefore be empty.
    const int ok = sfread_word(file, word, size);
    return ok || word[0] != '\0';
}

// The templates of "genstr.dat" in file order. Both files are read raw (a quoted text is everything
// between its quotes), so a backslash in a text stays for the line-break rule to see.
struct TemplateRead {
    bool name_ok;
    char name[template_name_size];
    bool text_ok;
    char text[template_text_size];
};

// Calls visit for each template until it answers true; false when the file ended first. Words outside
// the templates are passed over, and counted in *skipped when given.
template <typename Visit>
bool scan_templates(fileio_file* file, Visit visit, int* skipped = nullptr)
{
    char word[marker_word_size];
    // One buffer serves every template, so a visitor must copy what it wants to keep, as
    // find_template does.
    TemplateRead read;
    while (next_word(file, word, sizeof word)) {
        if (!text_same_blind(word, entry_marker)) {
            if (skipped)
                ++*skipped;
            continue;
        }
        read.name_ok = sfread_word(file, read.name, sizeof read.name) != 0;
        // After a bad name the text is not tried; the scan goes on from where the reader stopped,
        // looking for the next marker.
        read.text_ok = read.name_ok && sfread_block(file, '"', '"', read.text, sizeof read.text) != 0;
        if (visit(read))
            return true;
    }
    return false;
}

// The caller closes the file. When it cannot be opened, the path is looked at again just to choose
// the message: nothing there, a folder, or something else that is no regular file.
fileio_file* open_language_file(const char* name)
{
    fileio_file* const file = sfopen(language_path, name, "rb");
    if (!file) {
        int what = 0;
        const std::string in_place = fileio_entry_in(language_path, name, &what);
        GAME_CHECK_FAILED_ON(name, what == 0                             ? "missing from the language folder"
                                   : vfs_folder_exists(in_place.c_str()) ? "a folder, not a file"
                                                                         : "not a regular file");
    }
    return file;
}

// Every template must read, and no field name may be longer than an entry's name can be (such a field
// could never be filled).
void check_template(const TemplateRead& read)
{
    // The name is tested first, since the other messages print it.
    if (!read.name_ok)
        stop("Template name missing or too long in %s", templates_file);
    if (!read.text_ok)
        stop("Template %s unreadable in %s", read.name, templates_file);
    // Marks are taken in pairs, as expand_text takes them: in "%a% b %c%" the search resumes after
    // the second mark, so " b " is not measured as a field.
    for (const char* at = std::strchr(read.text, field_mark); at;) {
        const char* const end = std::strchr(at + 1, field_mark);
        const size_t length = end ? static_cast<size_t>(end - at - 1) : std::strlen(at + 1);
        // An entry's name holds one character less than SUBSTITUTION_NAME_SIZE because of its
        // terminator, so a field of exactly that size is already too long.
        if (length >= SUBSTITUTION_NAME_SIZE)
            stop("Field name too long in template %s of %s", read.name, templates_file);
        at = end ? std::strchr(end + 1, field_mark) : nullptr;
    }
}

// Checks every template; a file without any, or with words outside them, is named on the error output.
void check_templates()
{
    fileio_file* const file = open_language_file(templates_file);
    int templates = 0;
    int skipped = 0;
    const auto visit = [&templates](const TemplateRead& read) {
        ++templates;
        check_template(read);
        // Never ends the scan early, so the whole file is checked.
        return false;
    };
    scan_templates(file, visit, &skipped);
    sfclose(file);
    // A file without templates is noted and loading goes on; find_template then gives an empty
    // text.
    if (templates == 0)
        file_note(templates_file, "holds no template (empty or damaged): the generated texts come out empty");
    else if (skipped > 0)
        file_note(templates_file, "%d word%s outside its templates (damaged?): skipped", skipped,
                  skipped == 1 ? "" : "s");
}

void read_entry_word(fileio_file* file, char* field)
{
    if (!sfread_word(file, field, SUBSTITUTION_NAME_SIZE))
        GAME_CHECK_FAILED_READING("an entry's name or field is missing or longer than %zu characters",
                                  SUBSTITUTION_NAME_SIZE - 1);
}

uint32_t read_entry_count(fileio_file* file)
{
    uint32_t value = 0;
    if (!sfread_uint(file, &value))
        GAME_CHECK_FAILED_READING("a number of an entry is missing or not a number");
    return value;
}

void read_entry(fileio_file* file)
{
    SubstitutionEntry entry;
    read_entry_word(file, entry.name);
    // Any number but 2 counts as one variable, which keeps variable_count within the two-element
    // arrays.
    entry.variable_count = read_entry_count(file) == two_variables ? two_variables : 1;
    read_entry_word(file, entry.variable[0]);
    entry.count[0] = read_entry_count(file);
    if (entry.variable_count == two_variables) {
        read_entry_word(file, entry.variable[1]);
        entry.count[1] = read_entry_count(file);
    }
    // Worked out in 64 bits, since the product of two 32-bit counts may not fit in 32. For counts
    // 3 and 2, six quoted texts must follow.
    const uint64_t total = static_cast<uint64_t>(entry.count[0]) * entry.count[1];
    char text[substitution_text_size];
    for (uint64_t i = 0; i < total; ++i) {
        if (!sfread_block(file, '"', '"', text, sizeof text))
            GAME_CHECK_FAILED_READING(
                "text %llu of the %llu of the entry %s is missing, unquoted or longer than %zu "
                "characters",
                static_cast<unsigned long long>(i + 1), static_cast<unsigned long long>(total),
                game_shown_word(entry.name).c_str(), sizeof text - 1);
        // The list grows as texts are read, so a count that is too large ends at the first missing
        // text instead of reserving memory for all of them.
        entry.texts.emplace_back(text);
    }
    state.entries.push_back(std::move(entry));
}

void read_substitutions()
{
    fileio_file* const file = open_language_file(substitutions_file);
    // Marks the file as being read for the rest of the function; the checks in read_entry name no
    // file themselves.
    const FileReading reading(substitutions_file);
    char word[marker_word_size];
    while (next_word(file, word, sizeof word))
        if (text_same_blind(word, entry_marker))
            read_entry(file);
    sfclose(file);
}

// The template named wanted, or the file's last template when none has the name ("" when it has none).
std::string find_template(const char* wanted)
{
    fileio_file* const file = open_language_file(templates_file);
    std::string found;
    scan_templates(file, [&](const TemplateRead& read) {
        // An unreadable template is skipped before the copy, so found keeps the last readable
        // text.
        if (!read.text_ok)
            return false;
        // Copied before the name is compared; this is what leaves the last template as the
        // fallback. A null wanted is compared as an empty name.
        found = read.text;
        return text_same_blind(read.name, wanted ? wanted : "") != 0;
    });
    sfclose(file);
    return found;
}
}  // namespace

void genstr_load_substitutions()
{
    if (state.loaded)
        return;
    read_substitutions();
    check_templates();
    // Set after both files have been read and checked; later calls return at once until
    // genstr_free clears it.
    state.loaded = true;
}

// The next genstr_expand reads both files again. Texts already handed out are separate blocks and
// stay valid.
void genstr_free()
{
    state.entries.clear();
    state.entries.shrink_to_fit();
    state.loaded = false;
}

// Rounds the text and its terminator up to whole steps, with a spare step when they fill one
// exactly: length 518 gives 520, and 519 gives 1040. It must depend on the length alone, because
// genstr_text_free repeats the sum.
size_t genstr_block_size(size_t length) { return ((length + 1) / block_step + 1) * block_step; }

// Compares names alone, without the last-template fallback of find_template, so it can tell
// whether genstr_expand would use the template asked for. It does not load the substitutions.
int genstr_has_template(const char* template_name)
{
    fileio_file* const file = open_language_file(templates_file);
    const bool found = scan_templates(file, [&](const TemplateRead& read) {
        return read.name_ok && text_same_blind(read.name, template_name ? template_name : "") != 0;
    });
    sfclose(file);
    return found ? 1 : 0;
}

// With a destination the text is cut to fit capacity, terminator included, and destination is
// returned. Without one the result is a new block that the caller gives back through
// genstr_text_free.
char* genstr_expand(size_t record, const char* template_name, char* destination, size_t capacity)
{
    genstr_load_substitutions();
    const std::string text = expand_text(find_template(template_name).c_str(), record);
    if (destination) {
        // Returns with the buffer untouched, since capacity - 1 below would wrap to a huge size.
        if (capacity == 0)
            return destination;
        const size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
        std::memcpy(destination, text.data(), length);
        destination[length] = '\0';
        return destination;
    }
    char* const block = static_cast<char*>(block_alloc(genstr_block_size(text.size())));
    if (!block)
        stop("%s - can't block_alloc string at line %d", game_source_name(__FILE__).c_str(), __LINE__);
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

void genstr_text_free(char* text)
{
    // The size comes from the text's present length, so a text shortened or lengthened across a
    // block step would be given back with the wrong size. Null is ignored.
    if (text)
        block_free(text, genstr_block_size(std::strlen(text)));
}

// Gives 0 before the first load and after genstr_free.
int genstr_entry_count() { return static_cast<int>(state.entries.size()); }
