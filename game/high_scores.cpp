#include "game/high_scores.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "game/game_state.h"
#include "game/report.h"

namespace stompwick {

namespace {

constexpr int kFileLines = kMonsterTypeCount * kHighScorePlaces;
constexpr int kNameMax = kNameFieldSize - 1;

// The file keeps Flutter before Techs; older files are laid out that way
// and other runs of the game read them, so the order stays.
constexpr int kFileTableOrder[kMonsterTypeCount] = {kGoogelon, kVapour, kFlutter, kTechs};

using Table = HighScoreEntry[kMonsterTypeCount][kHighScorePlaces];

template <typename TableRef>
auto& entryOfLine(TableRef& table, int line)
{
    return table[kFileTableOrder[line / kHighScorePlaces]][line % kHighScorePlaces];
}

void setName(HighScoreEntry& entry, const std::string& name)
{
    const size_t n = std::min(name.size(), static_cast<size_t>(kNameMax));
    std::memcpy(entry.name, name.data(), n);
    entry.name[n] = '\0';
}

void setEmpty(HighScoreEntry& entry)
{
    entry.score = -1;
    entry.name[0] = '\0';
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Every name goes into the file as one word: the file is read back a word
// at a time, so a blank inside a name or an empty name would shift every
// later place by one.
std::string fileWord(const std::string& name)
{
    std::string word = name.substr(0, std::min(name.size(), static_cast<size_t>(kNameMax)));
    // A name cut at an embedded NUL would read back as a different word.
    word.resize(std::strlen(word.c_str()));
    for (char& c : word) {
        if (isSpace(c)) {
            c = '_';
        }
    }
    return word.empty() ? std::string("-") : word;
}

// Reads one line written as "%d%c%s". Returns false if no place can be taken
// from it; sets `junk` when a place was read but the line carries more.
bool parseLine(const std::string& line, HighScoreEntry& entry, bool& junk)
{
    const char* start = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long score = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || score < INT_MIN || score > INT_MAX) {
        return false;
    }
    const char* p = end;
    if (*p == '\0') {
        return false; // no separator
    }
    ++p; // the separator is taken whatever it is
    while (*p != '\0' && isSpace(*p)) {
        ++p;
    }
    const char* word = p;
    while (*p != '\0' && !isSpace(*p)) {
        ++p;
    }
    if (p == word) {
        return false;
    }
    entry.score = static_cast<int>(score);
    setName(entry, std::string(word, static_cast<size_t>(p - word)));
    while (*p != '\0' && isSpace(*p)) {
        ++p;
    }
    junk = *p != '\0';
    return true;
}

enum class ReadResult { kRead, kMissing, kUnreadable };

// Reads the whole file into `table`. A place that does not parse reads as
// empty, the rest are kept, and the damage is reported once.
ReadResult readTable(const std::string& path, Table& table)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
    }
    std::string contents;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return ReadResult::kUnreadable;
    }

    bool damaged = false;
    size_t pos = 0;
    for (int line = 0; line < kFileLines; ++line) {
        HighScoreEntry& entry = entryOfLine(table, line);
        if (pos >= contents.size()) {
            setEmpty(entry);
            damaged = true;
            continue;
        }
        size_t eol = contents.find('\n', pos);
        if (eol == std::string::npos) {
            eol = contents.size();
        }
        bool junk = false;
        if (!parseLine(contents.substr(pos, eol - pos), entry, junk)) {
            setEmpty(entry);
            damaged = true;
        }
        damaged = damaged || junk;
        pos = eol + 1;
    }
    if (pos < contents.size()
        && std::any_of(contents.begin() + static_cast<long>(pos), contents.end(),
                       [](char c) { return !isSpace(c); })) {
        damaged = true;
    }
    if (damaged) {
        reportError("High score file damaged: " + path);
    }
    return ReadResult::kRead;
}

// Writes the table to a file beside `path` and moves it over the old one
// only once it is complete, so a crash or a full disk keeps the old table.
bool writeTable(const std::string& path, const Table& table)
{
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    for (int line = 0; line < kFileLines && ok; ++line) {
        const HighScoreEntry& entry = entryOfLine(table, line);
        ok = std::fprintf(file, "%d%c%s\n", entry.score, ' ', fileWord(entry.name).c_str()) > 0;
    }
    ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
    }
    return ok;
}

// Puts (score, name) into one monster's table. With repeatNames off a name
// holds at most one place: its old place gives way to the new one, or the
// new score is dropped if the old place is better.
void placeScore(HighScoreEntry (&places)[kHighScorePlaces], int score, const std::string& name,
                bool repeatNames)
{
    int place = 0;
    while (place < kHighScorePlaces && !(score > places[place].score)) {
        ++place;
    }
    if (place == kHighScorePlaces) {
        return;
    }
    int same = kHighScorePlaces;
    if (!repeatNames) {
        for (int i = 0; i < kHighScorePlaces; ++i) {
            if (name == places[i].name) {
                same = i;
                break;
            }
        }
    }
    if (same < place) {
        return;
    }
    // The entry that leaves the table: the name's old place, else the last.
    const int leaving = std::min(same, kHighScorePlaces - 1);
    for (int i = leaving; i > place; --i) {
        places[i] = places[i - 1];
    }
    places[place].score = score;
    setName(places[place], name);
}

} // namespace

void loadHighScores()
{
    GameState& game = gameState();
    const std::string path = game.scoreFilePath.empty() ? std::string(kHighScoreFileName)
                                                        : game.scoreFilePath;
    Table table;
    std::memcpy(table, game.highScores, sizeof table);
    switch (readTable(path, table)) {
    case ReadResult::kRead:
        std::memcpy(game.highScores, table, sizeof table);
        return;
    case ReadResult::kUnreadable:
        // It is there but we cannot read it: writing a fresh one over it
        // would throw away somebody's scores.
        reportError("Couldn't read high score file: " + path);
        return;
    case ReadResult::kMissing:
        break;
    }
    for (auto& places : table) {
        for (HighScoreEntry& entry : places) {
            setEmpty(entry);
        }
    }
    if (!writeTable(path, table)) {
        reportError("Couldn't create high score file: " + path);
        return;
    }
    std::memcpy(game.highScores, table, sizeof table);
}

void enterHighScore(const std::string& path, int type, int score, int playing,
                    const std::string& name)
{
    GameState& game = gameState();
    // Re-read first: another run may have entered scores since start-up.
    Table table;
    std::memcpy(table, game.highScores, sizeof table);
    if (readTable(path, table) != ReadResult::kRead) {
        return;
    }
    std::memcpy(game.highScores, table, sizeof table);
    if (type >= 0 && type < kMonsterTypeCount) {
        placeScore(game.highScores[type], score, fileWord(playing != 0 ? name : "demo"),
                   game.repeatNames != 0);
    }
    if (!writeTable(path, game.highScores)) {
        reportError("Couldn't write high score file: " + path);
    }
}

bool saveHighScores(const std::string& path)
{
    if (!writeTable(path, gameState().highScores)) {
        reportError("Couldn't write high score file: " + path);
        return false;
    }
    return true;
}

} // namespace stompwick
