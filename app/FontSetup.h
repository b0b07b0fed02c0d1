#pragma once

// Maps the faces the contest screen asks for (宋体, 黑体, Arial Black) to faces
// installed with the program's packages, and sets the program's default font.
namespace FontSetup {

void install();

} // namespace FontSetup
