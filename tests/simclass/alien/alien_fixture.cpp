// The aliens' test fixture.
#include "alien_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/utils/readdata.h"
#include "graphics/view/render.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/simglobals.h"
#include "simclass/alien/alien.h"
#include "simclass/player/upnship.h"
#include "simclass/sound/owsound.h"

namespace fs = std::filesystem;

namespace {
// Holds the whole of the global weapon_table while a test runs. SetUp fills it and TearDown copies
// it back, so a test may rewrite weapon values, as the aim test does for the spines, without
// changing the next test.
weapon_record saved_table[WEAPON_COUNT];

// Node "body" holds every point of the shape; it turns 90 degrees about y over frames 0 to 10.
const char* const NEAR_ANIMATION =
    "QXTAnimation 1\n"
    "1 0 10\n"
    "body \"body\" 36 0 0 0 0\n"
    "  0 0 0 0 0\n"
    "  0 1 65536 65536 65536\n"
    "  0 2 0 0 0\n"
    "  10 2 0 90 0\n"
    "  -2 End\n";
}  // namespace

// Builds the block from the type number alone, with each test picking its lines separately. Type
// 12 passes both: it gets the two-entry shape list, strength 1012 and crystal. Type 3 gets
// "al3.fsd", strength 1003 and no MATERIAL line.
std::string AlienTest::type_block(int type)
{
    std::string block = "OBJECT \"Test alien " + std::to_string(type) + "\"\n";
    if (type == 4 || type == 10 || type == 12)
        block += "    SHAPELIST\n        SHAPE \"alnear.fsd\" 100\n        SHAPE \"alfar.fsd\" 1000\n    ENDSHAPES\n";
    else
        block += "    SHAPE \"al" + std::to_string(type) + ".fsd\"\n";
    block += "    STRENGTH " + std::to_string(1000 + type) + "\n    DAMAGE_INDEX 4\n";
    if (type == 11 || type == 12)
        block += "    MATERIAL 1 CRYSTAL\n";
    else if (type != 3)
        block += "    MATERIAL 2 FLESH\n";
    block +=
        "    SPEED 50\n    AGILITY 10\n    WEAPON SPINES 0 0 4\n"
        "    SOUND AMBIENT \"a_ambient\"\n    SOUND INJURY \"a_injury\"\n    SOUND DEATH \"a_death\"\n";
    return block + "END\n";
}

// Opening the stream truncates the old file, so the table is replaced whole and in index order.
// The stream closes on return, which leaves the file complete for whatever loads it next.
void AlienTest::write_all()
{
    unittypes_tidyup();
    std::ofstream out(temp / "data" / "language" / "english" / "aliens.dat", std::ios::binary);
    for (const std::string& block : blocks)
        out << block;
}

// The block is kept in blocks, so a later call for another type still writes this one. The index
// is not checked: type must be 0 to 15.
void AlienTest::write_table(int type, const std::string& block)
{
    blocks[type] = block;
    write_all();
}

void AlienTest::SetUp()
{
    ShipsTest::SetUp();
    std::memcpy(saved_table, weapon_table, sizeof saved_table);
    for (int type = 0; type < 16; ++type)
        blocks[type] = type_block(type);
    write_all();
    for (int type = 0; type < 16; ++type)
        copy_shape("mine.fsd", ("al" + std::to_string(type) + ".fsd").c_str());
    for (const char* name :
         {"alnear.fsd", "alfar.fsd", "ballh.fsd", "ballc.fsd", "thun_fir.fsd", "thun_re4.fsd", "thun_mov.fsd"})
        copy_shape("mine.fsd", name);
    // The temporary stream is closed at the end of the statement, so the animation is on disk
    // before an alien can be made.
    std::ofstream(temp / "data" / "shapes" / "alnear.fkf", std::ios::binary) << NEAR_ANIMATION;
    const fs::path wavs = temp / "data" / "wavs";
    fs::create_directories(wavs);
    for (const char* name : {"a_ambient.wav", "a_injury.wav", "a_death.wav"})
        fs::copy_file(fs::path(DROV_SOURCE_DIR) / "data/game/data/wavs/gatein.wav", wavs / name,
                      fs::copy_options::overwrite_existing);
    ow_sound_reset_for_tests();
    ow_sound_init();
    mode_upd_load();
    // Aliens near the origin are in the view's range.
    view_viewer_position = {0, 0, 0};
    // Made last, after the base SetUp. make_alien passes this id as the parent, so it has to exist
    // before a test makes its first alien.
    formation = make_watcher();
    answers()[formation].team = 2;
}

// Alien state goes first and the base fixture last, the reverse of SetUp. Clearing player_ship_id
// keeps the next test from starting with the id of a ship from this one.
void AlienTest::TearDown()
{
    alien_tidyup();
    alien_ground_for_tests(nullptr);
    unittypes_tidyup();
    mode_upd_reset_for_tests();
    ow_sound_reset_for_tests();
    std::memcpy(weapon_table, saved_table, sizeof saved_table);
    player_ship_id = 0;
    ShipsTest::TearDown();
}

int32_t AlienTest::make_alien(int32_t type, int32_t x, int32_t y, int32_t z)
{
    return new_alien(static_cast<uint16_t>(type), formation, x, y, z);
}

alien_instance* AlienTest::alien(int32_t id) { return alien_of(id); }

// The recon type is set before the ship is attached. A second call makes another ship and moves
// player_ship_id to it; the earlier ship is not removed here.
int32_t AlienTest::make_player_ship(int16_t recon_type)
{
    const int32_t id = new_object(upnship_class);
    upnship_of(id)->recon_type = recon_type;
    attach_object(id);
    player_ship_id = id;
    return id;
}
