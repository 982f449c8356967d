// News: the 133 news events of "news.dat", the turn's queue and the archive, and the rules of posting.
#include "game/strategy/news.h"

#include <iterator>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/strategy/planets.h"
#include "game/strategy/stratfile.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"

// Loads the news texts and decides which news enter the turn's queue. news_queue_event applies the
// posting rules and appends a number; news_queue_flush(0) puts a filler into an empty queue, and a
// flush with a nonzero argument moves the queue into the archive. The state in news_events
// remembers what was posted, across turns and across freeing and reloading of the texts, until
// news_queue_reset or news_tidyup clears it. The lists hold bare numbers cast to pointers, so they
// do not depend on the texts being loaded.
news_event news_events[NEWS_COUNT] = {};
uint32_t news_module_flags = 0;
int32_t news_use_count = 0;

namespace {
constexpr const char* news_file = "news.dat";
constexpr size_t news_text_size = 151;      // at most 150 characters
constexpr size_t news_file_name_size = 22;  // at most 21 characters
// news_pick_filler searches only 106 to 132, 27 numbers; a filler flag on an event outside this
// range has no effect there.
constexpr int first_filler = 106;
constexpr int last_filler = 132;
// The first warnings that a planet's second warning stands in for when they were posted already.
constexpr int first_warning_low = 5;
constexpr int first_warning_high = 8;
// Must agree with planet_news, where a planet's second warning is its first plus 4: 5 and 9 for
// Earth, 8 and 12 for Mercury.
constexpr int second_warning_step = 4;

// Flags of the first kind value 0 to 9 (other values give none), of the second kind value 0 to 5 (other
// values give NEWS_SECOND_KIND_OTHER), and of the picture value that shows a picture.
constexpr uint32_t first_kind_flags[] = {
    0,
    NEWS_FIRST_KIND_1,
    NEWS_FIRST_KIND_2,
    NEWS_FILLER,
    NEWS_FILLER | NEWS_IF_ALIENS,
    NEWS_FILLER | NEWS_IF_PIRATES,
    NEWS_FILLER | NEWS_IF_EARTH,
    NEWS_FILLER | NEWS_IF_MARS,
    NEWS_FILLER | NEWS_IF_VENUS,
    NEWS_FILLER | NEWS_IF_MERCURY,
};
constexpr uint32_t second_kind_flags[] = {
    NEWS_SECOND_KIND_OTHER, NEWS_SECOND_KIND_1, NEWS_SECOND_KIND_2, 0, NEWS_SECOND_KIND_4, NEWS_SECOND_KIND_5,
};
constexpr uint32_t picture_value = 1;

// Each inner planet's warnings and its recovery news, by planet index (Mercury, Venus, Earth, Mars).
struct PlanetNews {
    int warnings[3];
    int recovery;
};
// planet_precedence_allows searches by news number and not by row, so a number may stand under one
// planet only.
constexpr PlanetNews planet_news[INNER_PLANET_COUNT] = {
    {{8, 12, 37}, 65},
    {{7, 11, 36}, 64},
    {{5, 9, 34}, 62},
    {{6, 10, 35}, 63},
};

// Both pointers are null until made() creates the list, and null again after news_queue_destroy.
struct NewsState {
    ListNode* queue = nullptr;
    ListNode* archive = nullptr;
};
NewsState state;

bool is_news(int number) { return number >= 0 && number < NEWS_COUNT; }

// Takes the pointer by reference, so a list created on first use is kept in the state and callers
// need no set-up step.
ListNode* made(ListNode*& list)
{
    if (!list)
        list = list_create();
    return list;
}

bool queued(int number) { return list_contains(news_item_of(number), made(state.queue)) != 0; }

// First kind 5, picture 1, a first file and second kind 3 give 0x0008 + 0x2000 + 0x0800 + 0x0200 =
// 0x2A08. Values beyond a table are caught by the size tests before they index it.
uint32_t flags_of(uint32_t first_kind, uint32_t picture, bool has_file, uint32_t second_kind)
{
    uint32_t flags = first_kind < std::size(first_kind_flags) ? first_kind_flags[first_kind] : 0;
    if (picture == picture_value)
        flags |= NEWS_PICTURE;
    if (has_file)
        flags |= NEWS_HAS_FILE;
    flags |= second_kind < std::size(second_kind_flags) ? second_kind_flags[second_kind] : NEWS_SECOND_KIND_OTHER;
    return flags;
}

// A kept copy of a text, or none for an empty one.
char* kept_text(const char* text) { return text[0] ? STRATEGY_COPY_TEXT(text) : nullptr; }

// Also runs on events whose texts are empty, already freed or not yet read, so strategy_free_text
// has to cope with those. Ids, flags and posting states stay.
void free_texts()
{
    for (news_event& event : news_events) {
        strategy_free_text(event.text);
        strategy_free_text(event.first_file);
        strategy_free_text(event.second_file);
    }
    news_module_flags &= ~NEWS_TEXTS_LOADED;
}

// Reads the fields in the file's order and leaves event.state alone, so loading the texts again
// during a campaign does not make posted news postable.
void read_event(StrategyFile& reader, news_event& event)
{
    char text[news_text_size];
    char first_file[news_file_name_size];
    char second_file[news_file_name_size];
    char comment[news_text_size];
    event.id = reader.unsigned_number();
    const uint32_t first_kind = reader.unsigned_number();
    reader.text(text, sizeof text);
    const uint32_t picture = reader.unsigned_number();
    reader.text(first_file, sizeof first_file);
    reader.text(second_file, sizeof second_file);
    const uint32_t second_kind = reader.unsigned_number();
    // The comment and the number after it are not stored, but they must be read so that the next
    // record starts at its id.
    reader.text(comment, sizeof comment);
    reader.unsigned_number();
    event.flags = flags_of(first_kind, picture, first_file[0] != '\0', second_kind);
    // The buffers end with this call, so the event needs copies of its own.
    event.text = kept_text(text);
    event.first_file = kept_text(first_file);
    event.second_file = kept_text(second_file);
}

// 1 when a filler's condition holds for the reference planet.
bool filler_condition_holds(uint32_t flags, int reference_planet)
{
    // flags_of sets at most one condition, so the order of these tests does not matter; a filler
    // without a condition falls through to true.
    if (flags & NEWS_IF_ALIENS)
        return campaign_read_i32(CS_ALIEN_STATE) != 0;
    if (flags & NEWS_IF_PIRATES)
        return campaign_read_i16(CS_PIRATE_LEVEL) > 0;
    if (flags & NEWS_IF_EARTH)
        return reference_planet == PLANET_EARTH;
    if (flags & NEWS_IF_MARS)
        return reference_planet == PLANET_MARS;
    if (flags & NEWS_IF_VENUS)
        return reference_planet == PLANET_VENUS;
    if (flags & NEWS_IF_MERCURY)
        return reference_planet == PLANET_MERCURY;
    return true;
}

// Planet precedence: 0 when the news must not be posted; a recovery news takes its planet's warnings out.
bool planet_precedence_allows(int number)
{
    for (const PlanetNews& planet : planet_news) {
        // Recovery 64 takes the Venus warnings 7, 11 and 36 out of the queue, and while 64 is
        // queued those three are refused. Warnings taken out keep the state NEWS_POSTED.
        if (number == planet.recovery) {
            for (const int warning : planet.warnings)
                list_remove(news_item_of(warning), made(state.queue));
            return true;
        }
        for (const int warning : planet.warnings)
            if (number == warning && queued(planet.recovery))
                return false;
    }
    return true;
}

// The caller has checked the range. Marking the event here keeps it from being posted again once a
// flush has emptied the queue.
void append(int number)
{
    list_push_back(news_item_of(number), made(state.queue));
    news_events[number].state = NEWS_POSTED;
}
}  // namespace

ListNode* news_queue_list() { return made(state.queue); }

ListNode* news_archive_list() { return made(state.archive); }

void news_queue_destroy()
{
    if (state.queue)
        list_destroy(state.queue);
    if (state.archive)
        list_destroy(state.archive);
    // Cleared so that the next use creates new lists instead of reaching destroyed ones.
    state.queue = nullptr;
    state.archive = nullptr;
    if (news_module_flags & NEWS_TEXTS_LOADED)
        free_texts();
}

void news_queue_reset()
{
    // Destroying first also frees loaded texts and clears their flag; otherwise news_read_events
    // below would return without reading the file.
    news_queue_destroy();
    made(state.queue);
    made(state.archive);
    news_use_count = 0;
    news_read_events();
    for (news_event& event : news_events)
        event.state = NEWS_NOT_POSTED;
}

void news_read_events()
{
    if (news_module_flags & NEWS_TEXTS_LOADED)
        return;
    StrategyFile reader{GAME_OPEN_OR_STOP(language_path, news_file, "rb"), news_file, 0};
    const FileReading reading(news_file);
    // Texts of an earlier, broken read are given back before they are replaced.
    free_texts();
    for (int number = 0; number < NEWS_COUNT; ++number) {
        reader.item = number + 1;
        read_event(reader, news_events[number]);
    }
    sfclose(reader.file);
    // Set only after the last event, so a reading that breaks off leaves the texts marked as not
    // loaded and the next call starts again.
    news_module_flags |= NEWS_TEXTS_LOADED;
}

void news_reload()
{
    ++news_use_count;
    news_read_events();
}

void news_free_texts()
{
    // Frees only when the count is exactly 1; at any other value both the texts and the count stay
    // as they are.
    if (news_use_count != 1)
        return;
    news_use_count = 0;
    free_texts();
}

void news_queue_event(int number)
{
    // is_news must pass before number indexes news_events below. A number still in the queue is
    // dropped here, so a repeated first warning brings the second only after the first has left
    // the queue.
    if (queued(number) || !planet_precedence_allows(number) || !is_news(number))
        return;
    if (news_events[number].state == NEWS_NOT_POSTED) {
        append(number);
        return;
    }
    // With 7 posted on an earlier turn, a new request for 7 posts 11 instead; once 11 is posted
    // too, the request does nothing.
    const int second = number + second_warning_step;
    if (number >= first_warning_low && number <= first_warning_high && news_events[second].state == NEWS_NOT_POSTED)
        append(second);
}

void news_queue_flush(int move)
{
    ListNode* const queue = made(state.queue);
    ListNode* const archive = made(state.archive);
    // Without a move the queue is kept as it is, and only an empty one gets a filler.
    if (!move) {
        if (list_count(queue) == 0)
            news_pick_filler();
        return;
    }
    // The list is circular with the list node as its end mark. Pushing to the front puts the
    // latest news first: a queue of 5, 40 makes the archive begin 40, 5.
    for (ListNode* node = queue->next; node != queue; node = node->next)
        if (!list_contains(node->item, archive))
            list_push_front(node->item, archive);
    list_clear(queue);
}

void news_pick_filler()
{
    // The first seceded planet in index order is the reference, or Mercury when there is none.
    // With Venus and Mars both seceded, the Venus fillers qualify and the Mars ones do not.
    int reference_planet = PLANET_MERCURY;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        if (planet_check_secession(planet)) {
            reference_planet = planet;
            break;
        }
    int candidates[NEWS_COUNT];
    int count = 0;
    for (int number = first_filler; number <= last_filler; ++number) {
        const news_event& event = news_events[number];
        if ((event.flags & NEWS_FILLER) && event.state == NEWS_NOT_POSTED &&
            filler_condition_holds(event.flags, reference_planet))
            candidates[count++] = number;
    }
    // Posting through news_queue_event marks the filler as posted, so it is no candidate next
    // time. When all are used up, nothing is queued.
    if (count > 0)
        news_queue_event(candidates[random_in_range(0, count - 1)]);
}

void news_tidyup()
{
    news_queue_destroy();
    // news_queue_destroy frees texts only when their flag is set; this call also reaches those
    // left by a reading that broke off.
    free_texts();
    for (news_event& event : news_events)
        event = news_event{};
    news_module_flags = 0;
    news_use_count = 0;
}
