// Screen flow, held to the codes that the main road of screens needs until every code is built: the
// intro chain, a new campaign and the way back to its start screen.
#include "game/shell/screenflow.h"

#include "game/arcade/optionset.h"
#include "game/shell/debriefstats.h"
#include "game/shell/guiport.h"
#include "game/shell/intromovie.h"

namespace {
constexpr const char* controller_name = "Quelm_wars_controller";
constexpr int32_t debrief_statistics_code = 21;
constexpr int32_t first_intro_code = 29;

// The screens the intro movies lead to, for init_screen 29 to 33.
constexpr const char* after_intro_movie[] = {"intro_talvo", "title_quelm", "full_into_quelm", "start",
                                             "political_debrief_screen"};
constexpr int32_t intro_movie_count = sizeof after_intro_movie / sizeof after_intro_movie[0];
}  // namespace

int32_t game_serial = 1;

// Stands for the entry codes: only the debrief statistics and the intro chain (the movie, then the
// next screen).
void init_screen(int32_t code)
{
    if (code == debrief_statistics_code)
        debrief_statistics();
    const int32_t movie = code - first_intro_code;
    if (movie < 0 || movie >= intro_movie_count)
        return;
    play_intro_movie(movie, 1);
    gui_send(after_intro_movie[movie], "GUI_enter");
}

// Stands for the update codes: none acts yet.
void update_screen(int32_t, int32_t) {}

// Stands for the exit codes: a new campaign from the start screen (its first turn, then its start
// screen), and the ways back to that screen.
void exit_screen(int32_t code)
{
    const bool campaign = option_set == OPTION_SET_CAMPAIGN;
    switch (code) {
    case 0:
        if (campaign) {
            gui_send2(controller_name, "update_strat", 2);
            gui_send("in_game_start", "GUI_enter");
        }
        break;
    case 5: gui_start("in_game_start"); break;
    case 6: gui_send(campaign ? "in_game_start" : "arcade_game_options", "GUI_enter"); break;
    default: break;
    }
}
