// The yardstick for ventrex --once: a plain C++ program that writes a two-line file of a
// beacon's size in the current folder and ends. Nothing less can produce a beacon.
#include <fstream>

int main() {
    std::ofstream("wxaprs.txt", std::ios::binary)
        << "Oct 21 2001 15:13\r\n225/006g012t056r000p000P003h85b10132/Ventrex-2.71\r\n";
    return 0;
}
