// Restarting the program: the restart helper "qvrestart" beside the program waits for this
// process to end and then starts the program again.
#pragma once

#include <string>
#include <vector>

// The helper's argument vector: its path, a guard number drawn at random from the values the
// helper accepts, this process's id, and the program to start (program folder + the file name the
// program was started under), then the program's own arguments, so that the new program opens the
// same library with the same options.
std::vector<std::string> restartcommand();

// Starts the helper and returns at once. Nothing is reported: without the helper the program
// simply ends without restarting.
void restartprogram();
