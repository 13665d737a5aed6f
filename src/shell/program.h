#pragma once

// The program's life: start-up, the message loop, and the ending after the main window closed.
void StartUp();
void RunMessageLoop();
void ShutDown();
int TolvikMain();
