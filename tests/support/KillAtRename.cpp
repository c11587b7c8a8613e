// kill-at-rename PROGRAM [ARGUMENTS...]: runs the program so that the kernel kills it at its
// first rename, as a power cut or kill -9 at that moment would; for a writer, between creating
// its temporary file and putting it in place. Exits 77 when that cannot be arranged here.
#include <linux/seccomp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/SyscallFilter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kill-at-rename PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    // The killed program leaves no core file in its folder.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!ventrex::test::filterSystemCalls(ventrex::test::renameCalls(), SECCOMP_RET_KILL_PROCESS)) {
        std::perror("kill-at-rename: seccomp");
        return 77;
    }
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
