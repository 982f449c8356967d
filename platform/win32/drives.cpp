// Drive letters as the launchers see them: the fixed drive C:, CD-ROM drives over mounted folders, the current folder.
#include "platform/win32/drives.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/vfs.h"

namespace {
// The letter is kept in upper case, since lookups compare it exactly; the folder is a path on the
// host.
struct CdDrive {
    char letter;
    std::string folder;
};

// The two lists are separate because each look on the desktop rebuilds mounted from nothing, while
// added lasts until drives_forget_cdroms().
struct DrivesState {
    std::vector<CdDrive> added;    // by the program or its tests
    std::vector<CdDrive> mounted;  // found on the desktop at the last look
    void (*query_hook)(void*) = nullptr;
    void* query_data = nullptr;
};
DrivesState drives_state;

constexpr char FIRST_CD_LETTER = 'D';
constexpr char FIXED_LETTER = 'C';

bool letter_taken(char letter)
{
    if (letter == FIXED_LETTER)
        return true;
    for (const CdDrive& drive : drives_state.added)
        if (drive.letter == letter)
            return true;
    for (const CdDrive& drive : drives_state.mounted)
        if (drive.letter == letter)
            return true;
    return false;
}

// Mount points of CD file systems, with "\040" style escapes undone.
std::vector<std::string> mounted_cd_folders()
{
    std::vector<std::string> folders;
    // If this cannot be opened the loop simply never runs, and only the folders of DROV_CDROM are
    // found.
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, folder, type;
        if (!(fields >> device >> folder >> type) || (type != "iso9660" && type != "udf"))
            continue;
        std::string plain;
        for (size_t i = 0; i < folder.size(); ++i) {
            if (folder[i] == '\\' && i + 3 < folder.size()) {
                // Three octal digits make one byte: in "My\040Disc" the digits 040 give 32, a
                // space. Skipping three here and one in the loop header moves past the whole
                // escape.
                plain += static_cast<char>(std::strtol(folder.substr(i + 1, 3).c_str(), nullptr, 8));
                i += 3;
            } else {
                plain += folder[i];
            }
        }
        folders.push_back(plain);
    }
    if (const char* const named = std::getenv("DROV_CDROM")) {
        std::istringstream list(named);
        std::string folder;
        while (std::getline(list, folder, ':'))
            if (!folder.empty())
                folders.push_back(folder);
    }
    return folders;
}

void look_for_drives()
{
    // The hook may call drives_add_cdrom(); since the letters are collected after this look, a CD
    // it adds shows up in the same query.
    if (platform_headless()) {
        if (drives_state.query_hook)
            drives_state.query_hook(drives_state.query_data);
        return;
    }
    // Goes through the old letters before the list is cleared, because the list is the only record
    // here of which ones were given out.
    for (const CdDrive& drive : drives_state.mounted)
        vfs_map_drive(drive.letter, "");
    drives_state.mounted.clear();
    for (const std::string& folder : mounted_cd_folders()) {
        // The search starts again at D for each folder and sees the letters given earlier in this
        // look: with D added by the program, two mounted discs get E and F.
        char letter = FIRST_CD_LETTER;
        while (letter <= 'Z' && letter_taken(letter))
            ++letter;
        // Once Z is taken, the remaining folders get no drive.
        if (letter > 'Z')
            break;
        drives_state.mounted.push_back({letter, folder});
        vfs_map_drive(letter, folder.c_str());
    }
}

std::vector<char> letters()
{
    // C comes first and the others follow in alphabet order, so drives B and D are listed as C, B,
    // D.
    std::vector<char> all{FIXED_LETTER};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (letter != FIXED_LETTER && letter_taken(letter))
            all.push_back(letter);
    return all;
}

bool is_cd_letter(char letter)
{
    for (const CdDrive& drive : drives_state.added)
        if (drive.letter == letter)
            return true;
    for (const CdDrive& drive : drives_state.mounted)
        if (drive.letter == letter)
            return true;
    return false;
}
}  // namespace

DWORD GetLogicalDriveStringsA(DWORD size, char* buffer)
{
    look_for_drives();
    std::string text;
    for (const char letter : letters()) {
        text += letter;
        text += ":\\";
        text += '\0';
    }
    const DWORD length = static_cast<DWORD>(text.size());
    // With C and D the text has 8 characters, each root ending in its own NUL. A buffer of 9 is
    // needed for the last NUL, and 8 is returned once it is written.
    if (!buffer || size < length + 1)
        return length + 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

UINT GetDriveTypeA(const char* root)
{
    // Only the first two characters count, so "d:" and "D:\SETUP" get the same answer.
    if (!root || !std::isalpha(static_cast<unsigned char>(root[0])) || root[1] != ':')
        return DRIVE_NO_ROOT_DIR;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    // Answers from the lists as the last look left them and does not look for drives itself.
    if (is_cd_letter(letter))
        return DRIVE_CDROM;
    return letter == FIXED_LETTER ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    const std::string folder = vfs_current_folder();
    if (folder.empty())
        return 0;
    // The size needed includes the NUL, while the length returned on success does not.
    if (!buffer || size < folder.size() + 1)
        return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

BOOL SetCurrentDirectoryA(const char* folder) { return folder && vfs_set_current_folder(folder) ? TRUE : FALSE; }

void drives_add_cdrom(char letter, const char* host_folder)
{
    // Raised to upper case before the range check, so 'e' is accepted as E. The unsigned cast is
    // needed because toupper() is undefined for negative characters.
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Z' || letter == FIXED_LETTER || !host_folder)
        return;
    // Adding a letter again replaces its folder, which keeps one entry per letter in this list.
    for (CdDrive& drive : drives_state.added) {
        if (drive.letter == letter) {
            drive.folder = host_folder;
            vfs_map_drive(letter, host_folder);
            return;
        }
    }
    drives_state.added.push_back({letter, host_folder});
    vfs_map_drive(letter, host_folder);
}

void drives_forget_cdroms()
{
    // Drops the drives of both lists but leaves the query hook in place.
    for (const CdDrive& drive : drives_state.added)
        vfs_map_drive(drive.letter, "");
    for (const CdDrive& drive : drives_state.mounted)
        vfs_map_drive(drive.letter, "");
    drives_state.added.clear();
    drives_state.mounted.clear();
}

void headless_drives_set_query_hook(void (*hook)(void* data), void* data)
{
    drives_state.query_hook = hook;
    drives_state.query_data = data;
}
