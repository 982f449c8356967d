// Generated texts: templates of "genstr.dat" whose fields are filled from the substitution tables of
// "sub_str.dat", chosen by a mission record's sides, place, stability effect and type or at random.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SUBSTITUTION_NAME_SIZE = 40;  // at most 39 characters
constexpr size_t GENSTR_TEXT_LIMIT = 1023;     // characters of an expanded text
constexpr size_t GENSTR_FIELD_LIMIT = 255;     // characters of one field's text

// The force levels (1 to 12) of the two sides of the mission being generated; the flight's force
// generation sets them and the "attacker_force" and "defender_force" fields read them.
extern int16_t attacker_force_level;
extern int16_t defender_force_level;

// Reads "sub_str.dat" from the language folder unless the tables are loaded, and checks that every
// template of "genstr.dat" reads and that no field name in one is longer than an entry's name can be.
// A missing file or a table that does not read stops the program.
void genstr_load_substitutions();
// Frees the tables and forgets them.
void genstr_free();

// Expands the template of "genstr.dat" named template_name (any case; the file's last template when no
// template has the name) for the mission record at byte offset `record` of campaign_state. With a
// destination the text is copied into it, cut to capacity - 1 characters, and the destination comes
// back; without one the text comes back in a new block that the caller gives back with genstr_text_free.
char* genstr_expand(size_t record, const char* template_name, char* destination, size_t capacity);
// 1 when "genstr.dat" holds a template named template_name (any case), else 0. A missing file stops the
// program.
int genstr_has_template(const char* template_name);
// Gives back a text that genstr_expand allocated.
void genstr_text_free(char* text);
// The size of the block genstr_expand allocates for a text of the given length: whole 520-byte steps.
size_t genstr_block_size(size_t length);

// The number of substitution entries loaded (tests and checks).
int genstr_entry_count();
