/*
 * Hands the arguments and standard streams to run_main and returns its status.
 */
#include <iostream>

#include "app/options.h"

int main(int argc, char** argv) { return vt::app::run_main(argc, argv, std::cin, std::cout, std::cerr); }
