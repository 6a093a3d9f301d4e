/*
 * Turns the tool's command line into a ShotOptions and holds its usage text. parseShotOptions
 * walks the words once from left to right, storing a value as soon as it is accepted, and then
 * checks which options may stand together; those checks come after the loop, so the order of the
 * options does not matter to them. Numbers go through parseInt, the --keys list through
 * parseKeyList, and --check, --daily and --monster through parseCheckOption, which fills the same
 * ShotOptions. The first mistake ends the parse with false and a message in error, and what was
 * stored before it stays.
 */
#include "tools/shot/options.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "render/backend.h"

namespace stompwick {

namespace {

// Accepts text only if the whole of it is a decimal number from low to high, both included; out is
// left alone on failure. Leading blanks and a plus sign pass, as strtol allows them, but "12x" and
// "12 " do not.
bool parseInt(const std::string& text, long low, long high, long& out)
{
    // strtol reads an empty string as 0 with end already at the terminator, so without this test
    // "" would pass wherever 0 is in range.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would be taken for a failure here.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

// One literal joined from its lines, so the caller has nothing to free. The defaults and limits in
// it are typed by hand: a change to ShotOptions or to a range in parseShotOptions needs the same
// change here.
const char* shotUsage()
{
    return "usage: stompwick-shot [options]\n"
           "  --frames N      frames to run (default 100)\n"
           "  --size WxH      surface size (default 640x480)\n"
           "  --seed S        seed of the random generator (default: the start time)\n"
           "  --every K       write every K-th frame; 0 writes only the last (default 0)\n"
           "  --fps N         draw N pictures a second of game time, blended between the\n"
           "                  frames as the window draws them, into blend_NNNNN.png\n"
           "                  (every picture, or every K-th with --every K)\n"
           "  --keys LIST     key presses, FRAME:CODE[,FRAME:CODE...]; FRAME:-CODE releases.\n"
           "                  A key released later in the list is held, and repeats every\n"
           "                  frame until then; FRAME:ctrl and FRAME:-ctrl for Ctrl (the attack)\n"
           "  --detail D      detail level -1 (Vector), 0, 1 or 2 after start-up\n"
           "  --view V        view 0 (Overview), 1 (Monster), 2 (Army) or 4 (Map) after start-up\n"
           "  --christmas     run as if started on 25 December\n"
           "  --screens       Escape and Start open the in-game screens (Pause, Options, ...)\n"
           "  --out DIR       directory for the PNG frames (default ./shots)\n"
           "  --log K         print one line of game state every K frames\n"
           "  --gallery DIR   write the model gallery into DIR, list the files and stop\n"
           "  --icons DIR     write the game's icon at 48, 64, 128, 192, 256 and 512 pixels and stop\n"
           "  --audio FILE    write the run's sound to FILE (WAV, 44,100 Hz 16-bit stereo,\n"
           "                  2,205 sample frames a frame), mixed without a sound card,\n"
           "                  so it is written even with STOMPWICKNOSOUND set\n"
           "  --scores FILE   read and write this high-score file as the game does\n"
           "                  (default: a file of the tool's own, removed at exit)\n"
           "  --record FILE   write the run as a recording (the keys are its inputs)\n"
           "  --renderer R    draw with the gl11 (fixed-function) or gl3 (shader) backend;\n"
           "                  default STOMPWICKRENDERER, else gl11\n"
           "  --replay FILE   run a recording with its seed, clock and inputs and check\n"
           "                  every frame; --frames stops early, --size defaults to the\n"
           "                  recorded surface\n"
           "  --check         with --replay: check the recording with the game alone (no\n"
           "                  picture, no sound) and print one line: in sync, with the\n"
           "                  last played game's monster, score and frames and the game\n"
           "                  version, or the first frame that diverges. Exit status 0 in\n"
           "                  sync, 1 diverges, 2 unreadable, cut short or refused\n"
           "  --daily[=DATE]  play the daily city of DATE (YYYY-MM-DD, UTC; default today):\n"
           "                  the clock starts at noon UTC that day and frame 1 starts the\n"
           "                  day's city with the --monster\n"
           "  --monster NAME  googelon (default), vapour, techs or flutter, for --daily\n"
           "Every option that takes a value also takes it as --option=value.\n";
}

// Adds to keys without clearing it first. "10:65,20:-65" gives a press of code 65 at frame 10 and
// its release at frame 20. Events of the same frame keep the order of the list, because a multimap
// inserts after its equals, so "5:65,5:-65" presses before it releases. On a bad item the events
// ahead of it stay in keys.
bool parseKeyList(const std::string& list, std::multimap<int, KeyEvent>& keys, std::string& error)
{
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        // A doubled or trailing comma is passed over, and an empty list succeeds with no events.
        if (item.empty()) {
            continue;
        }
        const size_t colon = item.find(':');
        long frame = 0;
        // The missing colon has to be caught here: npos + 1 wraps to 0, so the substr below would
        // otherwise take the whole item for the key code.
        if (colon == std::string::npos || !parseInt(item.substr(0, colon), 0, 100000000, frame)) {
            error = "bad key event '" + item + "' (want FRAME:CODE)";
            return false;
        }
        const std::string codeText = item.substr(colon + 1);
        KeyEvent event;
        long code = 0;
        if (codeText == "ctrl") {
            // Ctrl is kept as -5, outside the 0 to 255 that a numeric code may take, so no number
            // in the list can produce it.
            event.code = -5;
        } else if (codeText == "-ctrl") {
            event.code = -5;
            event.release = true;
        } else if (!codeText.empty() && codeText[0] == '-' &&
                   parseInt(codeText.substr(1), 0, 255, code)) {
            // The minus is cut off before the number is read, so "-65" is code 65 with release
            // set, and "-5" releases key 5 rather than Ctrl.
            event.release = true;
            event.code = static_cast<int>(code);
        } else if (parseInt(codeText, 0, 255, code)) {
            event.code = static_cast<int>(code);
        } else {
            error = "bad key code in '" + item + "'";
            return false;
        }
        keys.emplace(static_cast<int>(frame), event);
    }
    return true;
}

// Starts at argv[1], since argv[0] is the program's name. A scalar option given twice keeps its
// last value, while a second --keys adds its events to the first's.
bool parseShotOptions(int argc, char** argv, ShotOptions& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--frames=40" is "--frames 40".
        std::string inlineValue;
        bool hasInlineValue = false;
        // Only words that begin with "--" are split, and at the first '=', so "--out=a=b" becomes
        // --out with the value "a=b". "--frames=" counts as having a value, an empty one, and does
        // not reach for the next word.
        if (const size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.erase(equals);
            hasInlineValue = true;
        }
        // Fetches the value of the current option: the text after '=' if there was one, else the
        // next word, moving i past it so that the loop does not read it as an option. The next
        // word is taken whatever it looks like, which is what lets "--detail -1" work.
        auto value = [&](std::string& out) {
            if (hasInlineValue) {
                out = inlineValue;
                hasInlineValue = false;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        // The name is moved into inlineValue so that parseCheckOption gets both spellings in one
        // form. --daily is not treated this way because its value is optional: a date must be
        // joined to it with '='. With --monster as the last word, hasInlineValue stays false.
        if (arg == "--monster" && !hasInlineValue && i + 1 < argc) {
            inlineValue = argv[++i];
            hasInlineValue = true;
        }
        // These flags never call value(), so without this test "--screens=0" would switch the
        // screens on. The short -h needs no entry, as only "--" words are split.
        if (hasInlineValue && (arg == "--help" || arg == "--christmas" || arg == "--screens")) {
            error = arg + " takes no value";
            return false;
        }
        // Help only sets a flag and the loop goes on, so a mistake in a later word still makes the
        // parse fail.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--christmas") {
            o.christmas = true;
        } else if (arg == "--screens") {
            o.screens = true;
        } else if (arg == "--frames") {
            // This message replaces the "needs a value" that value() may have left in error, so a
            // missing number and a bad one read the same.
            if (!value(v) || !parseInt(v, 1, 10000000, n)) {
                error = "--frames takes a number of frames from 1";
                return false;
            }
            o.frames = static_cast<int>(n);
            o.framesGiven = true;
        } else if (arg == "--size") {
            if (!value(v)) {
                return false;
            }
            // "640x480" splits at index 3 into "640" and "480". A second 'x' stays in the height's
            // text and is refused there. Both halves are checked before either is stored, so the
            // size never changes by half.
            const size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 8192, w) ||
                !parseInt(v.substr(x + 1), 16, 8192, h)) {
                error = "--size takes WIDTHxHEIGHT, 16 to 8192 each";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (arg == "--seed") {
            if (!value(v) || !parseInt(v, 0, 4294967295L, n)) {
                error = "--seed takes a number from 0 to 4294967295";
                return false;
            }
            o.seedGiven = true;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--every") {
            if (!value(v) || !parseInt(v, 0, 10000000, n)) {
                error = "--every takes a number from 0";
                return false;
            }
            o.every = static_cast<int>(n);
        } else if (arg == "--fps") {
            if (!value(v) || !parseInt(v, 1, 1000, n)) {
                error = "--fps takes a number from 1 to 1000";
                return false;
            }
            o.fps = static_cast<int>(n);
        } else if (arg == "--keys") {
            if (!value(v) || !parseKeyList(v, o.keys, error)) {
                return false;
            }
        } else if (arg == "--detail") {
            if (!value(v) || !parseInt(v, -1, 2, n)) {
                error = "--detail takes -1, 0, 1 or 2";
                return false;
            }
            o.detailGiven = true;
            o.detail = static_cast<int>(n);
        } else if (arg == "--view") {
            // The range check lets 3 through, so it is refused by itself.
            if (!value(v) || !parseInt(v, 0, 4, n) || n == 3) {
                error = "--view takes 0, 1, 2 or 4";
                return false;
            }
            o.viewGiven = true;
            o.view = static_cast<int>(n);
        } else if (arg == "--out") {
            if (!value(o.outDir)) {
                return false;
            }
        } else if (arg == "--log") {
            if (!value(v) || !parseInt(v, 1, 10000000, n)) {
                error = "--log takes a number of frames from 1";
                return false;
            }
            o.logEvery = static_cast<int>(n);
        } else if (arg == "--audio") {
            if (!value(o.audioPath)) {
                return false;
            }
        } else if (arg == "--renderer") {
            // The kind is parsed only to check the name and is then dropped; what ShotOptions
            // carries on is the text.
            RendererKind kind = RendererKind::kGl11;
            if (!value(o.renderer) || !parseRendererName(o.renderer, kind)) {
                error = "--renderer takes gl11 or gl3";
                return false;
            }
        } else if (arg == "--gallery") {
            if (!value(o.galleryDir)) {
                return false;
            }
        } else if (arg == "--icons") {
            if (!value(o.iconDir)) {
                return false;
            }
        } else if (arg == "--scores") {
            // An empty name is refused because an empty scoresFile already means that the tool
            // uses a file of its own.
            if (!value(o.scoresFile) || o.scoresFile.empty()) {
                error = "--scores takes a file name";
                return false;
            }
        } else if (arg == "--record") {
            if (!value(o.recordFile)) {
                return false;
            }
        } else if (arg == "--replay") {
            if (!value(o.replayFile)) {
                return false;
            }
        } else if (arg == "--check" || arg == "--daily" || arg == "--monster") {
            if (!parseCheckOption(arg, hasInlineValue, inlineValue, o, error)) {
                return false;
            }
            hasInlineValue = false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // A replay takes everything that decides the game from its file, and a
    // recording can only hold what reaches the game as input.
    if (!o.replayFile.empty()) {
        // Only the first entry spells out std::pair: it fixes the element type as a bool and a
        // const char*, and the braced entries after it convert to that. The first true entry is
        // the one reported, so --keys and --seed together are answered with --seed.
        for (const auto& [given, name] : {std::pair{o.seedGiven, "--seed"}, {!o.keys.empty(), "--keys"},
                                          {o.detailGiven, "--detail"}, {o.viewGiven, "--view"},
                                          {o.christmas, "--christmas"}, {!o.recordFile.empty(), "--record"},
                                          {o.screens, "--screens"},
                                          {!o.galleryDir.empty(), "--gallery"}}) {
            if (given) {
                error = std::string(name) + " does not go with --replay: the recording decides it";
                return false;
            }
        }
    }
    // Tested on its own because --check only sets the mode, while the file to check comes from
    // --replay.
    if (o.check && o.replayFile.empty()) {
        error = "--check checks a recording: give it with --replay FILE";
        return false;
    }
    if ((o.daily || o.monsterGiven) && !o.replayFile.empty()) {
        error = "--daily and --monster do not go with --replay: the recording decides them";
        return false;
    }
    if (!o.recordFile.empty() && o.viewGiven) {
        error = "--view does not go with --record: a recording holds inputs only (the keys 1-4 choose a view)";
        return false;
    }
    return true;
}

} // namespace stompwick
