// Mission texts: the prologue, story and epilogue templates of each mission type, generated into a
// mission record's message and speaker texts.
#pragma once

#include <cstddef>

// Each expands the text template and then the speaker template of the record's type into the message
// (at most 255 characters) and speaker (at most 39) of the mission record at byte offset `record` of
// campaign_state: 1 when the type has such a text, else 0 with the record unchanged. The epilogue is
// chosen by the record's result (3 success, anything else failure).
int mission_prologue_text(size_t record);
int mission_story_text(size_t record);
int mission_epilogue_text(size_t record);
