#include "ui/RunVentrex.h"

int main(int argc, char** argv) {
    return ventrex::runVentrex(argc, argv);
}
