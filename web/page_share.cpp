// The page's side of sharing finished games: the core's rules of when a game
// goes and what the summary says (platform/score_sharing.h), over a carrier
// that hands each recording to web/share.js, which keeps it in IndexedDB
// until the score service took it (fetch, in the background). The answers
// come back through stompwick_share_answer. Nothing here waits.
#include "page_share.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/menu.h"
#include "platform/score_sharing.h"
#include "ui/overlays.h"

namespace stompwick {

namespace {

std::vector<ScoreAnswer>& arrived()
{
    static std::vector<ScoreAnswer> answers;
    return answers;
}

class PageCarrier final : public ScoreCarrier {
public:
    bool submit(const std::string& recording) override
    {
        return EM_ASM_INT({ return stompwickShare.submit(UTF8ToString($0)) ? 1 : 0; }, recording.c_str()) != 0;
    }
    std::vector<ScoreAnswer> takeAnswers() override
    {
        std::vector<ScoreAnswer> out;
        out.swap(arrived());
        return out;
    }
};

ScoreSharing& sharing()
{
    static ScoreSharing s;
    return s;
}

std::string& shownNote()
{
    static std::string note;
    return note;
}

} // namespace

void startPageSharing(const Settings& settings)
{
    sharing().start(settings, [] { return std::make_unique<PageCarrier>(); }, "/share-session.rec");
    // What waits from earlier visits goes now, whatever this one does.
    EM_ASM(stompwickShare.ready());
}

void pageSharingStepped(const StepOutputs& out)
{
    sharing().stepped(out);
    const std::string& note = sharing().note();
    if (note != shownNote()) {
        shownNote() = note;
        setSummaryNote(note);
        if (!note.empty()) {
            // For tests, as the page says its other news.
            std::printf("stompwick-page: summary note: %s\n", note.c_str());
            std::fflush(stdout);
        }
    }
}

} // namespace stompwick

extern "C" {

// From share.js: the service's answer to one recording sent.
EMSCRIPTEN_KEEPALIVE void stompwick_share_answer(int accepted, int rank, int of, int dailyRank, int dailyOf,
                                                 const char* error, const char* reason)
{
    stompwick::ScoreAnswer a;
    a.accepted = accepted != 0;
    a.rank = rank;
    a.of = of;
    a.dailyRank = dailyRank;
    a.dailyOf = dailyOf;
    a.error = error != nullptr ? error : "";
    a.reason = reason != nullptr ? reason : "";
    stompwick::arrived().push_back(a);
}

// For tests: the game's screen shown over it (game/menu.h's Screen), -1
// for none.
EMSCRIPTEN_KEEPALIVE int stompwick_menu_screen()
{
    const stompwick::GameState& g = stompwick::gameState();
    return stompwick::menuOpen(g) ? static_cast<int>(stompwick::menuScreen(g)) : -1;
}

} // extern "C"
