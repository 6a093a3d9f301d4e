// Where a mouse clicks an item of the game's screens, for the window tests:
// the game lays the screens out itself (game/menu.h), so this asks the same
// layout rather than keeping a copy of its numbers in a script.
//
//   stompwick_menu_point WIDTH HEIGHT SCREEN ITEM [ARG]
//
// prints "X Y", the item's middle in pixels of a WIDTH x HEIGHT surface
// (from its top left), on SCREEN as a running game shows it with the
// default bindings: pause, options, controls (its first page) or name (the
// name entry). ITEM is the item's name as below; ARG is the character of a
// name-entry letter, the action of a Controls cell (its settings name), or
// the level 0 - 10 a slider's click sets.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/bindings.h"
#include "game/game_state.h"
#include "game/menu.h"

using namespace stompwick;

namespace {

struct Named {
    const char* name;
    MenuItemId id;
};

constexpr Named kItems[] = {
    {"resume", MenuItemId::resume},       {"options", MenuItemId::options},
    {"controls", MenuItemId::controls},   {"help", MenuItemId::help},
    {"end-game", MenuItemId::endGame},    {"quit", MenuItemId::quit},
    {"effects-volume", MenuItemId::effectsVolume}, {"music-volume", MenuItemId::musicVolume},
    {"set", MenuItemId::bindAlone},       {"add", MenuItemId::bindAdd},
    {"clear", MenuItemId::bindClear},     {"defaults", MenuItemId::defaults},
    {"letter", MenuItemId::letter},       {"erase", MenuItemId::erase},
    {"done", MenuItemId::done},           {"back", MenuItemId::back},
};

int usage(const char* why)
{
    std::fprintf(stderr, "stompwick_menu_point: %s\nusage: stompwick_menu_point WIDTH HEIGHT SCREEN ITEM [ARG]\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 6) {
        return usage("wrong arguments");
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const std::string screen = argv[3];
    const std::string item = argv[4];
    const std::string arg = argc == 6 ? argv[5] : "";
    if (width <= 0 || height <= 0) {
        return usage("no surface size");
    }
    GameState& g = gameState();
    g.windowWidth = width;
    g.windowHeight = height;
    g.playing = 1;
    g.player.energy = 100;
    g.playerName = "Anonymous";
    if (screen == "pause") {
        openScreen(g, Screen::pause);
    } else if (screen == "options") {
        openScreen(g, Screen::pause);
        openScreen(g, Screen::options);
    } else if (screen == "controls") {
        openScreen(g, Screen::pause);
        openScreen(g, Screen::controls);
    } else if (screen == "name") {
        openScreen(g, Screen::nameEntry);
    } else {
        return usage("no screen named so");
    }
    const Named* named = nullptr;
    for (const Named& n : kItems) {
        named = item == n.name ? &n : named;
    }
    if (named == nullptr) {
        return usage("no item named so");
    }
    int index = -1;
    if (named->id == MenuItemId::letter) {
        if (arg.size() != 1) {
            return usage("a letter takes its character");
        }
        index = static_cast<unsigned char>(arg[0]);
    } else if (named->id == MenuItemId::bindAlone || named->id == MenuItemId::bindAdd ||
               named->id == MenuItemId::bindClear) {
        for (int a = 0; a < kActionCount; ++a) {
            index = arg == actionInfo(static_cast<Action>(a)).name ? a : index;
        }
        if (index < 0) {
            return usage("no action named so");
        }
    }
    const MenuPage page = menuPage(g);
    for (const MenuItem& it : page.items) {
        if (it.id != named->id || (index >= 0 && it.index != index) || !it.shown) {
            continue;
        }
        float x = 0.5f * (it.box.left + it.box.right);
        float y = 0.5f * (it.box.bottom + it.box.top);
        if (it.level >= 0) {
            const int level = std::atoi(arg.c_str());
            x = it.track.left + static_cast<float>(level) / 10.0f * (it.track.right - it.track.left);
            y = 0.5f * (it.track.bottom + it.track.top);
        }
        float px = 0, py = 0;
        surfaceOfOverlay(width, height, x, y, px, py);
        std::printf("%d %d\n", static_cast<int>(px + 0.5f), static_cast<int>(py + 0.5f));
        return 0;
    }
    return usage("that item is not on that screen");
}
