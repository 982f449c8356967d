// Game utilities shared by the campaign, the screens and the flight: teams, input maps, research queries and stages.
#include "game/utils/gameutil.h"

#include <string>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/input/iomap.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/keptaside.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"
#include "platform/core/vfs.h"

int16_t player_map_present = -1;
fileio_path* io_maps_path = nullptr;
fileio_path* save_path = nullptr;
int32_t research_all_complete = 0;
int32_t alien_stage_override = 0;

namespace {
constexpr const char* io_maps_folder = "io_maps";
constexpr const char* sim_map = "sim.iom";
constexpr const char* player_map = "player.iom";

struct SideTeam {
    int16_t side;
    int16_t team;
};
constexpr SideTeam side_teams[] = {
    {SIDE_MERCURY, TEAM_MERCURY}, {SIDE_VENUS, TEAM_VENUS},   {SIDE_EARTH, TEAM_EARTH},     {SIDE_MARS, TEAM_MARS},
    {SIDE_UPN, TEAM_UPN},         {SIDE_ALIENS, TEAM_ALIENS}, {SIDE_PIRATES, TEAM_PIRATES},
};

struct SuperVariant {
    int team;
    int unit_type;
    int from_turn;
};
constexpr SuperVariant super_variants[] = {
    {TEAM_MERCURY, 4, 5},
    {TEAM_VENUS, 10, 7},
    {TEAM_EARTH, 10, 11},
    {TEAM_MARS, 4, 9},
};

// Items of the preparation screens and what makes them available.
constexpr int no_project = -1;
struct ResearchItem {
    int item;
    int project;        // no_project: the aliens' arrival alone
    bool needs_aliens;  // the aliens must have arrived as well
};
constexpr ResearchItem research_items[] = {
    {1, 2, false}, {2, 4, false},          {4, 3, false}, {8, 6, false},
    {9, 7, false}, {10, no_project, true}, {11, 5, true}, {14, 13, false},
};

constexpr int progress_index_count = 16;
constexpr uint16_t progress_thresholds[progress_index_count] = {0, 0, 0, 4, 11, 13, 5, 2, 0, 3, 5, 13, 5, 0, 0, 0};
constexpr int16_t forced_stage = 3;

constexpr size_t why_size = 256;

constexpr IomapCalls engine_iomap_calls = {map_load, map_unload, map_try_load};

bool valid_project(int project) { return project >= 0 && project < RD_PROJECT_COUNT; }

uint8_t project_flags(int project) { return campaign_read_u8(rd_project_offset(project) + RD_FLAGS); }

fileio_path* open_path(fileio_path*& path, const char* folder, fileio_root* root)
{
    if (!path) {
        path = fileio_define_path(folder, root);
        if (!path)
            GAME_CHECK_FAILED_ON(game_real_name(std::string(root ? root->folder : "") + folder).c_str(), "missing");
    }
    return path;
}

bool player_map_stands_for(const char* name) { return player_map_present == 1 && text_same_blind(name, sim_map); }

// Moves a damaged player's map, or one that cannot be read, aside under the first free damaged copy's name
// (an older copy stays), so that the next run does not meet it again and the player can still look at it;
// the line names the copy.
void set_player_map_aside(const char* why)
{
    const std::string folder = std::string(main_root->folder) + save_path->name;
    const std::string from = folder + player_map;
    const std::string to = kept_aside_free_path(from);
    const std::string kept_as = std::string(player_map) + to.substr(from.size());
    const bool unreadable = vfs_unreadable_exists(from.c_str()) != 0;
    const char* const state = unreadable ? "not read" : "damaged";
    if (vfs_replace_file(from.c_str(), to.c_str())) {
        file_note(player_map, "%s (%s): kept aside as %s; the default keys are used", state, why, kept_as.c_str());
        kept_aside_note(KEPT_PLAYER_MAP, kept_as.c_str(), unreadable);
    } else {
        file_note(player_map, "%s (%s): could not be renamed to %s; the default keys are used", state, why,
                  kept_as.c_str());
    }
    player_map_present = 0;
}

// Something other than a file in the player's map's place (a folder, a fifo, a link that leads to nothing)
// is named once and kept aside like a damaged map: no later open meets it again, and the keys the player
// applies can be written. True when it was.
bool player_map_refused_in_place()
{
    int what = 0;
    const std::string in_place = fileio_entry_in(save_path, player_map, &what);
    if (what != 2)
        return false;
    set_player_map_aside(vfs_not_a_file_why(in_place.c_str()));
    return true;
}

// Loads the player's own map; a damaged one is named, kept aside and the default map loaded instead,
// for this flight and the rest of the run.
int load_player_map()
{
    if (!iomap_calls.try_load)
        return iomap_calls.load(save_path, player_map);
    char why[why_size];
    const int loaded = iomap_calls.try_load(save_path, player_map, why, sizeof why);
    if (loaded >= 0)
        return loaded;
    set_player_map_aside(why);
    return iomap_calls.load(io_maps_path, sim_map);
}
}  // namespace

IomapCalls iomap_calls = engine_iomap_calls;

void iomap_calls_reset() { iomap_calls = engine_iomap_calls; }

int16_t side_to_team(int16_t side)
{
    for (const SideTeam& entry : side_teams)
        if (entry.side == side)
            return entry.team;
    return side;
}

void iomap_swap(const char* unload_name, const char* load_name)
{
    open_path(io_maps_path, io_maps_folder, data_root);
    if (!save_folder_path())
        GAME_CHECK_FAILED_ON("save", "the folder below Main cannot be made or used (is a file in its place?)");
    if (player_map_present < 0)
        player_map_present =
            player_map_refused_in_place() ? 0 : static_cast<int16_t>(file_exists_in(save_path, player_map));
    if (unload_name)
        iomap_calls.unload(player_map_stands_for(unload_name) ? player_map : unload_name);
    if (load_name) {
        const int loaded =
            player_map_stands_for(load_name) ? load_player_map() : iomap_calls.load(io_maps_path, load_name);
        if (!loaded)
            GAME_CHECK_FAILED_ON(load_name, "cannot be read in the folder io_maps (missing or damaged)");
    }
}

int player_map_set_aside_if_damaged()
{
    if (!save_folder_path() || !iomap_calls.try_load)
        return 0;
    if (player_map_refused_in_place())
        return 1;
    if (!file_exists_in(save_path, player_map))
        return 0;
    char why[why_size];
    const int loaded = iomap_calls.try_load(save_path, player_map, why, sizeof why);
    if (loaded > 0)
        iomap_calls.unload(player_map);
    if (loaded >= 0)
        return 0;
    set_player_map_aside(why);
    return 1;
}

int file_exists_in(const fileio_path* path, const char* name)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        return 0;
    sfclose(file);
    return 1;
}

int rd_project_complete(int project)
{
    if (research_all_complete || !valid_project(project))
        return 1;
    return project_flags(project) & RD_COMPLETE;
}

int rd_project_active(int project)
{
    if (!valid_project(project))
        return 0;
    return project_flags(project) & RD_IN_DEVELOPMENT;
}

int super_variant_available(int team, int unit_type)
{
    const int turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    for (const SuperVariant& entry : super_variants)
        if (entry.team == team && entry.unit_type == unit_type)
            return turn >= entry.from_turn ? 1 : 0;
    return 0;
}

int research_allows(int item)
{
    for (const ResearchItem& entry : research_items) {
        if (entry.item != item)
            continue;
        if (entry.needs_aliens && campaign_read_i32(CS_ALIEN_STATE) == 0)
            return 0;
        return entry.project == no_project ? 1 : rd_project_complete(entry.project);
    }
    return 1;
}

int16_t progress_stage(int index)
{
    if (alien_stage_override)
        return forced_stage;
    const auto since_arrival =
        static_cast<uint16_t>(campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN));
    const uint16_t threshold = index >= 0 && index < progress_index_count ? progress_thresholds[index] : 0;
    if (since_arrival < threshold)
        return 0;
    return static_cast<int16_t>((since_arrival - threshold) / 2 + 1);
}

void gameutil_tidyup()
{
    fileio_free_path(io_maps_path);
    io_maps_path = nullptr;
    fileio_free_path(save_path);
    save_path = nullptr;
    player_map_present = -1;
    research_all_complete = 0;
    alien_stage_override = 0;
}
