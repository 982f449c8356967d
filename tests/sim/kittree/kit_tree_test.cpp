// The flight tests' kept data tree: whatever one test does to it, the next test gets what a fresh copy
// of the sources would give.
#include "kit/kit_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// Makes the parent folders as needed and replaces any earlier content. The stream is a temporary,
// so the file is closed before the function returns.
void put(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every folder and file under `folder`: folders as "/", files by their bytes.
std::map<std::string, std::string> tree_of(const fs::path& folder)
{
    // The map sorts by relative path, so two trees compare equal whatever order the folders are
    // listed in. Folders have entries too, so a leftover empty one shows.
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(item.path(), folder).generic_string();
        if (item.is_directory()) {
            tree[relative] = "/";
            continue;
        }
        // An empty file gives an empty string. Inserting nothing sets the stream's fail bit, which
        // harms nothing, as each file gets its own stream.
        std::ostringstream bytes;
        bytes << std::ifstream(item.path(), std::ios::binary).rdbuf();
        tree[relative] = bytes.str();
    }
    return tree;
}

// Builds small sources and, with plain filesystem copies that do not go through the kit, the tree
// that a fill must give.
class KitTree : public testing::Test {
protected:
    void SetUp() override
    {
        sources = make_temp_dir();
        put(sources / "base/a.txt", "alpha");
        put(sources / "base/sub/b.txt", "bravo");
        put(sources / "base/sub/deep/c.txt", "charlie");
        put(sources / "extra/d.txt", "delta");
        put(sources / "single.dat", "single");
        // Covers the three forms of a source: a folder into the tree's root, a folder into a
        // nested one, and a single file under a new name.
        list = {{sources / "base", ""}, {sources / "extra", "data/extra"}, {sources / "single.dat", "data/one.dat"}};
        const fs::path fresh = make_temp_dir();
        fs::copy(sources / "base", fresh, fs::copy_options::recursive);
        // The copy below makes only the last folder of its target, so "data" has to exist first.
        fs::create_directories(fresh / "data");
        fs::copy(sources / "extra", fresh / "data/extra", fs::copy_options::recursive);
        fs::copy_file(sources / "single.dat", fresh / "data/one.dat");
        expected = tree_of(fresh);
        fs::remove_all(fresh);
    }
    void TearDown() override
    {
        for (const fs::path& folder : folders)
            fs::remove_all(folder);
        fs::remove_all(sources);
    }
    // Each fill needs an empty folder of its own; those given out here are removed in TearDown.
    fs::path new_test_folder()
    {
        folders.push_back(make_temp_dir());
        return folders.back();
    }

    fs::path sources;
    std::vector<KitTreeSource> list;
    std::map<std::string, std::string> expected;
    std::vector<fs::path> folders;
};

// One thing a test may do to its tree, with the name that a failure is traced by.
struct Change {
    const char* name;
    void (*apply)(const fs::path& tree);
};

// Paths here are those of the filled tree, not of the sources. Rewriting "alpha" as "ALPHA" keeps
// five bytes, so comparing sizes alone would miss it.
const Change changes[] = {
    {"nothing", [](const fs::path&) {}},
    {"rewritten, same size", [](const fs::path& t) { put(t / "a.txt", "ALPHA"); }},
    {"truncated", [](const fs::path& t) { std::ofstream(t / "sub/b.txt", std::ios::trunc); }},
    {"removed", [](const fs::path& t) { fs::remove(t / "data/one.dat"); }},
    {"folder removed", [](const fs::path& t) { fs::remove_all(t / "sub"); }},
    {"added", [](const fs::path& t) { put(t / "sub/deep/new.txt", "new"); }},
    {"folder added", [](const fs::path& t) { put(t / "saves/slot/x.sav", "x"); }},
    {"renamed away and back",
     [](const fs::path& t) {
         // The file ends under its old name and at its old size, with only its bytes changed.
         fs::rename(t / "data/extra/d.txt", t / "kept.txt");
         put(t / "kept.txt", "DELTA");
         fs::rename(t / "kept.txt", t / "data/extra/d.txt");
     }},
    {"folder renamed", [](const fs::path& t) { fs::rename(t / "sub/deep", t / "sub/shallow"); }},
    {"file made a folder",
     [](const fs::path& t) {
         // A folder now stands where the file belongs and has to go before the file can return.
         fs::remove(t / "a.txt");
         put(t / "a.txt/inside", "?");
     }},
    {"folder made a file",
     [](const fs::path& t) {
         // The reverse case: a file blocks the place of a folder and its contents.
         fs::remove_all(t / "data/extra");
         put(t / "data/extra", "flat");
     }},
    {"linked and unlinked",
     [](const fs::path& t) {
         // The bytes never change here, so the next tree must still match.
         fs::create_hard_link(t / "a.txt", t / "a2.txt");
         fs::remove(t / "a2.txt");
     }},
};

TEST_F(KitTree, EachTestGetsWhatAFreshCopyGivesWhateverTheTestBeforeItDid)
{
    // The tree kept at the end of a round goes into the next round's first fill, so that fill is
    // checked on a used tree as well.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const fs::path first = new_test_folder();
        kit_tree_fill(first, list);
        EXPECT_EQ(tree_of(first), expected);
        change.apply(first);
        kit_tree_keep(first);
        EXPECT_TRUE(fs::is_empty(first));
        const fs::path next = new_test_folder();
        kit_tree_fill(next, list);
        EXPECT_EQ(tree_of(next), expected);
        kit_tree_keep(next);
    }
}

// The kept tree was made from other sources, so it must not be used: anything beyond "d.txt", such
// as "left.txt", would show in the comparison.
TEST_F(KitTree, OtherSourcesAreCopiedAfresh)
{
    const fs::path first = new_test_folder();
    kit_tree_fill(first, list);
    put(first / "left.txt", "left behind");
    kit_tree_keep(first);
    const std::vector<KitTreeSource> other = {{sources / "extra", ""}};
    const fs::path next = new_test_folder();
    kit_tree_fill(next, other);
    EXPECT_EQ(tree_of(next), (std::map<std::string, std::string>{{"d.txt", "delta"}}));
    kit_tree_keep(next);
}
}  // namespace
