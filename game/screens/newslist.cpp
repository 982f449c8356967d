// The news screen's lists: News_list shows the headline of the turn's news item at its position and
// steps through the items with the arrows; Hist_list is the archive's list box of earlier headlines.
// Both hand the chosen item to their clip player.
#include "game/screens/newslist.h"

#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/guiport.h"
#include "game/strategy/news.h"
#include "gui/core/guisel.h"
#include "gui/widgets/listbox.h"

// Lets the player browse the turn's news and the archive and play a chosen item. Entering either
// list reloads the news and leaving frees the texts, so headlines are valid only in between. The
// lists keep no copy of the news numbers: each action collects them again from the queue or
// archive and uses the stored position or selection as an index.
class_record* news_list_class = nullptr;
class_record* hist_list_class = nullptr;

namespace {
constexpr const char* NO_NEWS_TEXT = "NO NEWS TODAY";
// These objects are reached by name through gui_send and gui_send2, so the strings have to match
// the names the objects carry on the screen.
constexpr const char* ARCHIVE_BUTTON = "archive_button";
constexpr const char* LEFT_ARROW = "larrow_select_news";
constexpr const char* RIGHT_ARROW = "rarrow_select_news";
constexpr const char* CURRENT_PLAYER = "News_clip_player_current";
constexpr const char* HISTORY_PLAYER = "News_clip_player_history";

// The news numbers of a list, in order.
std::vector<int> numbers_of(const ListNode* list)
{
    std::vector<int> numbers;
    if (!list)
        return numbers;
    // The list is a ring whose head carries no item: the walk starts behind the head and ends on
    // coming back to it. An empty list points to itself and gives no numbers.
    for (const ListNode* node = list->next; node != list; node = node->next)
        numbers.push_back(news_number_of(node->item));
    return numbers;
}

// A number outside the table or an item without text gives an empty string, so callers never pass
// on a null pointer.
const char* headline(int number)
{
    const char* const text = number >= 0 && number < NEWS_COUNT ? news_events[number].text : nullptr;
    return text ? text : "";
}

void set_text(int32_t id, const char* text)
{
    send_message1(id, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(text));
}

// The news must be reloaded before the queue and archive are read. Each entry starts at the first
// item, and the archive button is grayed while the archive is empty.
int32_t list_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(region_class, id);
    news_reload();
    news_list_instance* const l = news_list_of(id);
    if (!l)
        return result;
    l->position = 0;
    const std::vector<int> queue = numbers_of(news_queue_list());
    set_text(id, queue.empty() ? NO_NEWS_TEXT : headline(queue.front()));
    gui_send2(ARCHIVE_BUTTON, "GUI_grayed", numbers_of(news_archive_list()).empty() ? 1 : 0);
    return result;
}

// Frees the texts that list_enter loaded, after the inherited exit has run.
int32_t list_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(region_class, id);
    news_free_texts();
    return result;
}

// Steps by d through the turn's items, wrapping around at both ends.
int32_t list_next(int32_t id, intptr_t step, intptr_t, intptr_t)
{
    news_list_instance* const l = news_list_of(id);
    if (!l)
        return 0;
    const std::vector<int> queue = numbers_of(news_queue_list());
    if (queue.empty()) {
        set_text(id, NO_NEWS_TEXT);
        gui_send2(LEFT_ARROW, "GUI_grayed", 1);
        gui_send2(RIGHT_ARROW, "GUI_grayed", 1);
        return id;
    }
    const int count = static_cast<int>(queue.size());
    const int old = l->position;
    // The sum is widened to 64 bits before the remainder is taken, and a negative remainder is
    // lifted by one count. With five items, a step of -1 from 0 gives -1 and so 4; a step of 1
    // from 4 gives 0.
    const int moved = static_cast<int>((static_cast<int64_t>(old) + step) % count);
    l->position = moved < 0 ? moved + count : moved;
    // With a single item, or a step by a whole multiple of the count, the position does not change
    // and the headline, arrows and player are left alone.
    if (l->position == old)
        return id;
    set_text(id, headline(queue[static_cast<size_t>(l->position)]));
    // The arrows may still be grayed from an earlier call that found the queue empty.
    gui_send2(LEFT_ARROW, "GUI_grayed", 0);
    gui_send2(RIGHT_ARROW, "GUI_grayed", 0);
    // The player is disabled because what it shows may belong to the headline just left.
    gui_send(CURRENT_PLAYER, "GUI_disable");
    return id;
}

int32_t list_play(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const news_list_instance* const l = news_list_of(id);
    if (!l)
        return 0;
    const std::vector<int> queue = numbers_of(news_queue_list());
    // Position 0 is not enough to prove an item exists: with an empty queue this check keeps the
    // index from running past the end.
    if (l->position >= 0 && l->position < static_cast<int>(queue.size()))
        gui_send2(CURRENT_PLAYER, "play_news", queue[static_cast<size_t>(l->position)]);
    return id;
}

int32_t history_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(listbox_class, id);
    // The box is emptied before it is filled, so that no rows from an earlier visit are doubled.
    send_message0(id, getsym("GUI_flush"));
    news_reload();
    // One row is sent for each archive item, in list order, even when its headline is empty.
    // history_play depends on this to use the row number as an index.
    for (const int number : numbers_of(news_archive_list()))
        send_message1(id, getsym("GUI_add_item"), reinterpret_cast<intptr_t>(headline(number)));
    return result;
}

int32_t history_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(listbox_class, id);
    // The rows go before the texts are freed, so the box keeps none made from a text that no
    // longer exists.
    send_message0(id, getsym("GUI_flush"));
    news_free_texts();
    return result;
}

// Plays the archive item that is selected; nothing while none is.
int32_t history_play(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const listbox_instance* const l = listbox_of(id);
    if (!l)
        return 0;
    const std::vector<int> archive = numbers_of(news_archive_list());
    // The selected row is the archive index itself: row 2 plays the third item. A negative
    // selection, or one beyond the archive, plays nothing.
    if (l->selected >= 0 && l->selected < static_cast<int>(archive.size()))
        gui_send2(HISTORY_PLAYER, "play_news", archive[static_cast<size_t>(l->selected)]);
    return id;
}
}  // namespace

// Has to run before news_list_of can find any object. play_news is declared with one argument,
// which list_play ignores in favour of its own position.
class_record* news_list_declare_class()
{
    gui_selectors_lookup();
    news_list_class = new_class(sizeof(class_record), "News_list", sizeof(news_list_instance), region_class);
    if (!news_list_class)
        STOP_HERE();
    declare_method(news_list_class, "GUI_enter", 1, list_enter);
    declare_method(news_list_class, "GUI_exit", 1, list_exit);
    declare_method(news_list_class, "next_news", 2, list_next);
    declare_method(news_list_class, "play_news", 2, list_play);
    return news_list_class;
}

// The class adds no fields to the list box, so it uses the box's instance size and its handlers
// work through listbox_of.
class_record* hist_list_declare_class()
{
    gui_selectors_lookup();
    hist_list_class = new_class(sizeof(class_record), "Hist_list", sizeof(listbox_instance), listbox_class);
    if (!hist_list_class)
        STOP_HERE();
    declare_method(hist_list_class, "GUI_enter", 1, history_enter);
    declare_method(hist_list_class, "GUI_exit", 1, history_exit);
    declare_method(hist_list_class, "play_news", 2, history_play);
    return hist_list_class;
}

// Gives null for a missing object, one of an unrelated class, or a class not yet declared; the
// callers test for this before touching the position.
news_list_instance* news_list_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !news_list_class || !class_derives_from(handle->klass, news_list_class))
        return nullptr;
    return static_cast<news_list_instance*>(handle->instance);
}
