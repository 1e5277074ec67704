/*
 * Checks sys::answerHelpOrVersion over a table of argument lists: run turns strings into a C-style
 * argv, captures standard output and returns it with the status. The table expects --help anywhere
 * after the program name to print the given usage text with status 0, and --version to print the
 * program's base name and a version. Any other arguments, including the single-dash -help, return
 * -1 and print nothing.
 */
#include "platform/sys/CommandLineHelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Answer {
    int status;
    std::string printed;
};

Answer run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    // arguments is taken by value and outlives the call, so the data() pointers placed in argv
    // stay valid while answerHelpOrVersion reads them.
    for (std::string& a : arguments) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    const int status = sys::answerHelpOrVersion(static_cast<int>(argv.size()), argv.data(), "Використання: x\nРобить x.\n");
    return {status, testing::internal::GetCapturedStdout()};
}

TEST(CommandLineHelp, HelpAndVersionAreAnsweredAnywhereElseTheProgramGoesOn)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string printed;
    };
    const Case cases[] = {
        {{"/usr/lib/tarvex/report", "--help"}, 0, "Використання: x\nРобить x.\n"},
        {{"report", "summary", "--help"}, 0, "Використання: x\nРобить x.\n"},
        {{"/usr/lib/tarvex/Utils/vault", "--version"}, 0, "vault 2.0.2.0\n"},
        {{"report", "summary", "--output", "a.xlsx"}, -1, ""},
        {{"report", "-help"}, -1, ""},
        {{"report"}, -1, ""},
    };
    for (const Case& c : cases) {
        const Answer a = run(c.arguments);
        EXPECT_EQ(a.status, c.status) << c.arguments.back();
        EXPECT_EQ(a.printed, c.printed) << c.arguments.back();
    }
}

} // namespace
