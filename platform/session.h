// What a desktop session of the game needs before and around its window,
// whatever the toolkit: the command line, the session's environment
// (STOMPWICKDATE, STOMPWICKRECORD) and the signals that end it.
#pragma once

namespace stompwick {

// --help and --version answer without a display (true when one did);
// nothing else on the command line changes the game.
bool answerCommandLine(int argc, char** argv);

// STOMPWICKRECORD=FILE records the session; STOMPWICKDATE=YYYY-MM-DD
// starts the clock at noon of that date.
void readSessionEnvironment();

// SIGTERM, SIGINT and SIGHUP end the game as Escape does, at any moment:
// the handler only writes a byte to a pipe, whose end this returns (-1
// when there is none: the signals then end the game at once). The
// platform's loop watches it and calls `endSignalled` when it can be read,
// which presses Escape for the next step. So a session ended by `kill` or
// a closed terminal still has its recording's last block and end line,
// and a table write never stops halfway. Writes that fail (a full disk, a
// file-size limit, a reader gone away) are reported by the writers and
// never kill the game.
int watchEndSignals();
void endSignalled(int fd);

} // namespace stompwick
