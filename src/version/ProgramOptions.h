#pragma once
// The options every program answers on its command line: --help (-h) says how it is started,
// --version (-v) prints its version. They are answered before the program makes its application
// object, so they work without a display and open no window. Anything else on the command line is
// left to Qt (-platform, -style and the like), as before.
#include "version/ProgramVersion.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace kor {

// When `argv` asks for the help or the version: prints it on standard output and returns the
// program's exit code. Otherwise nothing: the program starts as usual.
inline std::optional<int> answerProgramOptions(int argc, char **argv, const char *program, const char *summary)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
            std::printf("%s %s\n", program, kProgramVersion);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::printf("Usage: %s [--help | --version]\n"
                        "%s\n\n"
                        "  -h, --help     print this help and exit\n"
                        "  -v, --version  print the version and exit\n\n"
                        "Without an option the program opens its window.\n",
                        program, summary);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

}  // namespace kor
