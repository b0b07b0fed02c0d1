// Starts a program on the X display in DISPLAY and reports how long it took
// until its first frame was on the screen, and its peak resident memory.
//
//   bench_startup_probe [--settle-ms N] [--timeout-ms N] [--snapshot file.ppm]
//                       [--fill 1] program [arguments...]
//
// Prints one line: "startup_ms=<milliseconds> peak_kb=<kB> cpu_ms=<milliseconds>". --snapshot saves
// the window's area as it was when the frame was seen, to check by eye that
// the whole frame was there.
//
// How the first frame is seen from outside: the screen must start black (Xvfb
// -br, nothing else mapped). Before the start the probe reads nine 16 x 16
// patches spread over the 1024 x 768 area where the window goes (centred
// horizontally, top 0), or over the whole screen with --fill 1 (a program
// that fills its screen, fit=1); then it polls them with GetImage every
// millisecond.
// Qt creates its windows without a background, so mapping a window leaves the
// black screen as it was, and the patches change only when the program puts
// its painted frame on the screen. The frame counts as shown when every patch
// differs from its first reading. Error margin: the poll interval (1 ms) plus
// nine GetImage round trips (well under 1 ms on a local server), so the time
// is late by at most about 2 ms. The clock starts before the fork, so the time
// includes process creation, as a start from a shell or file manager would.
//
// cpu_ms is the processor time all the program's threads had used when the
// frame was seen (/proc/<pid>/task/*/schedstat): on a busy machine the wall
// time waits for other processes too, the processor time does not.
//
// Peak memory is the VmHWM line of /proc/<pid>/status (the resident high-water
// mark), read after the frame and a settling pause, just before the program
// is ended with SIGTERM.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int designWidth = 1024;
constexpr int designHeight = 768;
constexpr int patchSize = 16;

// Where the program's window stands on the screen.
struct Area
{
    int left = 0;
    int width = designWidth;
    int height = designHeight;
};

struct Patch
{
    int x = 0;
    int y = 0;
    std::vector<uint8_t> before;
    bool changed = false;
};

struct Options
{
    int settleMs = 1000;
    int timeoutMs = 30000;
    std::string snapshot;
    bool fill = false;
    std::vector<char *> command; // program and arguments, null-terminated
};

std::vector<uint8_t> readPatch(xcb_connection_t *connection, xcb_window_t root, const Patch &patch)
{
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(patch.x), int16_t(patch.y), patchSize, patchSize, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    const uint8_t *data = xcb_get_image_data(reply.get());
    return { data, data + xcb_get_image_data_length(reply.get()) };
}

Area windowArea(const xcb_screen_t *screen, bool fill)
{
    if (fill)
        return { 0, screen->width_in_pixels, screen->height_in_pixels };
    return { (screen->width_in_pixels - designWidth) / 2, designWidth, designHeight };
}

// Nine patches at 1/6, 3/6 and 5/6 of the window's width and height.
std::vector<Patch> placePatches(const Area &area)
{
    std::vector<Patch> patches;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Patch patch;
            patch.x = area.left + area.width * (2 * column + 1) / 6 - patchSize / 2;
            patch.y = area.height * (2 * row + 1) / 6 - patchSize / 2;
            patches.push_back(patch);
        }
    }
    return patches;
}

// The window's area as a binary PPM, read in strips to keep each reply small.
// Assumes the usual 24-bit TrueColor screen with 32-bit pixels (Xvfb's).
void saveSnapshot(xcb_connection_t *connection, xcb_window_t root, const Area &area, const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << area.width << ' ' << area.height << "\n255\n";
    constexpr int strip = 64;
    for (int top = 0; top < area.height; top += strip) {
        const int rows = std::min(strip, area.height - top);
        const xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
            int16_t(area.left), int16_t(top), uint16_t(area.width), uint16_t(rows), ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection, cookie, nullptr), &std::free);
        if (!reply)
            return;
        const uint8_t *pixel = xcb_get_image_data(reply.get());
        for (int i = 0; i < area.width * rows; ++i, pixel += 4) {
            const char rgb[3] = { char(pixel[2]), char(pixel[1]), char(pixel[0]) };
            out.write(rgb, 3);
        }
    }
}

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR *dir = opendir(tasks.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (schedstat >> ns)
                total += ns / 1e6;
        }
        closedir(dir);
    }
    return total;
}

bool parseOptions(int argc, char *argv[], Options &options)
{
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--settle-ms") == 0)
            options.settleMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--timeout-ms") == 0)
            options.timeoutMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--snapshot") == 0)
            options.snapshot = argv[i + 1];
        else if (std::strcmp(argv[i], "--fill") == 0)
            options.fill = std::atoi(argv[i + 1]) != 0;
        else
            return false;
    }
    if (i >= argc)
        return false;
    options.command.assign(argv + i, argv + argc);
    options.command.push_back(nullptr);
    return true;
}

void endProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: %s [--settle-ms N] [--timeout-ms N] [--snapshot file.ppm] [--fill 1] program [arguments...]\n",
            argv[0]);
        return 2;
    }

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const Area area = windowArea(screen, options.fill);
    std::vector<Patch> patches = placePatches(area);
    for (Patch &patch : patches)
        patch.before = readPatch(connection, screen->root, patch);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(options.command.front(), options.command.data());
        std::perror("execv");
        _exit(127);
    }

    double startupMs = -1;
    double frameCpuMs = -1;
    while (startupMs < 0) {
        bool all = true;
        for (Patch &patch : patches) {
            if (!patch.changed)
                patch.changed = readPatch(connection, screen->root, patch) != patch.before;
            all = all && patch.changed;
        }
        const auto elapsed = Clock::now() - start;
        if (all) {
            startupMs = std::chrono::duration<double, std::milli>(elapsed).count();
            frameCpuMs = cpuMs(pid);
            if (!options.snapshot.empty())
                saveSnapshot(connection, screen->root, area, options.snapshot);
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program ended before showing a frame\n");
            return 1;
        }
        if (elapsed > std::chrono::milliseconds(options.timeoutMs)) {
            std::fprintf(stderr, "no frame within %d ms\n", options.timeoutMs);
            endProgram(pid);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    const long peakKb = peakResidentKb(pid);
    endProgram(pid);
    xcb_disconnect(connection);
    std::printf("startup_ms=%.1f peak_kb=%ld cpu_ms=%.1f\n", startupMs, peakKb, frameCpuMs);
    return 0;
}
