// Drive letters as the launchers see them: the fixed drive C:, CD-ROM drives over mounted folders, the current folder.
#pragma once

#include "platform/win32/win32types.h"

constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_CDROM = 5;

// "C:\" NUL "D:\" NUL ... NUL into buffer; the characters written without the last NUL, or the size
// needed when the buffer is too small. Each call looks for CD-ROM drives again.
DWORD GetLogicalDriveStringsA(DWORD size, char* buffer);
UINT GetDriveTypeA(const char* root);
// The current folder in Windows spelling; the length, or the size needed when it does not fit.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
BOOL SetCurrentDirectoryA(const char* folder);

// CD-ROM drives: on the desktop the mounted ISO 9660 and UDF file systems and the folders of
// DROV_CDROM (separated by ':'), lettered from D: on; on the headless backend only those added here.
void drives_add_cdrom(char letter, const char* host_folder);
void drives_forget_cdroms();
// Headless backend: a function called at each look for drives (tests insert a CD with it).
void headless_drives_set_query_hook(void (*hook)(void* data), void* data);
