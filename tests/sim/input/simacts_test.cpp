/*
 * Presses the keys that sim.iom gives to the flight's actions and checks what each press does. The
 * ship, cameras, viewer, wingman and target are logging objects, so an action's sends turn up as
 * lines of text; changed globals and new files are found by comparing a snapshot from before the
 * press with one from after it. effect_of joins the three into one list, which action_table holds
 * for each action. SetUp loads the map but leaves simacts_register to the tests, because the
 * control device and option flags set before that call decide which actions are bound.
 */
#include "sim/input/simacts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/app/framework.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "engine/objects/objfile.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/shell/gamehooks.h"
#include "game/shell/stratactions.h"
#include "game/utils/campstate.h"
#include "input/sendlog.h"
#include "kit/simkit.h"
#include "sim/backdrop/starmap.h"
#include "sim/control/fltcont.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/stageprof.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"
#include "sim/input/takes.h"

namespace fs = std::filesystem;

namespace {
// Masks for SentSelector::id_args: bit 0 is the first argument after the receiver and bit 1 the
// second, and a set bit logs that argument by its role.
constexpr uint32_t id_arg1 = 1, id_arg2 = 2;
// The speed rows of the table follow from this: 201 and 99 are 67 and 33 percent of 300, not exact
// thirds. Changing it means changing those rows.
constexpr int32_t simacts_top_speed = 300;
// The value has the bit 0x20 clear, so the throttle test can add control_throttle_axis with an OR.
constexpr int32_t control_keyboard_mouse = 19;
constexpr int32_t control_throttle_axis = 0x20;
constexpr int button_shift = 16, button_ctrl = 17, button_alt = 18;

// The order must be that of the camera numbers, which start at 1: camera n has its id in
// named_camera_ids[n - 1]. A name left out would leave a null pointer at the end, from which SetUp
// would build a string.
const char* const camera_roles[NAMED_CAMERA_COUNT] = {"Forward View",
                                                      "Tracking Camera 2",
                                                      "Rear Port Quarter",
                                                      "Rear View",
                                                      "Rear Starboard Quarter",
                                                      "Port View",
                                                      "Top View",
                                                      "Starboard View",
                                                      "Forward Port Quarter",
                                                      "Forward Starboard Quarter",
                                                      "Tracking Camera 4",
                                                      "Missile Camera",
                                                      "Victim Camera",
                                                      "TV Camera",
                                                      "External Port Quarter",
                                                      "External Starboard Quarter",
                                                      "External Top Quarter",
                                                      "External Bottom Quarter",
                                                      "External Front Quarter",
                                                      "External Rear Quarter",
                                                      "Boarding camera"};

// One entry of the sample map: the key and the modifiers that must be down.
struct MapKey {
    std::string action;
    // The result of map_button_number for the key's name, or -1 from key_of when the action is not
    // in the map.
    int button;
    std::string modifiers;  // "U" none, else letters S, C, A
};

std::string sample_map_text()
{
    // Reads the map in the source tree, the same file that SetUp copies for map_load, so the keys
    // pressed and the keys bound come from one text. A file that cannot be opened gives an empty
    // text and so no keys.
    std::ifstream in(fs::path(DROV_SOURCE_DIR) / "data/game/data/io_maps/sim.iom", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the file again on each call. An action may have several entries, which stay in file order;
// key_of depends on that when it takes the first.
std::vector<MapKey> sample_buttons()
{
    std::vector<MapKey> keys;
    std::istringstream lines(sample_map_text());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, action, type, key, mask, state;
        // The mask is read only to get to the state behind it. Taking words rather than columns
        // also drops a carriage return, which the binary read would leave at the end of a line.
        words >> keyword >> action >> type >> key >> mask >> state;
        if (keyword == "BUTTON")
            keys.push_back({action, map_button_number(key.c_str()), state});
    }
    return keys;
}

// The flight's observable values that actions change, as "name value" lines.
std::vector<std::string> observed()
{
    char volumes[64];
    // Two decimals hide the rounding of float steps, so 0.25 plus a step reads as 0.35. The bar is
    // only there to split one buffer into two lines.
    std::snprintf(volumes, sizeof volumes, "effects_volume %.2f|wso_volume %.2f", effects_volume, wso_volume);
    const std::string v = volumes;
    // effect_of compares two of these lists index by index, so the number and order of the lines
    // must not depend on the state. The order also fixes how a table row lists its changes, as
    // with sim_screen_state before sim_transition_code.
    return {"app_quit " + std::to_string(app_quit),
            "animation_enabled " + std::to_string(animation_enabled),
            v.substr(0, v.find('|')),
            v.substr(v.find('|') + 1),
            "star_level " + std::to_string(star_level),
            "sim_screen_state " + std::to_string(sim_screen_state),
            "sim_transition_code " + std::to_string(sim_transition_code),
            "player_target_id " + sendlog_role(player_target_id),
            "flight_control_on " + std::to_string(flight_control_on),
            "grab_counter " + std::to_string(grab_counter),
            "take_recording " + std::to_string(take_recording)};
}

// Paths are relative and use forward slashes, so rows can say "save/profile.dat" on any platform.
// The set sorts them, which is why quelmvid.rep comes before quelmvid.sav in its row.
std::set<std::string> files_below(const fs::path& folder)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), folder).generic_string());
    return files;
}

class SimActions : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // The virtual devices come up before the map that binds to them; TearDown takes them down
        // in the opposite order.
        vbutton_setup();
        vanalog_setup();
        vpov_setup();
        map_setup();
        saved_control_device = control_device;
        control_device = control_keyboard_mouse;
        // Without option flags no group of keys is left out, so the table can expect each action
        // to be bound.
        option_flags = 0;
        // Arities count the receiver, and only selectors named here reach the log. The entries
        // with id_arg1 or id_arg2 are those whose rows show a role in place of a number.
        sendlog_declare({{"eject", 1, 0},
                         {"alter_speed", 2, 0},
                         {"match_speed", 1, 0},
                         {"gate_out", 1, 0},
                         {"turbo", 1, 0},
                         {"set_speed", 2, 0},
                         {"fire", 2, 0},
                         {"next_weapon", 1, 0},
                         {"linked_fire", 1, 0},
                         {"decoy", 1, 0},
                         {"sensor_sweep", 1, 0},
                         {"toggle_cloak", 1, 0},
                         {"set_preset", 3, id_arg2},
                         {"get_preset", 2, 0},
                         {"average_shields", 1, 0},
                         {"fore_shield", 1, 0},
                         {"aft_shield", 1, 0},
                         {"unlock_power", 1, 0},
                         {"select_power", 1, 0},
                         {"increase_power", 1, 0},
                         {"reduce_power", 1, 0},
                         {"lock_power", 1, 0},
                         {"maximum_power", 1, 0},
                         {"set_viewer", 2, id_arg1},
                         {"camera_change_mode", 2, 0},
                         {"chase_this", 2, id_arg1},
                         {"kill", 1, 0},
                         {"new_orders", 3, id_arg2}});
        // From here on objects are made of the class just declared, so this cannot move above
        // sendlog_declare.
        player_ship_id = sendlog_new("ship");
        for (int i = 0; i < NAMED_CAMERA_COUNT; ++i)
            named_camera_ids[i] = sendlog_new(camera_roles[i]);
        chase_camera_id = sendlog_new("chase");
        viewer_object_id = sendlog_new("viewer");
        // Starts on an ordinary camera, because leaving the boarding camera adds a kill and gives
        // the controls back.
        viewer_id = named_camera_ids[CAMERA_FORWARD_VIEW - 1];
        wingman_id = sendlog_new("wingman");
        target = sendlog_new("target");
        // A different object from the target, so that retrieving a preset shows as a change of
        // player_target_id.
        sendlog_set_preset_answer(sendlog_new("preset target"));
        // Without this flag the wingman's orders and screen do nothing.
        campaign_write_i32(CS_WINGMAN_FLAG, 1);
        sim_class_link.ship_max_speed = [](int32_t) { return simacts_top_speed; };
        // The copy is in place before effect_of takes its first list of files, so it is not
        // reported as new.
        fs::copy_file(fs::path(DROV_SOURCE_DIR) / "data/game/data/io_maps/sim.iom", temp / "sim.iom");
        ASSERT_EQ(map_load(current_path, "sim.iom"), 1);
    }

    void TearDown() override
    {
        map_unload("sim.iom");
        map_tidyup();
        vpov_tidyup();
        vanalog_tidyup();
        vbutton_tidyup();
        control_device = saved_control_device;
        option_flags = 0;
        simacts_reset();
        sendlog_reset();
        stratactions_reset();
        player_target_id = 0;
        flight_control_on = 0;
        star_level = 0;
        take_frame_number = 0;
        SimTest::TearDown();
    }

    // The values each action starts from in the table.
    void start_values()
    {
        // A recording left running by the start_record row is closed here, before the next
        // snapshot. take_recording is therefore 0 both before and after the stop_record press, and
        // that row lists only the file.
        if (take_recording) {
            take_recording = 0;
            close_replay();
        }
        // The values are picked so that an action moves them: switches start opposite to what
        // their action sets, and both volumes leave room for a step of 0.1 up or down.
        app_quit = 0;
        animation_enabled = 1;
        effects_volume = 0.25f;
        wso_volume = 0.5f;
        star_level = 3;
        sim_screen_state = SIM_STATE_FLIGHT;
        sim_transition_code = 0;
        player_target_id = target;
        flight_control_on = 0;
        // Cleared last, so that nothing sent while the values were being put back counts as an
        // effect of the press.
        sendlog().clear();
        // One recorded frame, so that the exit action has a profile to write.
        stage_profile[0][STAGE_SIM] = 1;
    }

    // Looks for each letter by itself, so "SC" works both Shift and Ctrl, while "U" matches none
    // and leaves the modifiers alone.
    static void set_modifiers(const std::string& modifiers, int state)
    {
        if (modifiers.find('S') != std::string::npos)
            vbutton_set_state(button_shift, state);
        if (modifiers.find('C') != std::string::npos)
            vbutton_set_state(button_ctrl, state);
        if (modifiers.find('A') != std::string::npos)
            vbutton_set_state(button_alt, state);
    }

    // Presses and releases the key with its modifiers, with one frame of held bindings while it is down.
    static void press(const MapKey& key)
    {
        // The modifiers go down before the key and come up after it, so they are down at the
        // moment the key's binding is looked up. The one held update is what makes fire send,
        // since its binding acts per frame and not on the press.
        set_modifiers(key.modifiers, 1);
        vbutton_set_state(key.button, 1);
        vbutton_update_held();
        vbutton_set_state(key.button, 0);
        set_modifiers(key.modifiers, 0);
    }

    static MapKey key_of(const std::string& action)
    {
        for (const MapKey& key : sample_buttons())
            if (key.action == action)
                return key;
        // Marks the test as failed but lets it go on, so one missing action does not hide the
        // results of the others.
        ADD_FAILURE() << action << " is not in sim.iom";
        return {action, -1, "U"};
    }

    // The sends, the changed values and the new files of one press of the action's first key.
    std::vector<std::string> effect_of(const std::string& action)
    {
        // Must come before both snapshots; otherwise the resets themselves would show up as
        // changes. For exit_game, app_quit then goes from 0 to 1 and gives "app_quit 1", followed
        // by "new save/profile.dat".
        start_values();
        const std::vector<std::string> before = observed();
        const std::set<std::string> files_before = files_below(temp);
        press(key_of(action));
        std::vector<std::string> effect = sendlog();
        const std::vector<std::string> after = observed();
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                effect.push_back(after[i]);
        // Finds files by name only: one that was there already and is written again is not listed.
        for (const std::string& file : files_below(temp))
            if (!files_before.count(file))
                effect.push_back("new " + file);
        return effect;
    }

    int32_t saved_control_device = 0;
    int32_t target = 0;
};

struct ActionCase {
    const char* action;
    std::vector<std::string> effect;
};

// The expected lists are in the order effect_of builds: sends, changed values, new files. The rows
// run one after another in the same folder, so a file counts as new only in the first row that
// makes it. An empty list means that the press has no effect the test can see.
const std::vector<ActionCase>& action_table()
{
    static const std::vector<ActionCase> table = {
        {"exit_game", {"app_quit 1", "new save/profile.dat"}},
        {"eject", {"ship.eject"}},
        {"animation_toggle", {"animation_enabled 0"}},
        {"increase_speed", {"ship.alter_speed 1"}},
        {"decrease_speed", {"ship.alter_speed -1"}},
        {"match_speed", {"ship.match_speed"}},
        {"gate_out", {"ship.gate_out"}},
        {"turbo", {"ship.turbo"}},
        {"max_speed", {"ship.set_speed 300"}},
        {"two_thirds_speed", {"ship.set_speed 201"}},
        {"one_third_speed", {"ship.set_speed 99"}},
        {"zero_speed", {"ship.set_speed 0"}},
        {"grab_frame", {"grab_counter 1", "new save/screens/grab0000.pcx"}},
        {"fire", {"ship.fire 0"}},
        {"weapon_cycle", {"ship.next_weapon"}},
        {"toggle_linked_fire", {"ship.linked_fire"}},
        {"release_decoy", {"ship.decoy"}},
        {"sensor_sweep", {"ship.sensor_sweep"}},
        {"toggle_cloak", {"ship.toggle_cloak"}},
        {"camera_1", {"viewer.set_viewer Rear Port Quarter"}},
        {"camera_2", {"viewer.set_viewer Rear View"}},
        {"camera_3", {"viewer.set_viewer Rear Starboard Quarter"}},
        {"camera_4", {"viewer.set_viewer Port View"}},
        {"camera_5", {"viewer.set_viewer Top View"}},
        {"camera_6", {"viewer.set_viewer Starboard View"}},
        {"camera_7", {"viewer.set_viewer Forward Port Quarter"}},
        {"camera_8", {"viewer.set_viewer Forward View"}},
        {"camera_9", {"viewer.set_viewer Forward Starboard Quarter"}},
        {"chase_camera", {"viewer.set_viewer chase", "chase.camera_change_mode 2", "chase.chase_this ship"}},
        {"external_cam_1", {"viewer.set_viewer External Port Quarter"}},
        {"external_cam_2", {"viewer.set_viewer External Starboard Quarter"}},
        {"external_cam_3", {"viewer.set_viewer External Top Quarter"}},
        {"external_cam_4", {"viewer.set_viewer External Bottom Quarter"}},
        {"external_cam_5", {"viewer.set_viewer External Front Quarter"}},
        {"external_cam_6", {"viewer.set_viewer External Rear Quarter"}},
        {"tracking_cam", {"viewer.set_viewer Tracking Camera 4"}},
        // The HUD keeps no contacts, colours or modes yet: its actions change nothing here.
        {"fast_lock_on", {}},
        {"target_enemy", {}},
        {"target_nearest", {}},
        {"target_attacker", {}},
        {"select_next_target", {}},
        {"select_previous_target", {}},
        {"hud_colour", {}},
        {"hud_toggle", {}},
        {"preset_1", {"ship.set_preset 0 target"}},
        {"preset_2", {"ship.set_preset 1 target"}},
        {"preset_3", {"ship.set_preset 2 target"}},
        {"retrieve_preset_1", {"ship.get_preset 0", "player_target_id preset target"}},
        {"retrieve_preset_2", {"ship.get_preset 1", "player_target_id preset target"}},
        {"retrieve_preset_3", {"ship.get_preset 2", "player_target_id preset target"}},
        {"exit_screen", {"sim_screen_state 11", "sim_transition_code 17"}},
        {"map_screen", {"sim_screen_state 2", "sim_transition_code 13"}},
        {"help_screen", {"sim_screen_state 3", "sim_transition_code 7"}},
        {"wingman_screen", {"sim_screen_state 4", "sim_transition_code 9"}},
        {"damage_screen", {"sim_screen_state 1", "sim_transition_code 5"}},
        {"briefing_screen", {"sim_screen_state 5", "sim_transition_code 1"}},
        {"average_shields", {"ship.average_shields"}},
        {"fore_shield", {"ship.fore_shield"}},
        {"aft_shield", {"ship.aft_shield"}},
        {"reset_power", {"ship.unlock_power"}},
        {"select_power", {"ship.select_power"}},
        {"increase_power", {"ship.increase_power"}},
        {"reduce_power", {"ship.reduce_power"}},
        {"lock_power", {"ship.lock_power"}},
        {"unlock_power", {"ship.unlock_power"}},
        {"maximum_power", {"ship.maximum_power"}},
        {"wingman_break", {"wingman.new_orders 100 0"}},
        {"wingman_cover", {"wingman.new_orders 101 0"}},
        {"wingman_status", {"wingman.new_orders 102 0"}},
        {"wingman_help", {"wingman.new_orders 103 0"}},
        {"wingman_gate_out", {"wingman.new_orders 104 0"}},
        {"wingman_my_target", {"wingman.new_orders 105 target"}},
        {"wingman_continue", {"wingman.new_orders 106 0"}},
        {"fx_volume_up", {"effects_volume 0.35"}},
        {"fx_volume_down", {"effects_volume 0.15"}},
        {"wso_volume_up", {"wso_volume 0.60"}},
        {"wso_volume_down", {"wso_volume 0.40"}},
        {"hud_mode_toggle", {}},
        {"mem_debug", {}},
        {"starmap_cycle", {"star_level 4"}},
        {"start_record", {"take_recording 1", "new quelmvid.rep", "new quelmvid.sav"}},
        {"stop_record", {"new quelmvid.hwm"}},
        {"frame_rate_toggle", {}},
    };
    return table;
}

TEST_F(SimActions, EveryActionOfTheSampleMapIsBoundWithItsEffect)
{
    ASSERT_EQ(simacts_register(), 1);
    std::set<std::string> in_table;
    for (const ActionCase& c : action_table()) {
        // Collecting the names allows a check in both directions: a row without a key fails in
        // key_of, and a key without a row fails in the second loop.
        in_table.insert(c.action);
        EXPECT_EQ(effect_of(c.action), c.effect) << c.action;
    }
    for (const MapKey& key : sample_buttons()) {
        EXPECT_TRUE(in_table.count(key.action)) << key.action << " of sim.iom has no row";
        // A negative number would mean that the key's name was not recognised.
        EXPECT_GE(key.button, 0) << key.action;
    }
}

TEST_F(SimActions, EveryKeyOfAnActionReachesIt)
{
    ASSERT_EQ(simacts_register(), 1);
    for (const MapKey& key : sample_buttons()) {
        // effect_of presses just the first key of an action; here each entry of these three is
        // pressed, so second keys are covered too.
        if (key.action != "fire" && key.action != "weapon_cycle" && key.action != "target_enemy")
            continue;
        start_values();
        press(key);
        // target_enemy sends nothing, so for it the check is only that the press leaves the log
        // empty.
        EXPECT_EQ(sendlog().size(), key.action == "target_enemy" ? 0u : 1u) << key.action;
    }
}

TEST_F(SimActions, HeldFireSendsEveryFrameAndEjectOnce)
{
    ASSERT_EQ(simacts_register(), 1);
    start_values();
    const MapKey fire = key_of("fire");
    vbutton_set_state(fire.button, 1);
    for (int frame = 0; frame < 3; ++frame)
        vbutton_update_held();
    vbutton_set_state(fire.button, 0);
    // One more update after the release: a binding that went on firing would add a fourth line.
    vbutton_update_held();
    EXPECT_EQ(sendlog(), (std::vector<std::string>{"ship.fire 0", "ship.fire 0", "ship.fire 0"}));

    sendlog().clear();
    const MapKey eject = key_of("eject");
    // Eject keeps its modifiers down over the same three updates, so the single send comes from
    // how it is bound and not from a modifier let go early.
    set_modifiers(eject.modifiers, 1);
    vbutton_set_state(eject.button, 1);
    for (int frame = 0; frame < 3; ++frame)
        vbutton_update_held();
    vbutton_set_state(eject.button, 0);
    set_modifiers(eject.modifiers, 0);
    EXPECT_EQ(sendlog(), std::vector<std::string>{"ship.eject"});
}

TEST_F(SimActions, SpeedKeysDoNothingWithTheThrottleOnAnAxis)
{
    // Has to be set before simacts_register, which decides from it whether to bind the speed keys.
    control_device |= control_throttle_axis;
    ASSERT_EQ(simacts_register(), 1);
    for (const char* action :
         {"increase_speed", "decrease_speed", "max_speed", "two_thirds_speed", "one_third_speed", "zero_speed"})
        EXPECT_TRUE(effect_of(action).empty()) << action;
    // Turbo still answers, which shows that only the speed keys were left out and that the map
    // itself works.
    EXPECT_EQ(effect_of("turbo"), std::vector<std::string>{"ship.turbo"});
}

TEST_F(SimActions, VolumeStepsStayWithinZeroAndOne)
{
    ASSERT_EQ(simacts_register(), 1);
    struct VolumeCase {
        const char* action;
        float start;
        float end;
    };
    const VolumeCase cases[] = {
        {"fx_volume_up", 0.95f, 1.0f},  {"fx_volume_down", 0.05f, 0.0f}, {"fx_volume_up", 1.0f, 1.0f},
        {"fx_volume_down", 0.0f, 0.0f}, {"wso_volume_up", 0.95f, 1.0f},  {"wso_volume_down", 0.05f, 0.0f},
        {"wso_volume_up", 1.0f, 1.0f},  {"wso_volume_down", 0.0f, 0.0f},
    };
    for (const VolumeCase& c : cases) {
        // Both volumes get the start value, and the action's prefix picks the one to compare. With
        // steps of 0.1, 0.95 would go to 1.05 and 0.05 to -0.05 if the ends did not hold them.
        effects_volume = wso_volume = c.start;
        press(key_of(c.action));
        EXPECT_FLOAT_EQ(std::string(c.action).rfind("fx", 0) == 0 ? effects_volume : wso_volume, c.end)
            << c.action << " from " << c.start;
    }
    wso_volume = 1.0f;
    // Ten steps of 0.1 would do in exact arithmetic, but floats leave a small remainder; the two
    // extra steps make sure the lower limit is reached, so the comparison with 0 can be exact.
    for (int step = 0; step < 12; ++step)
        press(key_of("wso_volume_down"));
    EXPECT_EQ(wso_volume, 0.0f);
}

TEST_F(SimActions, StarmapCycleRunsThroughSixLevels)
{
    ASSERT_EQ(simacts_register(), 1);
    // The next level is (level + 1) modulo 6, also from values outside the range: 5 goes to 0, 6
    // to 1 and 7 to 2.
    const std::pair<int32_t, int32_t> cases[] = {{3, 4}, {4, 5}, {5, 0}, {0, 1}, {7, 2}, {6, 1}};
    for (const auto& [from, to] : cases) {
        star_level = from;
        press(key_of("starmap_cycle"));
        EXPECT_EQ(star_level, to) << "from " << from;
    }
}

TEST_F(SimActions, CamerasChangeNothingOnceTheShipIsDestroyedOrHasLeft)
{
    ASSERT_EQ(simacts_register(), 1);
    world_of(player_ship_id)->strength = 0;
    EXPECT_TRUE(effect_of("camera_5").empty());
    // The ship is alive again, so from here only the exit gate can be what stops the cameras.
    world_of(player_ship_id)->strength = 1;
    sim_class_link.ship_passed_exit_gate = [](int32_t) { return 1; };
    EXPECT_TRUE(effect_of("camera_5").empty());
    EXPECT_TRUE(effect_of("chase_camera").empty());
}

TEST_F(SimActions, LeavingTheBoardingCameraKillsItAndGivesTheControlsBack)
{
    ASSERT_EQ(simacts_register(), 1);
    // start_values does not touch viewer_id, so the boarding camera is still the current one when
    // effect_of presses the key.
    viewer_id = named_camera_ids[CAMERA_BOARDING - 1];
    // The kill has to come first, before the viewer moves to the chase camera. flight_control_on
    // stands last only because effect_of lists changed values after the sends.
    EXPECT_EQ(effect_of("chase_camera"),
              (std::vector<std::string>{"Boarding camera.kill", "viewer.set_viewer chase", "chase.camera_change_mode 2",
                                        "chase.chase_this ship", "flight_control_on 1"}));
}

TEST_F(SimActions, ACameraKeyWithoutThePlayersShipStops)
{
    ASSERT_EQ(simacts_register(), 1);
    // The ship is taken away after registration, so the stop shows that its id is read when the
    // key is pressed.
    player_ship_id = 0;
    const MapKey key = key_of("camera_8");
    // Only the key going down is inside the call, as that is where the stop is raised; the release
    // follows outside it, so the button does not stay down.
    EXPECT_EQ(expect_game_stop([&] { vbutton_set_state(key.button, 1); }), "simacts.cpp 172");
    vbutton_set_state(key.button, 0);
}

TEST_F(SimActions, WingmanOrdersNeedAWingmanAndMyTargetATarget)
{
    ASSERT_EQ(simacts_register(), 1);
    start_values();
    // effect_of would set the target again through start_values, so this case presses the key
    // itself. The order is still sent, with 0 as its target.
    player_target_id = 0;
    press(key_of("wingman_my_target"));
    EXPECT_EQ(sendlog(), std::vector<std::string>{"wingman.new_orders 105 0"});

    campaign_write_i32(CS_WINGMAN_FLAG, 0);
    EXPECT_TRUE(effect_of("wingman_break").empty());
    // A value that no flight state has, so the later check proves that the key wrote the state
    // even though the screen did not open.
    sim_previous_state = -1;
    EXPECT_TRUE(effect_of("wingman_screen").empty());
    EXPECT_EQ(sim_previous_state, SIM_STATE_FLIGHT) << "the toggle still records the state it was asked in";
}

TEST_F(SimActions, OptionFlagsLeaveTheAutomaticSystemsKeysUnbound)
{
    struct OptionCase {
        uint32_t flag;
        std::vector<const char*> unbound;
        const char* still_bound;
    };
    const OptionCase cases[] = {
        {AUTO_DAMAGE_CONTROL, {"damage_screen"}, "average_shields"},
        {AUTO_SHIELDS, {"average_shields", "fore_shield", "aft_shield"}, "select_power"},
        {AUTO_POWER,
         {"reset_power", "select_power", "increase_power", "reduce_power", "lock_power", "unlock_power",
          "maximum_power"},
         "damage_screen"},
    };
    for (const OptionCase& c : cases) {
        // Each case begins with a freshly loaded map, so bindings of the case before cannot
        // answer: average_shields must work in the first case and be silent in the second.
        map_unload("sim.iom");
        ASSERT_EQ(map_load(current_path, "sim.iom"), 1);
        option_flags = static_cast<int32_t>(c.flag);
        ASSERT_EQ(simacts_register(), 1);
        for (const char* action : c.unbound)
            EXPECT_TRUE(effect_of(action).empty()) << action << " with flag " << c.flag;
        // The action from another group shows that the flag takes away its own keys and not the
        // whole registration.
        EXPECT_FALSE(effect_of(c.still_bound).empty()) << c.still_bound << " with flag " << c.flag;
    }
}

TEST_F(SimActions, OverlayTogglesAreIgnoredOnceTheMissionIsOver)
{
    ASSERT_EQ(simacts_register(), 1);
    for (const char* action :
         {"exit_screen", "map_screen", "help_screen", "wingman_screen", "damage_screen", "briefing_screen"}) {
        start_values();
        // Set after start_values, which puts the state back to flight; for the same reason the key
        // is pressed directly and not through effect_of.
        sim_screen_state = SIM_STATE_MISSION_OVER;
        press(key_of(action));
        EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER) << action;
        EXPECT_EQ(sim_transition_code, 0) << action;
    }
}

TEST_F(SimActions, AnOverlayKeyClosesItsOwnOverlay)
{
    ASSERT_EQ(simacts_register(), 1);
    start_values();
    press(key_of("map_screen"));
    // Clears the code of the opening, so that the one checked below can only come from the second
    // press. The screen state is left as it is, because the second press has to find the map open.
    sim_transition_code = 0;
    press(key_of("map_screen"));
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    EXPECT_EQ(sim_transition_code, TRANSITION_MAP_LEAVE);
}

TEST_F(SimActions, TheFourAxesFollowTheirJoystickAxes)
{
    ASSERT_EQ(simacts_register(), 1);
    // The position in the list is the joystick channel: 0 yaw, 1 pitch, 2 throttle, 3 roll. The
    // four values differ, so two swapped channels would be noticed.
    const std::pair<int32_t*, int32_t> axes[] = {
        {&axis_yaw, 1200}, {&axis_pitch, -32767}, {&axis_throttle, 32767}, {&axis_roll, -5}};
    // Sets the four channels before checking any, so a channel that also wrote to another's axis
    // would show. The values arrive unscaled, up to both ends at 32767 and -32767.
    for (int channel = 0; channel < 4; ++channel)
        vanalog_set(channel, axes[channel].second);
    for (const auto& [axis, value] : axes)
        EXPECT_EQ(*axis, value);
}

TEST_F(SimActions, AGrabKeepsTheGrabsOfEarlierRuns)
{
    ASSERT_EQ(simacts_register(), 1);
    fs::create_directories(temp / "save/screens");
    std::ofstream(temp / "save/screens/grab0000.pcx") << "earlier";
    std::ofstream(temp / "save/screens/grab0001.pcx") << "earlier";
    // Stands for a new run, whose counter knows nothing of the two files on disk. The grab has to
    // skip 0000 and 0001 and take 0002, which leaves the counter at 3.
    grab_counter = 0;
    press(key_of("grab_frame"));
    EXPECT_EQ(grab_counter, 3);
    std::ifstream earlier(temp / "save/screens/grab0000.pcx");
    std::string text;
    earlier >> text;
    EXPECT_EQ(text, "earlier");
    std::ifstream grab(temp / "save/screens/grab0002.pcx", std::ios::binary);
    ASSERT_TRUE(grab.good());
    // The first byte of a PCX file is 0x0A, so this tells a real picture from an empty file.
    EXPECT_EQ(grab.get(), 0x0A) << "a PCX file";
}

TEST_F(SimActions, CameraKeysCarryTheCamerasOfTheirRegistration)
{
    const int32_t first_chase = chase_camera_id;
    ASSERT_EQ(simacts_register(), 1);
    // Changed after registration: the key must still send the id it was bound with, unlike the
    // ship's id, which is read at the press.
    chase_camera_id = sendlog_new("later chase");
    EXPECT_EQ(effect_of("chase_camera").front(), "viewer.set_viewer chase");
    chase_camera_id = first_chase;
}
}  // namespace
