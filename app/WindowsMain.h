#pragma once

struct CommandLineRequest;

// The commands of the program that need the widget toolkit or the painter;
// main() answers the others without starting either.
namespace WindowsMain {

// quizhost [--rehearsal] [CONTEST_FOLDER]: the contest screen (and the host's
// own screen where font.ini asks for one) until the quiz master ends it.
int runContest(char *argv[], const CommandLineRequest &request);

// quizhost --export-results FILE [CONTEST_FOLDER]: the results as a file,
// without any window; the printed page needs fonts, not a display.
int exportResults(char *argv[], const CommandLineRequest &request);

} // namespace WindowsMain
