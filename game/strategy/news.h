// News: the 133 news events of "news.dat", the turn's queue and the archive, and the rules of posting.
#pragma once

#include <cstdint>

struct ListNode;

constexpr int NEWS_COUNT = 133;

// Flag bits of a news event.
// From the first kind value (3 to 9 make a filler), the picture value, the first file and the second kind.
constexpr uint32_t NEWS_FIRST_KIND_1 = 0x0002;
constexpr uint32_t NEWS_FIRST_KIND_2 = 0x0004;
constexpr uint32_t NEWS_FILLER = 0x0008;
constexpr uint32_t NEWS_SECOND_KIND_1 = 0x0010;
constexpr uint32_t NEWS_SECOND_KIND_2 = 0x0020;
constexpr uint32_t NEWS_SECOND_KIND_4 = 0x0080;
constexpr uint32_t NEWS_SECOND_KIND_5 = 0x0100;
constexpr uint32_t NEWS_HAS_FILE = 0x0200;
constexpr uint32_t NEWS_SECOND_KIND_OTHER = 0x0400;
constexpr uint32_t NEWS_PICTURE = 0x0800;
// A filler's condition.
constexpr uint32_t NEWS_IF_ALIENS = 0x1000;
constexpr uint32_t NEWS_IF_PIRATES = 0x2000;
constexpr uint32_t NEWS_IF_EARTH = 0x4000;
constexpr uint32_t NEWS_IF_MARS = 0x8000;
constexpr uint32_t NEWS_IF_VENUS = 0x10000;
constexpr uint32_t NEWS_IF_MERCURY = 0x20000;

// States of a news event.
constexpr uint32_t NEWS_NOT_POSTED = 0;
constexpr uint32_t NEWS_POSTED = 4;

// The module flag: the texts are loaded.
constexpr uint32_t NEWS_TEXTS_LOADED = 0x2;

struct news_event {
    uint32_t id;
    uint32_t flags;
    char* text;  // none when the file's text is empty
    char* first_file;
    char* second_file;
    uint32_t state;
};

extern news_event news_events[NEWS_COUNT];
// The module flags and the use count of the loaded texts; a saved campaign carries them.
extern uint32_t news_module_flags;
extern int32_t news_use_count;

// The lists of news numbers (items are the numbers); none until first used.
ListNode* news_queue_list();
ListNode* news_archive_list();

void news_queue_reset();
void news_queue_destroy();
void news_read_events();
void news_reload();
void news_free_texts();
void news_queue_event(int number);
void news_queue_flush(int move);
void news_pick_filler();

// The news number of a list item, and the item of a number.
inline int news_number_of(const void* item) { return static_cast<int>(reinterpret_cast<intptr_t>(item)); }
inline void* news_item_of(int number) { return reinterpret_cast<void*>(static_cast<intptr_t>(number)); }

// Frees the lists and texts and forgets every state (at shut-down and between tests).
void news_tidyup();
