/*
 * Turns the program's arguments into launch options, finds the default game package and builds the
 * help text. The parser walks the arguments once from left to right; an option that needs a value
 * takes the argument after it, and numbers go through one strict integer reader that sets their
 * lower bound. The first bad argument ends the parse with a one-line error. Order matters for
 * captures, since a frame number belongs to the screenshot or dump named before it.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace launcher {
namespace {

// Accepts a decimal number only when the whole text is used up, so "12a" fails because strtoll
// stops at the 'a'. errno is cleared first because strtoll sets it on overflow but does not reset
// it on success. `out` is written only when the number is accepted, so a failed call leaves the
// caller's value as it was.
bool ParseInt(const std::string& text, int64_t min, int64_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < min) return false;
  out = value;
  return true;
}

// Splits at the first 'x': "960x640" gives "960" and "640". "960x" fails on its empty second half,
// and "1x2x3" fails because "2x3" is not a whole number. The upper limit is checked while the
// values are still 64 bits wide, so the casts to int cannot overflow.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int64_t w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), 1, w) || !ParseInt(text.substr(x + 1), 1, h)) return false;
  if (w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

std::string DefaultPackageDir() {
  // An installed game reads the package installed beside it (the path from
  // its bin folder to the data folder is fixed when the build is set up), so
  // an installed tree works wherever it is unpacked.
#ifdef POCKET_INSTALLED_PACKAGE_FROM_BIN
  std::error_code error;
  // The link names the running program itself, so the result does not depend on the current
  // directory. With the error_code overloads a failure does not throw but falls through to the
  // build's own package path.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed =
        (exe.parent_path() / POCKET_INSTALLED_PACKAGE_FROM_BIN).lexically_normal();
    // The folder counts as a package only if this file is in it; a program run from a place
    // without the installed data uses the fallback below.
    if (std::filesystem::is_regular_file(installed / "Rez" / "cfg" / "config.csv", error)) {
      return installed.string();
    }
  }
#endif
#ifdef POCKET_PACKAGE_DIR
  return POCKET_PACKAGE_DIR;
#else
  return "package";
#endif
}

bool ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::string& error) {
  // Starts from the defaults, so nothing the caller had set survives. After a false return
  // `options` can be half filled, even with the rejected value (--level 1000 is stored before its
  // range check), and must not be used.
  options = LaunchOptions{};
  Capture* lastCapture = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves `i` on to the argument it takes, so the loop does not read the value as an option. The
    // next argument is taken whatever it looks like, which lets "--dump -" name standard output.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument further along still makes the call fail.
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, options.width, options.height)) {
        error = "--size wants WIDTHxHEIGHT in pixels, like 960x640, not '" + v + "'";
        return false;
      }
      options.sizeGiven = true;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      if (!ParseInt(v, 0, options.frames)) {
        error = "--frames wants a whole number of frames, not '" + v + "'";
        return false;
      }
    } else if (arg == "--data-dir") {
      if (!value(options.dataDir)) return false;
    } else if (arg == "--package") {
      if (!value(options.packageDir)) return false;
    } else if (arg == "--script") {
      if (!value(options.scriptPath)) return false;
    } else if (arg == "--screenshot" || arg == "--dump") {
      Capture capture;
      capture.kind = arg == "--dump" ? Capture::Kind::Dump : Capture::Kind::Screenshot;
      if (!value(capture.path)) return false;
      options.captures.push_back(capture);
      // Points into the vector, so a later push_back could leave it dangling; setting it again
      // right after each push keeps it valid.
      lastCapture = &options.captures.back();
    } else if (arg == "--at") {
      if (!value(v)) return false;
      if (!lastCapture) {
        error = "--at FRAME follows --screenshot PATH or --dump PATH";
        return false;
      }
      if (!ParseInt(v, 1, lastCapture->frame)) {
        error = "--at wants a frame number from 1, not '" + v + "'";
        return false;
      }
      // A capture takes one --at: in "--dump a --at 5 --at 6" the second --at finds no capture and
      // is an error.
      lastCapture = nullptr;
    } else if (arg == "--level") {
      if (!value(v)) return false;
      if (!ParseInt(v, 0, options.level) || options.level > 999) {
        error = "--level wants a level index from 0 to 999, not '" + v + "'";
        return false;
      }
    } else if (arg == "--time-url") {
      if (!value(options.timeUrl)) return false;
    } else if (arg == "--fake-clock") {
      if (!value(v)) return false;
      int64_t seconds = 0;
      if (!ParseInt(v, 0, seconds)) {
        error = "--fake-clock wants whole seconds, not '" + v + "'";
        return false;
      }
      options.fakeClock = static_cast<double>(seconds);
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!ParseInt(v, 0, options.seed) || options.seed > (int64_t{1} << 48)) {
        error = "--seed wants a whole number, not '" + v + "'";
        return false;
      }
    } else if (arg == "--record") {
      if (!value(options.recordPath)) return false;
    } else {
      error = "unknown option '" + arg + "' (try --help)";
      return false;
    }
  }
  return true;
}

// The text is a raw string cut in two to insert the package path. Inside it, a closing parenthesis
// directly followed by a double quote would end the literal early.
std::string UsageText(const std::string& program) {
  return "Usage: " + program + R"( [options]

Plays Pocket Order. Frames are numbered from 1; each lasts 1/60 s.

  --help               this text
  --size WxH           view size in pixels (default 960x640; a window opens
                       at the size and fullscreen choice it had last time)
  --headless           no window; run as fast as possible
  --frames N           stop after N frames
  --data-dir DIR       keep the player's data in DIR (default
                       $XDG_DATA_HOME/pocket-order or ~/.local/share/pocket-order)
  --package DIR        read the game package from DIR (default:
                       )" + DefaultPackageDir() + R"()
  --script FILE        timed input, one event per line: FRAME VERB ARGS
  --screenshot PATH    save a PNG of the screen ...
  --dump PATH          ... or a text dump of the scene ("-": standard output)
  --at FRAME           ... after frame FRAME (default: after the last frame)
  --level N            play level index N (0 is level 1) as soon as loading ends
  --time-url URL       ask URL at start-up for the network time (its "Date:"
                       header); default: the build's setting, usually none
  --fake-clock SECONDS both clocks start at SECONDS and advance exactly 1/60 s
                       per frame, for runs that give the same result every time
  --seed N             seed of the moving pocket items (default: the fake
                       clock's start, else the time)
  --record FILE        write what happens in the run to FILE as a script that
                       replays it frame for frame (--script FILE)

Script verbs (X Y in scene pixels, origin bottom-left):
  down ID X Y, move ID X Y, up ID X Y   a finger goes down, moves, lifts
  cancel ID X Y                         a touch taken away (the window lost focus)
  back                                  the back key
  background, foreground                the app loses / regains the screen
  quit                                  end the run
  wheel N                               N notches of the mouse wheel (+: up)
  key left|right|p                      a key: the arrows turn the fine wheel,
                                        p presses pause
  answer yes|no                         answers "Leave Pocket Order?"
  fullscreen, resize W H                a window goes fullscreen or back, or
                                        takes a new size (nothing headless)
  shot PATH, dump PATH                  as --screenshot / --dump
Settings a recording starts with (frame 0): view W H, clock MACHINE NETWORK,
seed N, level N, profile BASE64|none; they win over the command line.
Input lines act before their frame is stepped, shot and dump after it is
drawn. Blank lines and lines starting with # are skipped; frame numbers
never go down. A headless run ends at --frames, at quit, after the last
script line when there is no --frames, or else on Ctrl-C.
)";
}

}  // namespace launcher
