// The CD search: CD-ROM drives holding the game's marker file, and asking the player to insert the CD.
#pragma once

struct fileio_path;

// Walks the CD-ROM drives and keeps a path of each as the CD path until one holds the marker file;
// 1 when one did (the CD path names it), else 0 (no CD path).
int find_cd_drive(const char* marker);
// Asks for the CD in a Retry/Cancel box; Cancel sets the cancelled flag.
void prompt_insert_cd();
// 1 when a CD-ROM drive holds "drov\drov.exe", asking the player until it does or the player cancels.
int locate_cd();
// The CD path found last, or none; it stays in use for the rest of the run.
const fileio_path* cd_path();
// Forgets the CD path (tidy-up and tests).
void cd_search_reset();
