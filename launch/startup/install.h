// What the start-up front end knows of the installation: the registry's install folder and uninstaller.
#pragma once

#include <string>

// Registry values are read into this many bytes (the terminator included).
constexpr size_t REGISTRY_VALUE_SIZE = 128;

// Read "SOFTWARE\MICROSOFT\Windows\CurrentVersion\App Paths\<key>" (or "...\Uninstall\<key>") of
// HKEY_LOCAL_MACHINE, one key at a time, and copy the value (always terminated, at most
// REGISTRY_VALUE_SIZE - 1 characters) into out; 1 when it could be read, else 0.
int read_app_path(const char* key_name, const char* value_name, char* out);
int read_uninstall_entry(const char* key_name, const char* value_name, char* out);

// The installation as the buttons and commands see it: installed when the App Paths value can be
// read; the folder usable when that value is also neither empty nor " ".
struct InstallFolder {
    bool installed;
    bool usable;
    std::string folder;
};
InstallFolder install_folder();
// The length of the App Paths value in characters (0 when there is none): a value of REGISTRY_VALUE_SIZE
// characters or more cannot be read, and the game then counts as not installed.
size_t install_folder_value_length();
// The uninstaller's command line; empty when none can be read or it is empty or " ".
std::string install_uninstall_command();
