// Tests of the named sound effects: the seventeen samples of the game's data, the sample cache's
// names, misses and second missions, and the default attenuation.
#include "simclass/sound/owsound.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files/fileio.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "kit/simkit.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own copy of the samples, so that it can add files or folders without
// touching the source tree. The sound module is reset before and after, so cached handles do not
// pass from one test to the next.
class OwSound : public SimTest {
protected:
    void SetUp() override
    {
        // Must come first, because the samples' folder is built under the temp path used below.
        SimTest::SetUp();
        ow_sound_reset_for_tests();
        wavs = temp / "data" / "wavs";
        fs::create_directories(wavs);
        // The game's own samples, as the data generator writes them (the crew's folders stay behind).
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(DROV_SOURCE_DIR) / "data/game/data/wavs"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), wavs / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        ow_sound_reset_for_tests();
        SimTest::TearDown();
    }
    // Another sample under a new name.
    void copy_sample(const char* from, const char* to) const { fs::copy_file(wavs / from, wavs / to); }

    fs::path wavs;
};

// Loads each effect and requires a handle that is neither 0 nor one seen earlier in the loop, so a
// missing sample and two effects sharing a handle both fail.
TEST_F(OwSound, TheSeventeenEffectsLoadFromTheGamesSamples)
{
    ow_sound_init();
    std::vector<int32_t> handles;
    for (int32_t number = 0; number < EFFECT_COUNT; ++number) {
        const int32_t handle = ow_sound_effect(number);
        EXPECT_NE(handle, 0) << ow_effect_names[number];
        EXPECT_EQ(std::count(handles.begin(), handles.end(), handle), 0) << ow_effect_names[number];
        handles.push_back(handle);
    }
    EXPECT_EQ(sstage_error_count(), 0);
    // The numbers just outside the valid range, 0 to EFFECT_COUNT - 1, answer 0.
    EXPECT_EQ(ow_sound_effect(-1), 0);
    EXPECT_EQ(ow_sound_effect(EFFECT_COUNT), 0);
}

// The lookup by name ignores case and accepts the .wav ending, and a null name answers 0.
TEST_F(OwSound, EffectsArePlayedByName)
{
    ow_sound_init();
    EXPECT_EQ(ow_sound_named_effect("gatein"), ow_sound_effect(EFFECT_GATE_IN));
    EXPECT_EQ(ow_sound_named_effect("GateBang"), ow_sound_effect(EFFECT_GATE_BANG));
    EXPECT_EQ(ow_sound_named_effect("gateout.wav"), ow_sound_effect(EFFECT_GATE_OUT));
    EXPECT_EQ(ow_sound_named_effect(nullptr), 0);
}

TEST_F(OwSound, NamesInAnyCaseWithOrWithoutTheEndingShareOneOpen)
{
    ow_sound_init();
    EXPECT_EQ(ow_sound_load("ALARM"), ow_sound_effect(EFFECT_ALARM));
    // The copy is made without an overwrite option and throws if the target exists, so the new
    // name must not be among the game's samples.
    copy_sample("alarm.wav", "horn.wav");
    copy_sample("clang.wav", "bell.wav");
    // Handles serve as a count of opens: had one of the three other spellings opened the file
    // again, bell.wav would get a handle beyond handle + 1.
    const int32_t handle = ow_sound_load("horn");
    ASSERT_NE(handle, 0);
    for (const char* name : {"HORN", "horn.wav", "Horn.WAV"})
        EXPECT_EQ(ow_sound_load(name), handle) << name;
    // Nothing else was opened meanwhile: the next sample takes the next handle.
    EXPECT_EQ(ow_sound_load("bell.wav"), handle + 1);
    EXPECT_EQ(ow_sound_load("BELL"), handle + 1);
}

TEST_F(OwSound, MissingSampleIsCachedAsNoneAndNotRetried)
{
    ow_sound_init();
    EXPECT_EQ(ow_sound_load("nothere"), 0);
    // Taken after the first failure. The second request uses another spelling of the same name,
    // and a retry would raise the count again.
    const int errors = sstage_error_count();
    EXPECT_GT(errors, 0);
    EXPECT_EQ(ow_sound_load("NOTHERE.WAV"), 0);
    EXPECT_EQ(sstage_error_count(), errors);
}

// A leading digit or underscore must work like a letter. Requiring different handles rules out
// both names landing in one shared cache entry.
TEST_F(OwSound, NamesThatBeginWithOtherCharactersAreCachedToo)
{
    ow_sound_init();
    copy_sample("select1.wav", "1up.wav");
    copy_sample("select2.wav", "_hum.wav");
    const int32_t one = ow_sound_load("1up");
    const int32_t hum = ow_sound_load("_hum");
    EXPECT_NE(one, 0);
    EXPECT_NE(hum, 0);
    EXPECT_NE(one, hum);
    EXPECT_EQ(ow_sound_load("1UP.wav"), one);
    EXPECT_EQ(ow_sound_load("_HUM"), hum);
}

// Both names are shorter than the four characters of ".wav", so neither can already carry the
// ending, not even "wav" itself.
TEST_F(OwSound, ShortNamesAlwaysGetTheEnding)
{
    ow_sound_init();
    copy_sample("select1.wav", "wav.wav");
    copy_sample("select2.wav", "ab.wav");
    EXPECT_NE(ow_sound_load("wav"), 0);
    EXPECT_NE(ow_sound_load("ab"), 0);
    EXPECT_EQ(sstage_error_count(), 0);
}

TEST_F(OwSound, NamesTooLongForASampleFileOpenNothing)
{
    ow_sound_init();
    copy_sample("select1.wav", "elevenchars.wav");
    EXPECT_NE(ow_sound_load("elevenchars"), 0);  // 15 characters with the ending
    // Twelve characters plus the four of ".wav" make 16, one more than the longest name accepted
    // above.
    EXPECT_EQ(ow_sound_load("twelve_chars"), 0);
    // Already 16 characters as given, and ".wav1" does not count as the ending.
    EXPECT_EQ(ow_sound_load("sixteen_chs.wav1"), 0);
    // Still zero, so the long names were turned down without a failed open, unlike a missing
    // sample, which raises the count.
    EXPECT_EQ(sstage_error_count(), 0);
    EXPECT_EQ(ow_sound_load(""), 0);
    EXPECT_EQ(ow_sound_load(nullptr), 0);
}

// A second init keeps the effects' handles but forgets the cached names. Before it, "clang" gives
// the effect's own handle; after it, the same name opens the file anew under another handle.
TEST_F(OwSound, SecondMissionKeepsTheEffectsButOpensNamesAgain)
{
    ow_sound_init();
    int32_t effects[EFFECT_COUNT];
    for (int32_t number = 0; number < EFFECT_COUNT; ++number)
        effects[number] = ow_sound_effect(number);
    EXPECT_EQ(ow_sound_load("clang"), effects[EFFECT_CLANG]);
    ow_sound_init();
    for (int32_t number = 0; number < EFFECT_COUNT; ++number)
        EXPECT_EQ(ow_sound_effect(number), effects[number]) << ow_effect_names[number];
    const int32_t again = ow_sound_load("clang");
    EXPECT_NE(again, 0);
    EXPECT_NE(again, effects[EFFECT_CLANG]);
}

TEST_F(OwSound, NewInstancesFadeFrom100To500Metres)
{
    ow_sound_init();
    const int32_t inst = sstage_make_inst(ow_sound_effect(EFFECT_ALARM), 0, 0, 1.0f, nullptr, 1, 0);
    // An assertion that stops the test, since the record is dereferenced next.
    ASSERT_NE(inst, 0);
    const sound_inst* const record = sstage_inst_record(inst);
    EXPECT_FLOAT_EQ(record->attenuation_start, 100.0f);
    EXPECT_FLOAT_EQ(record->attenuation_end, 500.0f);
    sstage_kill_inst(inst);
}

TEST_F(OwSound, SamplesComeFromWavsWhateverFolderWasSetLast)
{
    ow_sound_init();
    copy_sample("select2.wav", "zap.wav");
    // SetUp copies plain files and no subfolders, so this folder is new and empty. zap.wav lies
    // one level up, and a load that used the folder set last would miss it.
    fs::create_directories(temp / "data" / "wavs" / "wso1");
    fileio_path* const voices = fileio_define_path("wavs\\wso1", data_root);
    sstage_set_sample_dir(voices);
    fileio_free_path(voices);
    EXPECT_NE(ow_sound_load("zap"), 0);
}

TEST_F(OwSound, StoppingTheEngineWithoutAShipLeavesEverySoundPlaying)
{
    ow_sound_init();
    const int32_t inst = sstage_make_inst(ow_sound_effect(EFFECT_ALARM), 0, 0, 1.0f, nullptr, 1, 0);
    ASSERT_NE(inst, 0);
    // Makes sure the case under test is the one without a ship.
    ASSERT_EQ(player_ship_id, 0);
    ow_sound_stop_engine();
    // A record that can still be looked up shows that the instance was not killed.
    EXPECT_NE(sstage_inst_record(inst), nullptr);
    sstage_kill_inst(inst);
}
}  // namespace
