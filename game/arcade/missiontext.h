// Mission texts: the prologue, story, epilogue and result templates of a mission record, by its type and result.
#pragma once

#include <cstddef>

// Each expands the record's text template into its message text (at most 255 characters) and then its
// speaker template into its speaker text (at most 39): 1, or 0 with the record unchanged when the
// record's type has no such text. The record is at byte offset `record` of campaign_state.
int mission_prologue_text(size_t record);
int mission_story_text(size_t record);
int mission_epilogue_text(size_t record);

// The name of the record's result template, by its type and result.
const char* mission_result_template(size_t record);
// The result text of the record, by its type and result, in a new text given back with
// genstr_text_free: always 1.
int mission_result_name(size_t record, char** result_text);
