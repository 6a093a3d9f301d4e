// Sharing finished games with a score service from a desktop: the glue
// between the shell's step outputs and the scores client. When the player
// said yes (the settings' share-scores), the session is recorded in memory
// as well as to its file, and the step that ends a game hands the
// recording so far to the client, whose own thread spools and sends it;
// the answer's line ("world rank N of M") is kept for the screens. Nothing
// here waits for the network.
#pragma once

#include <memory>
#include <string>

#include "platform/frame_driver.h"

namespace stompwick {

class ScoresClient;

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
    // sharing on, keeps the recording's text and, when the session is not
    // recorded to a file already, records it into the spool's directory
    // (last-session.rec, replaced each session).
    void start(const Settings& settings, const std::string& spoolDir);
    // After every step: a finished game is submitted; answers are taken.
    void stepped(const StepOutputs& out);

    // Turned on in Options, sharing sends from the next start on (the
    // recording must hold the session from its start); turned off, it
    // sends no more finished games (what is spooled still goes).
    bool on() const { return on_ && client_ != nullptr; }
    // The last answer's line for the game just finished; "" while none
    // came, and again once the next game starts.
    const std::string& note() const { return note_; }
    int submitted() const { return submitted_; }

private:
    void makeClient();

    std::unique_ptr<ScoresClient> client_;
    std::string server_, spoolDir_;
    bool on_ = false;
    bool recorded_ = false; // the session's text is kept from its start
    std::string note_;
    int submitted_ = 0;
    bool wasPlaying_ = false;
};

} // namespace stompwick
