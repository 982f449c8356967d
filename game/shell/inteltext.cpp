// Intelligence texts: the text files of the intelligence screens' five text windows.
#include "game/shell/inteltext.h"

#include <cstddef>
#include <iterator>

#include "game/shell/guiport.h"

namespace {
// Fixed tables turn a group number, an entry index and, for aliens, a detail level into a text
// file name. intel_text_show hands that name and the folder to the group's window by script name,
// then tells the window to load it. Groups and entries are known only by their position in the
// tables, so reordering rows changes which text a caller gets.
constexpr const char* intel_folder = "intel";

// The position is the index callers pass: 0 is "pgamma.txt" and 8, the last, is "psat2.txt".
constexpr const char* pirate_files[] = {"pgamma.txt",  "pishitak.txt", "phorniss.txt", "pcatapul.txt", "pstation.txt",
                                        "pcannon.txt", "pmine.txt",    "psat1.txt",    "psat2.txt"};
constexpr const char* inner_files[] = {
    "mercfort.txt", "merccat.txt", "mercdelt.txt", "mercflat.txt", "mafort.txt",   "macat.txt",   "madelta.txt",
    "maflat.txt",   "efort.txt",   "ecat.txt",     "edelta.txt",   "eflat.txt",    "vfort.txt",   "vcat.txt",
    "vdelt.txt",    "vflat.txt",   "freight.txt",  "supa.txt",     "supd.txt",     "supf.txt",    "scat.txt",
    "onedin.txt",   "tran.txt",    "sstation.txt", "mine.txt",     "sat1.txt",     "sat2.txt",    "atav.txt",
    "lasc.txt",     "lase.txt",    "mobs.txt",     "base1.txt",    "base2.txt",    "bunker.txt",  "comms.txt",
    "conveyor.txt", "gndmine.txt", "gndmine2.txt", "habitat.txt",  "hangar.txt",   "landpad.txt", "launch.txt",
    "operatio.txt", "refine1.txt", "refine2.txt",  "sensor.txt",   "smsensor.txt", "store1.txt"};
constexpr const char* upn_files[] = {"uscout.txt", "ugsr_72.txt", "ualdous.txt", "ucyclone.txt", "usb_68.txt"};
constexpr const char* weapon_files[] = {
    "armac.txt",   "le550.txt", "le800.txt", "glq414.txt", "pw220.txt",   "torva.txt", "mantis.txt", "captor.txt",
    "harpoon.txt", "power.txt", "cloak.txt", "recon.txt",  "skybolt.txt", "vip.txt",   "decoy.txt",  "footfall.txt"};

// An alien: its on/off button and its three files by detail level (low, medium, high).
struct AlienText {
    const char* button;
    const char* files[3];
};
// The row is the alien's index and the column its detail: index 2 at detail 1 gives
// "spitterm.txt".
constexpr AlienText alien_texts[] = {
    {"mag_onoff", {"maggisl.txt", "maggism.txt", "maggish.txt"}},
    {"burrower_onoff", {"burrowl.txt", "burrowm.txt", "burrowh.txt"}},
    {"spit_onoff", {"spitterl.txt", "spitterm.txt", "spitterh.txt"}},
    {"crawler_onoff", {"crawlerl.txt", "crawlerm.txt", "crawlerh.txt"}},
    {"thun_onoff", {"thunderl.txt", "thunderm.txt", "thunderh.txt"}},
    {"slider_onoff", {"sliderl.txt", "sliderm.txt", "sliderh.txt"}},
    {"feed_onoff", {"feederl.txt", "feederm.txt", "feederh.txt"}},
    {"hump_onoff", {"humperl.txt", "humperm.txt", "humperh.txt"}},
    {"blob_onoff", {"blobl.txt", "blobm.txt", "blobh.txt"}},
    {"slugger_onoff", {"sluggerl.txt", "sluggerm.txt", "sluggerh.txt"}},
    {"balls_onoff", {"glowbll.txt", "glowblm.txt", "glowblh.txt"}},
    {"crystal_onoff", {"crystall.txt", "crystalm.txt", "crystalh.txt"}},
    {"gob_onoff", {"gobblerl.txt", "gobblerm.txt", "gobblerh.txt"}},
    {"banger_onoff", {"bangerl.txt", "bangerm.txt", "bangerh.txt"}},
};

// Must equal the position of the "alien_text" row in intel_groups. If the two drift apart, the
// lookup would index that row's null file list.
constexpr int32_t alien_group = 4;

struct IntelGroup {
    const char* window;
    const char* const* files;  // none for the aliens
    // Taken from the table's own size, so the index checks follow when entries are added or
    // removed.
    int32_t count;
};
constexpr IntelGroup intel_groups[] = {
    {"pirate_text", pirate_files, static_cast<int32_t>(std::size(pirate_files))},
    {"inner_text", inner_files, static_cast<int32_t>(std::size(inner_files))},
    {"upn_text", upn_files, static_cast<int32_t>(std::size(upn_files))},
    {"weapon_text", weapon_files, static_cast<int32_t>(std::size(weapon_files))},
    {"alien_text", nullptr, static_cast<int32_t>(std::size(alien_texts))},
};
constexpr int32_t intel_group_count = static_cast<int32_t>(std::size(intel_groups));

// Detail levels 0 low and 1 medium; anything else is high.
int32_t detail_column(int32_t detail) { return detail == 0 ? 0 : detail == 1 ? 1 : 2; }
}  // namespace

const char* intel_text_file(int32_t group, int32_t index, int32_t detail)
{
    if (group < 0 || group >= intel_group_count || index < 0 || index >= intel_groups[group].count)
        return nullptr;
    // Has to come before the general lookup, because the alien row has no file list of its own.
    if (group == alien_group)
        return alien_texts[index].files[detail_column(detail)];
    return intel_groups[group].files[index];
}

void intel_text_show(int32_t group, int32_t index)
{
    if (group < 0 || group >= intel_group_count)
        return;
    const IntelGroup& g = intel_groups[group];
    if (index >= 0 && index < g.count) {
        // Only aliens have a detail level, read from the entry's own button at the moment of
        // showing. The other groups pass 0, which the lookup ignores.
        const int32_t detail = group == alien_group ? gui_send(alien_texts[index].button, "get_detail_state") : 0;
        // Both arguments travel as raw pointer words. They point to string literals, which last
        // for the whole run, so the window may hold on to them.
        gui_send3(g.window, "set_text_file", reinterpret_cast<intptr_t>(intel_text_file(group, index, detail)),
                  reinterpret_cast<intptr_t>(intel_folder));
    }
    // Sent after the file is set so that the new text is the one loaded. It stands outside the
    // index check, so a bad index still makes the window load without being given a new file.
    gui_send(g.window, "load_text_file");
}
