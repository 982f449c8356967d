// Test helpers of the campaign rules: the sample data tree in a folder of the test's own, planets set by
// hand, and the news lists as vectors.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/base/list.h"
#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

// Ids and values as the tests list them.
using Numbers = std::vector<int>;

// The sample data tree copied into the working folder, with the folders read from its "drov.ini".
class SampleWorld {
public:
    SampleWorld()
    {
        std::filesystem::copy(source_path("data/game"), folders_.work(), std::filesystem::copy_options::recursive);
        setpaths_read_ini();
    }
    const GameFolders& folders() const { return folders_; }
    // Replaces a file of the tree (path below the working folder).
    void write(const std::string& relative, const std::string& bytes) const
    {
        GameFolders::write(folders_.work() / relative, bytes);
    }

private:
    GameFolders folders_;
};

// Puts a live planet at a stability and threshold with a chart modifier, its histories unset and its mine
// list empty.
inline void set_planet(int planet, int stability, int threshold, int modifier = 0)
{
    const size_t record = planet_offset(planet);
    campaign_write_i16(record + PL_STABILITY, static_cast<int16_t>(stability));
    campaign_write_i16(record + PL_THRESHOLD, static_cast<int16_t>(threshold));
    campaign_write_i16(record + PL_CHART_MODIFIER, static_cast<int16_t>(modifier));
    campaign_write_i16(record + PL_SECEDED, 0);
    for (int i = 0; i < PLANET_HISTORY_TURNS; ++i) {
        campaign_write_i16(record + PL_STABILITY_HISTORY + 2 * static_cast<size_t>(i), -1);
        campaign_write_i16(record + PL_STRENGTH_HISTORY + 2 * static_cast<size_t>(i), -1);
    }
}

// Every planet live at stability 15 over threshold 5, every list and mine slot empty, turn 1.
inline void set_quiet_planets()
{
    planets_clear_lists();
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        set_planet(planet, 15, 5);
    campaign_write_i16(CS_CAMPAIGN_TURN, 1);
}

// Fills every chart row with one value per row: row r gives value[r] at every column.
inline void set_flat_charts(std::initializer_list<int> values)
{
    int row = 0;
    for (const int value : values) {
        for (int column = 0; column < CHART_COLUMNS; ++column)
            charts[row][column] = static_cast<int16_t>(value);
        ++row;
    }
}

inline std::vector<int> news_numbers(const ListNode* list)
{
    std::vector<int> numbers;
    for (const ListNode* node = list->next; node != list; node = node->next)
        numbers.push_back(news_number_of(node->item));
    return numbers;
}
inline std::vector<int> queued_news() { return news_numbers(news_queue_list()); }
inline std::vector<int> archived_news() { return news_numbers(news_archive_list()); }

// A fresh news run: both lists empty and no news posted yet (no file read).
inline void clear_news()
{
    news_tidyup();
    news_queue_list();
    news_archive_list();
}
