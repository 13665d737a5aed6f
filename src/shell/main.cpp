/*
 * Hands the whole run to TolvikMain and returns its result.
 */
#include "shell/program.h"

int main() { return TolvikMain(); }
