#pragma once

#include <QString>

// quizhost --phone-links [CONTEST_FOLDER]: each team's phone link and the
// remote's, one line each ("队名<TAB>URL", then "主持人<TAB>URL"), without
// starting the contest. Tokens missing from font.ini are made and stored
// first, so the links printed are the ones the contest will accept.
namespace PhoneLinksCommand {

int run(char *argv[], const QString &contestFolder);

} // namespace PhoneLinksCommand
