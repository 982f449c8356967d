// The flight tests' committed data tree (tests/sim/kit/fixtures): running its generator afresh on
// today's sample data gives the same files with the same bytes, none missing and none left over, so the
// flights are tested on the data the game ships.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "test_support.h"

namespace {
namespace fs = std::filesystem;

// Every file under `folder` by its bytes.
std::map<std::string, std::string> files_of(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(KitFixtures, RegeneratingTheTreeGivesTheCommittedFiles)
{
    // A Python run and a byte comparison: nothing the sanitizers could see.
    if (built_with_sanitizers())
        GTEST_SKIP() << "the generator's output is compared in the normal build";
    const fs::path out = make_temp_dir();
    const std::string command =
        "/usr/bin/python3 " + source_path("tests/sim/kit/make_fixtures.py") + " " + out.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::map<std::string, std::string> generated = files_of(out);
    const std::map<std::string, std::string> committed = files_of(source_path("tests/sim/kit/fixtures"));
    ASSERT_FALSE(generated.empty()) << "the generator wrote nothing";
    for (const auto& [name, bytes] : generated) {
        const auto found = committed.find(name);
        if (found == committed.end()) {
            ADD_FAILURE() << name << " is made by the generator but not committed";
            continue;
        }
        EXPECT_TRUE(found->second == bytes) << name << " differs from what the generator makes";
    }
    for (const auto& [name, bytes] : committed)
        EXPECT_TRUE(generated.count(name)) << name << " is committed but no longer made by the generator";
    fs::remove_all(out);
}
}  // namespace
