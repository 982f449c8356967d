// The sim's text tables from "simtext.txt", and the timed messages shown near the top of the flight view.
#pragma once

#include <cstddef>
#include <cstdint>

struct ListNode;
struct fileio_file;

constexpr int SIM_TEXT_COUNT = 145;
constexpr int SIM_TEAM_NAME_COUNT = 8;
constexpr int SIM_MISSION_TYPE_NAME_COUNT = 13;
constexpr int SIM_SYSTEM_NAME_COUNT = 10;
// Notices of the flight's text panel, after the four tables: the raid on a defended mine has landed;
// how to leave a flight whose mission has failed ("%s": the jump-out key's name).
constexpr int SIM_NOTICE_COUNT = 2;
constexpr int32_t SIM_NOTICE_RAID_LANDED = 0;
constexpr int32_t SIM_NOTICE_JUMP_KEY = 1;
// The longest string of the file.
constexpr int SIM_TEXT_LIMIT = 149;

// The tables: each entry an allocated zero-terminated string, none until simtext_load.
extern char* sim_text[SIM_TEXT_COUNT];
extern char* sim_team_names[SIM_TEAM_NAME_COUNT];
extern char* sim_mission_type_names[SIM_MISSION_TYPE_NAME_COUNT];
extern char* sim_system_names[SIM_SYSTEM_NAME_COUNT];
extern char* sim_notices[SIM_NOTICE_COUNT];

// A line of sim_text, "" for an index outside the table or before the tables are read.
const char* sim_text_line(int32_t index);

// Reads "simtext.txt" from the language folder once per program run (later calls do nothing). A
// missing file, a missing or damaged string, or a progress format with more than two numbers stops the
// program.
void simtext_load();
// A notice, "" for an index outside the table, before the tables are read or when the file has none.
const char* sim_notice_line(int32_t index);

// Reads the four tables in their order from an open file, then the notices where the file holds them;
// the number of strings read before the first that could not be read (176 for the four tables, 178
// with the notices). A failed read of the four tables leaves every table as it was.
int32_t simtext_read(fileio_file* file);
// 1 when a line that the mission controller formats with two numbers takes nothing else.
int32_t simtext_format_fits(const char* text);
// Copies a text line into out (at most size bytes with the terminator) with its first "%" followed by
// one of the letters replaced by the text; "%%" becomes "%" and any other "%" stays as it stands, so
// that a line from the data files is never used as a format.
void simtext_fill_line(const char* line, const char* letters, const char* text, char* out, size_t size);

// A timed message: text (at most 49 characters), time left in milliseconds, blink flag, and its colour
// (blue, green, red, alpha), kept by reference.
constexpr int MESSAGE_TEXT_SIZE = 50;
struct TimedMessage {
    char text[MESSAGE_TEXT_SIZE];
    int32_t remaining;
    int32_t blink;
    const uint8_t* colour;
};
// The messages, newest first; none until the first message.
extern ListNode* message_list;
// The font kind the messages are drawn in (0 until the first message sets the HUD's).
extern int16_t message_font_kind;
constexpr int MESSAGES_SHOWN = 5;

// Shows a text for duration milliseconds (a longer text is cut to 49 characters); dropped when no
// memory is left.
void simtext_add_message(const char* text, int32_t duration, int32_t blink, const uint8_t* colour);
// Ages every message by the frame's milliseconds and frees those whose time has run out.
void simtext_expire();
// Draws the five newest messages (nothing while the HUD is off).
void simtext_draw();
// Frees every message and the list.
void simtext_free_all();
// k 1: the messages use font kind 0; otherwise the HUD's text font kind.
void simtext_set_font(int32_t k);

// Tests: frees the tables and the messages and forgets that the file was read.
void simtext_reset();
