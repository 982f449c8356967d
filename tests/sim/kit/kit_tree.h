// The flight tests' data tree: copied in full once per process, then handed from one test to the next,
// with only what the earlier test changed (written, removed, added) put back as the sources have it.
#pragma once

#include <filesystem>
#include <vector>

struct KitTreeSource {
    std::filesystem::path from;  // a folder (copied with everything in it) or a file
    std::filesystem::path to;    // where it goes, relative to the tree's folder
};

// Makes the empty folder `folder` hold the sources as a fresh copy of them would: by moving the tree
// the previous test kept here and repairing it, or by copying the sources when there is none.
void kit_tree_fill(const std::filesystem::path& folder, const std::vector<KitTreeSource>& sources);

// Moves the tree in `folder` aside for the next kit_tree_fill; `folder` is left empty.
void kit_tree_keep(const std::filesystem::path& folder);
