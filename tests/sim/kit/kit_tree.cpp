// The flight tests' data tree, kept from test to test. A test may write, remove, rename or add files
// anywhere in it; every file the copy made is remembered with its inode's status (inode, size, mode,
// link count, modification and change times),
// so the next test's repair walks the tree once, copies back only the files whose status moved, removes
// what the copy did not make and recreates what is missing. Copying the whole tree for every test cost
// more than most of the tests themselves. The kept tree and its index live in the run's shared folder,
// so that the test processes a run forks one after another hand it on as the tests of one process do.
#include "kit/kit_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
struct Entry {
    fs::path source;  // the file it is a copy of; empty for a folder
    struct stat seen {};
};

struct KitTree {
    std::vector<KitTreeSource> sources;    // what the tree holds
    std::map<std::string, Entry> entries;  // by path relative to the tree; parents sort before children
} tree;

fs::path kept_tree() { return fs::path(run_shared_dir()) / "kit"; }
fs::path kept_index() { return fs::path(run_shared_dir()) / "kit.index"; }

bool same_sources(const std::vector<KitTreeSource>& a, const std::vector<KitTreeSource>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].from != b[i].from || a[i].to != b[i].to)
            return false;
    return true;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool unchanged_file(const struct stat& now, const struct stat& seen)
{
    return S_ISREG(now.st_mode) && now.st_ino == seen.st_ino && now.st_dev == seen.st_dev &&
           now.st_mode == seen.st_mode && now.st_size == seen.st_size && now.st_nlink == seen.st_nlink &&
           same_time(now.st_mtim, seen.st_mtim) && same_time(now.st_ctim, seen.st_ctim);
}

struct stat status_of(const fs::path& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        throw fs::filesystem_error("lstat", path, std::error_code(errno, std::generic_category()));
    return status;
}

// Makes one remembered entry at `path` (its parent exists) and records its status. A copied file is
// dated far in the past: file times tick in steps of milliseconds, so a test that rewrites a file with
// as many bytes soon after the copy could leave its times as they were; any write dates it now.
void make_entry(const fs::path& path, Entry& entry)
{
    if (entry.source.empty()) {
        fs::create_directory(path);
    } else {
        fs::copy_file(entry.source, path, fs::copy_options::overwrite_existing);
        const timespec copied[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
        if (utimensat(AT_FDCWD, path.c_str(), copied, 0) != 0)
            throw fs::filesystem_error("utimensat", path, std::error_code(errno, std::generic_category()));
    }
    entry.seen = status_of(path);
}

// Moves everything in one folder into another (which exists), leaving both folders where they are:
// the tests' folder is the process's current folder.
void move_contents(const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& item : fs::directory_iterator(from))
        fs::rename(item.path(), to / item.path().filename());
}

void remember(const std::string& relative, const fs::path& source)
{
    tree.entries[relative] = Entry{source, {}};
    // The folders leading to it, as a recursive copy makes them.
    for (fs::path parent = fs::path(relative).parent_path(); !parent.empty(); parent = parent.parent_path())
        tree.entries.try_emplace(parent.generic_string(), Entry{});
}

void copy_sources(const fs::path& folder, const std::vector<KitTreeSource>& sources)
{
    tree.sources = sources;
    tree.entries.clear();
    for (const KitTreeSource& source : sources) {
        if (!fs::is_directory(source.from)) {
            remember(source.to.generic_string(), source.from);
            continue;
        }
        if (!source.to.empty())
            remember(source.to.generic_string(), {});
        for (const fs::directory_entry& item : fs::recursive_directory_iterator(source.from)) {
            const std::string relative =
                (source.to / item.path().generic_string().substr(source.from.generic_string().size() + 1))
                    .generic_string();
            remember(relative, item.is_directory() ? fs::path() : item.path());
        }
    }
    for (auto& [relative, entry] : tree.entries)
        make_entry(folder / relative, entry);
}

void repair(const fs::path& folder)
{
    std::vector<fs::path> extra;
    std::vector<std::string> changed;
    std::set<std::string> present;
    const size_t prefix = folder.generic_string().size() + 1;
    for (auto item = fs::recursive_directory_iterator(folder); item != fs::recursive_directory_iterator(); ++item) {
        const std::string relative = item->path().generic_string().substr(prefix);
        const auto known = tree.entries.find(relative);
        const struct stat now = status_of(item->path());
        if (known == tree.entries.end()) {
            extra.push_back(item->path());
            item.disable_recursion_pending();
            continue;
        }
        const Entry& entry = known->second;
        if (entry.source.empty() ? !S_ISDIR(now.st_mode) : !unchanged_file(now, entry.seen)) {
            changed.push_back(relative);
            item.disable_recursion_pending();
            continue;
        }
        if (entry.source.empty() && now.st_mode != entry.seen.st_mode)
            fs::permissions(item->path(), static_cast<fs::perms>(entry.seen.st_mode & 07777));
        present.insert(relative);
    }
    for (const fs::path& path : extra)
        fs::remove_all(path);
    for (const std::string& relative : changed)
        fs::remove_all(folder / relative);
    for (auto& [relative, entry] : tree.entries)
        if (!present.count(relative))
            make_entry(folder / relative, entry);
}

void write_index(const fs::path& path)
{
    std::ofstream out(path, std::ios::trunc);
    out << tree.sources.size() << "\n";
    for (const KitTreeSource& source : tree.sources)
        out << source.from.string() << "\t" << source.to.string() << "\n";
    for (const auto& [relative, entry] : tree.entries) {
        const struct stat& s = entry.seen;
        out << relative << "\t" << entry.source.string() << "\t" << s.st_ino << " " << s.st_dev << " " << s.st_mode
            << " " << s.st_size << " " << s.st_nlink << " " << s.st_mtim.tv_sec << " " << s.st_mtim.tv_nsec << " "
            << s.st_ctim.tv_sec << " " << s.st_ctim.tv_nsec << "\n";
    }
    if (!out.flush())
        throw fs::filesystem_error("write", path, std::make_error_code(std::errc::io_error));
}

// Reads the index a test of this run kept; false when there is none or it is of other sources.
bool read_index(const fs::path& path, const std::vector<KitTreeSource>& sources)
{
    std::ifstream in(path);
    size_t count = 0;
    if (!(in >> count) || count != sources.size())
        return false;
    in.ignore(1);
    for (const KitTreeSource& source : sources) {
        std::string from, to;
        if (!std::getline(in, from, '\t') || !std::getline(in, to) || from != source.from.string() ||
            to != source.to.string())
            return false;
    }
    std::map<std::string, Entry> entries;
    std::string relative, from;
    while (std::getline(in, relative, '\t') && std::getline(in, from, '\t')) {
        Entry entry{from, {}};
        struct stat& s = entry.seen;
        if (!(in >> s.st_ino >> s.st_dev >> s.st_mode >> s.st_size >> s.st_nlink >> s.st_mtim.tv_sec >>
              s.st_mtim.tv_nsec >> s.st_ctim.tv_sec >> s.st_ctim.tv_nsec))
            return false;
        in.ignore(1);
        entries[relative] = entry;
    }
    tree.sources = sources;
    tree.entries = std::move(entries);
    return true;
}
}  // namespace

void kit_tree_fill(const fs::path& folder, const std::vector<KitTreeSource>& sources)
{
    const fs::path kept = kept_tree();
    const bool known =
        (!tree.entries.empty() && same_sources(sources, tree.sources)) || read_index(kept_index(), sources);
    if (known && fs::is_directory(kept)) {
        move_contents(kept, folder);
        repair(folder);
        return;
    }
    fs::remove_all(kept);
    copy_sources(folder, sources);
}

void kit_tree_keep(const fs::path& folder)
{
    const fs::path kept = kept_tree();
    const fs::path index = kept_index();
    fs::remove_all(kept);
    fs::remove(index);
    if (tree.entries.empty() || !fs::is_directory(folder))
        return;
    fs::create_directory(kept);
    move_contents(folder, kept);
    write_index(fs::path(index).concat(".new"));
    fs::rename(fs::path(index).concat(".new"), index);
}
