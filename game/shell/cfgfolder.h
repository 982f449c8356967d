// Configuration save folder: "save" below the program's own folder, made when missing.
#pragma once

struct fileio_file;
struct fileio_path;

// The folder's path of the file layer; made (folder and path) on the first call. A folder that
// cannot be made stops the program.
fileio_path* config_folder_path();
// Writes a file of the folder through a temporary file renamed over it: write is handed the open file
// and answers whether everything was written. 1 when the file was replaced; on any failure the
// temporary file is removed and the previous file stays.
int config_folder_write(const char* name, bool (*write)(fileio_file* file, const void* context), const void* context);
// Removes what the game's own whole-file writes left when the program was ended in the middle of one: the
// temporary files of the configuration, the hall of fame, the key map and the saved campaigns, in this
// folder and in the save folder below Main, each named on the error output.
void config_folder_remove_leftovers();
// Forgets the path (between tests and at the file layer's tidy-up).
void config_folder_reset();
