// Sharing finished games with a score service, whatever carries them there:
// the glue between the shell's step outputs and a carrier (the scores
// client's spool and thread on a desktop, fetch and IndexedDB in the page).
// When the player said yes (the settings' share-scores), or may still say
// it to the question a finished game brings (game/menu.h), the session is
// recorded in memory as well as to its file. The step that ends a game
// hands the recording so far to the carrier; a Yes given at that game's
// summary hands it then. The answer's line ("world rank N of M") is kept
// for the summary. Nothing here waits for the network.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_driver.h"
#include "scores_client/score_answer.h"

namespace stompwick {

class ScoreCarrier {
public:
    virtual ~ScoreCarrier() = default;
    // Takes a finished game's recording to send when it can; false only if
    // it could not be kept.
    virtual bool submit(const std::string& recording) = 0;
    // The answers that came since the last call.
    virtual std::vector<ScoreAnswer> takeAnswers() = 0;
};

// $XDG_STATE_HOME/stompwick/spool, else $XDG_DATA_HOME/stompwick/spool,
// else ~/.local/state/stompwick/spool; "" without a home.
std::string scoresSpoolDir();

class ScoreSharing {
public:
    ScoreSharing();
    ~ScoreSharing();
    ScoreSharing(const ScoreSharing&) = delete;
    ScoreSharing& operator=(const ScoreSharing&) = delete;

    // Before start-up (the recording must start with the session): with
    // sharing on or the question still to be asked, keeps the recording's
    // text and, when the session is not recorded to a file already,
    // records it to `recordingPath`; the carrier is made then, and only
    // then.
    void start(const Settings& settings, const std::function<std::unique_ptr<ScoreCarrier>()>& makeCarrier,
               const std::string& recordingPath);
    // A desktop's: the scores client's spool in `spoolDir`, sending to the
    // settings' server; the session recorded beside the spool
    // (last-session.rec, replaced each session). Nothing without a spool.
    void start(const Settings& settings, const std::string& spoolDir);
    // After every step: a finished game is submitted; answers are taken.
    void stepped(const StepOutputs& out);

    // Turned on in Options, sharing sends from the next start on (the
    // recording must hold the session from its start), unless the session
    // was kept for the question; turned off, it sends no more finished
    // games (what waits still goes).
    bool on() const { return on_ && carrier_ != nullptr; }
    // The last answer's line for the game just finished; "" while none
    // came, and again once the next game starts.
    const std::string& note() const { return note_; }
    int submitted() const { return submitted_; }

private:
    void submitSoFar();

    std::unique_ptr<ScoreCarrier> carrier_;
    bool on_ = false;
    bool recorded_ = false; // the session's text is kept from its start
    // The last game finished while sharing was off: a Yes before the next
    // game sends it.
    bool unsent_ = false;
    std::string note_;
    int submitted_ = 0;
    bool wasPlaying_ = false;
};

} // namespace stompwick
