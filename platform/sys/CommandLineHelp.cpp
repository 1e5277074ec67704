/*
 * Scans the arguments after the program name and answers the first --help or --version it meets;
 * later arguments are not looked at.
 */
#include "platform/sys/CommandLineHelp.h"

#include <cstdio>
#include <cstring>

namespace sys {

int answerHelpOrVersion(int argc, char** argv, const char* help)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(help, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // Prints only the part of argv[0] after the last slash: "/usr/bin/tool" prints "tool"
            // followed by TX_PROJECT_VERSION.
            const char* slash = std::strrchr(argv[0], '/');
            std::printf("%s %s\n", slash ? slash + 1 : argv[0], TX_PROJECT_VERSION);
            return 0;
        }
    }
    return -1;
}

} // namespace sys
