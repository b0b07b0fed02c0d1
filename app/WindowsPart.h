#pragma once

// The windows, the printed results and everything they need (the widget
// toolkit, the SVG renderer, the workbook writer) are a part of the program
// of their own, loaded only by the commands that open a window or print:
// `--import-preview`, `--help` and `--version` start without them.
namespace WindowsPart {

// Loads the part and runs the command line through it; its exit status, or 1
// (after saying why on stderr) when the part cannot be loaded.
int run(int argc, char *argv[]);

} // namespace WindowsPart
