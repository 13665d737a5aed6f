#pragma once
// What the program keeps between runs: the dictionary, the fields, the page in front, the font
// dialog's choice, the floating word's place and the line each mode reached.
#include <string>
#include <vector>

// Puts the saved entries into the windows and the shared state. An entry that is missing,
// unreadable or out of its range leaves the starting value; the others still apply.
void RestoreState();
// Writes the state for the next run, once per restored run. A file that cannot be written loses
// only this run's changes: the reason goes to stderr and the program ends as ever.
void SaveState();
// Chooses the dictionary that the start opens: the file named on the command line, else the saved
// one while it exists (a saved file gone since is passed over without a word).
void ChooseStartDictionary(const std::vector<std::string>& arguments);
