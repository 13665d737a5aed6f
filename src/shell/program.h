#pragma once

// The program's life: start-up, the message loop, and the ending after the main window closed.
void StartUp();
void RunMessageLoop();
void ShutDown();
// The whole run; the first argument, if any, names a dictionary to open at start.
int TolvikMain(int argc, char** argv);
