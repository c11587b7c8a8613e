/*
 * Passes the arguments after the program name and the current time to runBeaconCommand, writes
 * both texts, and exits 1 whenever standard output failed.
 */
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "beacon/BeaconCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto result = ventrex::runBeaconCommand(args, std::time(nullptr));
    std::cout << result.output << std::flush;
    std::cerr << result.error;
    return std::cout ? result.status : 1;
}
