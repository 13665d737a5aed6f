#pragma once
// The program's life: start-up, the message loop, and the ending after the main window closed. The
// program owns the learner, the windows and the saved state, and ties them together.
#include <string>
#include <vector>

void StartUp();
void RunMessageLoop();
void ShutDown();
// The whole run; the first argument, if any, names a dictionary to open at start.
int TolvikMain(int argc, char** argv);

// The saved state of the running program: its entries put into the windows and the learner, written
// at once, and the dictionary that the start opens (the one named, else the saved one).
void RestoreState();
void SaveState();
void ChooseStartDictionary(const std::vector<std::string>& arguments);
