// The sim's text tables.
#pragma once

// Reads the sim's texts once per program run.
void simtext_load();
