#include "game/high_scores.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/file_io.h"
#include "game/game_state.h"
#include "game/report.h"

namespace stompwick {

namespace {

constexpr int kFileLines = kMonsterTypeCount * kHighScorePlaces;
constexpr int kNameMax = kNameFieldSize - 1;

// The file keeps Flutter before Techs; older files are laid out that way
// and other runs of the game read them, so the order stays.
constexpr int kFileTableOrder[kMonsterTypeCount] = {
    monsterTypeIndex(MonsterType::googelon), monsterTypeIndex(MonsterType::vapour),
    monsterTypeIndex(MonsterType::flutter), monsterTypeIndex(MonsterType::techs)};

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

// Twelve lines of the format hold a few kilobytes at most; a file longer
// than this is no table, and reading on (from a device, say) might never end.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The file is only repaired when a score is entered, so every entry until
// then reads the same damage: it is told once per start-up.
void reportDamage(const std::string& path)
{
    GameState& game = gameState();
    if ((game.scoreFileDamageReported & 1) != 0) {
        return;
    }
    game.scoreFileDamageReported |= 1;
    reportError("High score file damaged: " + path);
}

std::string directoryOf(const std::string& target)
{
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
}

// Where a table's name leads. In a directory that others may write to
// (a score directory shared by a group, a sticky one like /tmp, one of
// another user's) the name may have been planted: a link there is never
// followed, and a file there that neither belongs to this player nor to
// the directory's group is not used, so that no other user can make this
// game replace one of this player's files, nor feed it a table.
struct TablePlace {
    std::string target;  // the file, once links in the player's own directories are followed
    std::string refused; // why the table may not be used; "" when it may
    bool shared = false; // the target lies in a directory others may write to
    gid_t groupOfDirectory = 0;
};

bool othersMayWrite(const struct stat& dir)
{
    return (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (dir.st_uid != geteuid() && dir.st_uid != 0);
}

bool fileOfOurs(const struct stat& file, const TablePlace& place)
{
    return file.st_uid == geteuid() || file.st_gid == place.groupOfDirectory;
}

TablePlace placeOf(const std::string& path)
{
    TablePlace place;
    place.target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat dir {};
        place.shared = stat(directoryOf(place.target).c_str(), &dir) == 0 && othersMayWrite(dir);
        place.groupOfDirectory = dir.st_gid;
        struct stat named {};
        if (lstat(place.target.c_str(), &named) != 0) {
            return place; // nothing there yet
        }
        if (!S_ISLNK(named.st_mode)) {
            if (place.shared && S_ISREG(named.st_mode) && !fileOfOurs(named, place)) {
                place.refused = "belongs to another user, in a directory others may write to";
            }
            return place;
        }
        if (place.shared) {
            place.refused = "is a symbolic link in a directory others may write to";
            return place;
        }
        // The player's own link (to a table kept elsewhere, say): the file
        // it points to is replaced where it lies, and the link stays.
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(place.target, ec);
        if (ec) {
            return place;
        }
        place.target = link.is_absolute() ? link.string()
                                          : (std::filesystem::path(place.target).parent_path() / link).string();
    }
    return place;
}

// Opens the table file for reading, or -1 with errno set. In a shared
// directory the name may change under us after placeOf looked: the open
// follows no link, and what it opened is checked again.
int openTable(const TablePlace& place)
{
    const int fd = openRegularFileDescriptor(place.target, place.shared);
    if (fd < 0 || !place.shared) {
        return fd;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !fileOfOurs(st, place)) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// Says once per start-up why a table is not used.
void reportRefused(const std::string& path, const TablePlace& place)
{
    GameState& game = gameState();
    if ((game.scoreFileDamageReported & 2) != 0) {
        return;
    }
    game.scoreFileDamageReported |= 2;
    reportError("The high score file " + path + " " + place.refused + "; it is neither read nor written");
}

// Reads the whole file into `table`. In each monster's table the places
// that parse are kept, best first, and the rest are empty, so a damaged line
// never leaves a hole above good scores. Damage is reported once.
ReadResult readTable(const std::string& path, const TablePlace& place, Table& table)
{
    const int fd = openTable(place);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
    }
    std::string contents;
    char buffer[4096];
    bool failed = false;
    bool tooLong = false;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) {
            break;
        }
        const size_t room = kMaxFileBytes - contents.size();
        if (static_cast<size_t>(got) > room) {
            contents.append(buffer, room);
            tooLong = true;
            break;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (failed) {
        return ReadResult::kUnreadable;
    }

    bool damaged = tooLong;
    HighScoreEntry lines[kFileLines];
    bool parsed[kFileLines] = {};
    size_t pos = 0;
    for (int line = 0; line < kFileLines; ++line) {
        if (pos >= contents.size()) {
            damaged = true;
            continue;
        }
        size_t eol = contents.find('\n', pos);
        if (eol == std::string::npos) {
            eol = contents.size();
        }
        bool junk = false;
        parsed[line] = parseLine(contents.substr(pos, eol - pos), lines[line], junk);
        damaged = damaged || !parsed[line] || junk;
        pos = eol + 1;
    }
    if (pos < contents.size()
        && std::any_of(contents.begin() + static_cast<long>(pos), contents.end(),
                       [](char c) { return !isSpace(c); })) {
        damaged = true;
    }
    for (int first = 0; first < kFileLines; first += kHighScorePlaces) {
        std::vector<HighScoreEntry> kept;
        for (int line = first; line < first + kHighScorePlaces; ++line) {
            if (parsed[line]) {
                kept.push_back(lines[line]);
            }
        }
        // A whole table is taken as written; one that lost a line is built
        // again from what is left, and placing a score needs it best first.
        if (static_cast<int>(kept.size()) < kHighScorePlaces) {
            std::stable_sort(kept.begin(), kept.end(),
                             [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
        }
        for (int place = 0; place < kHighScorePlaces; ++place) {
            HighScoreEntry& entry = entryOfLine(table, first + place);
            if (place < static_cast<int>(kept.size())) {
                entry = kept[static_cast<size_t>(place)];
            } else {
                setEmpty(entry);
            }
        }
    }
    if (damaged) {
        reportDamage(path);
    }
    return ReadResult::kRead;
}

// New files get what the process's umask allows, as any file it creates.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string tableText(const Table& table)
{
    std::string text;
    for (int line = 0; line < kFileLines; ++line) {
        const HighScoreEntry& entry = entryOfLine(table, line);
        text += std::to_string(entry.score) + ' ' + fileWord(entry.name) + '\n';
    }
    return text;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Rewrites the table in the file itself: for a player who may write a
// shared table but not give a new file its owner and group (or not create
// one in its directory). Only ever done under the lock. The new text is
// padded with blank lines to the old file's length before the file is cut
// to it: a run killed between the write and the cut leaves a whole table
// followed by blank lines, which reads as it is, never the old table's
// tail after the new one's end.
bool rewriteInPlace(const TablePlace& place, const std::string& text)
{
    const int fd = open(place.target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!place.shared || fileOfOurs(st, place));
    std::string padded = text;
    if (ok && st.st_size > static_cast<off_t>(text.size()) && st.st_size <= static_cast<off_t>(kMaxFileBytes)) {
        padded.append(static_cast<size_t>(st.st_size) - text.size(), '\n');
    }
    ok = ok && writeAll(fd, padded) && fsync(fd) == 0;
    ok = ok && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok;
}

// Writes the table to a file beside `path` and moves it over the old one
// only once it is complete, so a crash or a full disk keeps the old table.
// The file is new and has a name of its own (mkostemp opens with O_CREAT |
// O_EXCL, which never follows a link): a link planted in the directory
// cannot redirect the write, and two runs writing at once each move their
// own complete file. The new file gets the old one's owner, group and
// mode; where this process may not give them, the old file is rewritten
// where it is instead.
bool writeTable(const TablePlace& place, const Table& table)
{
    const std::string& target = place.target;
    const std::string dir = directoryOf(target);
    const std::string text = tableText(table);
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
    removeStaleTemporaries(target);

    std::string temp = target + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return exists && rewriteInPlace(place, text);
    }
    bool ok = true;
    if (exists) {
        struct stat made {};
        ok = fstat(fd, &made) == 0;
        if (ok && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
            ok = fchown(fd, old.st_uid, old.st_gid) == 0;
        }
        if (!ok) {
            close(fd);
            unlink(temp.c_str());
            return rewriteInPlace(place, text);
        }
    }
    // After the owner: a change of owner clears the set-id bits.
    ok = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself lasts only once the directory is on disk. A file
    // system that cannot sync a directory has still made the move.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// Holds the table against other runs from its read to its write. The lock
// is taken on the table file itself (flock, advisory): a writer replaces
// the file, so once the lock is had the name must still be the locked
// file, or the lock is taken again on the new one. A lock that cannot be
// had in a few seconds (a run stopped under it, a file system without
// locks) is reported, and the score is still written: losing a race is
// better than losing the score.
class TableLock {
public:
    TableLock(const std::string& path, const TablePlace& place)
    {
        const std::string& target = place.target;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (;;) {
            fd_ = openTable(place);
            if (fd_ < 0) {
                return; // nothing to lock yet, or nothing we can read
            }
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {}, named {};
                if (fstat(fd_, &held) == 0 && lstat(target.c_str(), &named) == 0 && held.st_dev == named.st_dev
                    && held.st_ino == named.st_ino) {
                    return;
                }
                close(fd_); // replaced while we waited: lock the new one
                continue;
            }
            const bool busy = errno == EWOULDBLOCK || errno == EINTR;
            close(fd_);
            fd_ = -1;
            if (!busy || std::chrono::steady_clock::now() >= giveUp) {
                reportError("Could not lock the high score file " + path + "; writing it without the lock");
                return;
            }
            usleep(5000);
        }
    }
    ~TableLock()
    {
        if (fd_ >= 0) {
            close(fd_); // and with it the lock
        }
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    int fd_ = -1;
};

// Puts (score, name) into one monster's table. With repeatNames off a name
// holds at most one place: its old place gives way to the new one, or the
// new score is dropped if the old place is better.
int placeScore(HighScoreEntry (&places)[kHighScorePlaces], int score, const std::string& name,
               bool repeatNames)
{
    int place = 0;
    while (place < kHighScorePlaces && !(score > places[place].score)) {
        ++place;
    }
    if (place == kHighScorePlaces) {
        return -1;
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
        return -1;
    }
    // The entry that leaves the table: the name's old place, else the last.
    const int leaving = std::min(same, kHighScorePlaces - 1);
    for (int i = leaving; i > place; --i) {
        places[i] = places[i - 1];
    }
    places[place].score = score;
    setName(places[place], name);
    return place;
}

} // namespace

void loadHighScores()
{
    GameState& game = gameState();
    game.scoreFileDamageReported = 0;
    const std::string path = game.scoreFilePath.empty() ? std::string(kHighScoreFileName)
                                                        : game.scoreFilePath;
    const TablePlace place = placeOf(path);
    if (!place.refused.empty()) {
        reportRefused(path, place);
        return;
    }
    // A table rewritten in place is whole only under the lock.
    const TableLock lock(path, place);
    Table table;
    std::memcpy(table, game.highScores, sizeof table);
    switch (readTable(path, place, table)) {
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
    if (!writeTable(place, table)) {
        reportError("Couldn't create high score file: " + path);
        return;
    }
    std::memcpy(game.highScores, table, sizeof table);
}

int enterHighScore(const std::string& path, int type, int score, int playing,
                   const std::string& name)
{
    GameState& game = gameState();
    game.nameWantedWord.clear();
    const TablePlace tablePlace = placeOf(path);
    if (!tablePlace.refused.empty()) {
        reportRefused(path, tablePlace);
        return -1;
    }
    // Re-read first: another run may have entered scores since start-up.
    const TableLock lock(path, tablePlace);
    Table table;
    std::memcpy(table, game.highScores, sizeof table);
    if (readTable(path, tablePlace, table) != ReadResult::kRead) {
        return -1;
    }
    std::memcpy(game.highScores, table, sizeof table);
    int place = -1;
    if (type >= 0 && type < kMonsterTypeCount) {
        const std::string word = fileWord(playing != 0 ? name : "demo");
        place = placeScore(game.highScores[type], score, word, game.repeatNames != 0);
        if (place >= 0) {
            game.nameWantedType = type;
            game.nameWantedPlace = place;
            game.nameWantedScore = score;
            game.nameWantedWord = word;
            game.nameWantedTwinsAbove = 0;
            for (int above = 0; above < place; ++above) {
                const HighScoreEntry& e = game.highScores[type][above];
                game.nameWantedTwinsAbove += e.score == score && word == e.name ? 1 : 0;
            }
        }
    }
    if (!writeTable(tablePlace, game.highScores)) {
        reportError("Couldn't write high score file: " + path);
    }
    return place;
}

namespace {

// The place of the entry that enterHighScore put in, in a table that
// other runs may have changed since: their scores push it down or out,
// never reorder what stays, and an equal score goes in below it. So it is
// the entry of that score and word with as many twins above it as it had,
// or the last such entry if one of those twins was renamed meanwhile; -1
// when it has left the table.
int placeOfEntered(const HighScoreEntry (&places)[kHighScorePlaces], const GameState& game)
{
    int found = -1;
    int twins = 0;
    for (int place = 0; place < kHighScorePlaces; ++place) {
        if (places[place].score == game.nameWantedScore && game.nameWantedWord == places[place].name) {
            found = place;
            if (twins++ == game.nameWantedTwinsAbove) {
                break;
            }
        }
    }
    return found;
}

} // namespace

void renameHighScore(const std::string& path, int type, int place, const std::string& name)
{
    GameState& game = gameState();
    if (type < 0 || type >= kMonsterTypeCount || place < 0 || place >= kHighScorePlaces
        || game.nameWantedWord.empty() || type != game.nameWantedType) {
        return;
    }
    // Under the lock and from the file as it is now: the table this game
    // read when its own game ended may have lost other runs' scores since.
    const TablePlace tablePlace = placeOf(path);
    if (!tablePlace.refused.empty()) {
        reportRefused(path, tablePlace);
        return;
    }
    const TableLock lock(path, tablePlace);
    Table table;
    std::memcpy(table, game.highScores, sizeof table);
    if (readTable(path, tablePlace, table) != ReadResult::kRead) {
        return;
    }
    std::memcpy(game.highScores, table, sizeof table);
    const int now = placeOfEntered(game.highScores[type], game);
    if (now < 0) {
        reportError("The score to be named has left the high score table meanwhile: " + path);
        return;
    }
    setName(game.highScores[type][now], fileWord(name));
    game.nameWantedWord.clear(); // named once
    if (!writeTable(tablePlace, game.highScores)) {
        reportError("Couldn't write high score file: " + path);
    }
}

namespace {
// The length of the well-formed UTF-8 character at `at`, or 0.
std::size_t characterLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned long code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}
} // namespace

std::string acceptedName(const std::string& oldName, const std::string& entry, std::size_t maxChars)
{
    if (entry.empty()) {
        return oldName;
    }
    std::string kept;
    std::size_t at = 0;
    for (std::size_t chars = 0; chars < maxChars && at < entry.size(); ++chars) {
        const std::size_t length = characterLength(entry, at);
        if (length == 0) {
            kept += "\xEF\xBF\xBD";
            ++at;
        } else {
            kept.append(entry, at, length);
            at += length;
        }
    }
    return kept;
}

bool saveHighScores(const std::string& path)
{
    const TablePlace place = placeOf(path);
    if (!place.refused.empty()) {
        reportRefused(path, place);
        return false;
    }
    const TableLock lock(path, place);
    if (!writeTable(place, gameState().highScores)) {
        reportError("Couldn't write high score file: " + path);
        return false;
    }
    return true;
}

} // namespace stompwick
