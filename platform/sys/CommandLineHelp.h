#pragma once
// --help and --version of the command-line programs: the same two answers
// everywhere, which also feed the manual pages of an installation.

namespace sys {

// When the arguments hold --help, prints `help` (its first line "Використання:
// …", its second a one-line summary) and answers 0; with --version prints the
// program's name and the project's version and answers 0. Answers -1 when
// neither was asked for, and the program goes on with its arguments.
int answerHelpOrVersion(int argc, char** argv, const char* help);

} // namespace sys
