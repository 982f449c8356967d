// Game folders: the six roots from "drov.ini" or their defaults, and the language folder of the translated tables.
#pragma once

struct fileio_path;
struct fileio_root;

// Languages and their folder names below "language".
enum GameLanguage : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH = 1,
    LANGUAGE_GERMAN = 2,
    LANGUAGE_ITALIAN = 3,
    LANGUAGE_SPANISH = 4,
};
constexpr int LANGUAGE_COUNT = 5;

// The roots every data file is opened below; none until setpaths_read_ini.
extern fileio_root* main_root;
extern fileio_root* gui_root;
extern fileio_root* data_root;
extern fileio_root* ground_root;
extern fileio_root* video_root;
extern fileio_root* aux_video_root;

// The chosen language's folder and the path through which every translated table is opened.
extern fileio_root* language_root;
extern fileio_path* language_path;

// "graphics" below Data (made by graphics_folder_open) and the Data folder itself (made by the data
// tables' loader).
extern fileio_path* graphics_path;
extern fileio_path* data_path;

// Reads "drov.ini" from the working folder, defines the roots (defaults for those it does not name)
// and the language (English unless it names one). Bad contents stop the program.
void setpaths_read_ini();

// Makes the language's folder the one the translated tables come from; needs data_root.
void set_language(int language);

// Frees every root and path this module made and forgets them (at shut-down and between tests).
void setpaths_tidyup();
