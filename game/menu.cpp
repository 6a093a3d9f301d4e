/*
 * Builds the menu screens as pages of boxes and texts computed from the game state, and turns
 * keys, clicks and typed characters into changes to that state. No page is kept: each handler has
 * menuPage build one afresh, finds its item by focus row and column or by the pointer, and passes
 * it to choose or changeValue. The open screens form a stack in g.menu; the first one opened
 * pauses the game and closing the last puts the earlier pause value back. menuStep runs beside
 * this, opening the name and share screens when due and raising quitRequested once a finished game
 * allows it.
 */
#include "game/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/input.h"
#include "game/keys.h"

namespace stompwick {

namespace {

// ------------------------------------------------------------ controls

bool oneOf(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The arrow key, the d-pad and the left stick count as one control here, so menuKey handles a
// direction without asking which device it came from.
bool isUp(int c) { return oneOf(c, {kKeyUp, kPadDpadUp, kPadLeftStickUp}); }
bool isDown(int c) { return oneOf(c, {kKeyDown, kPadDpadDown, kPadLeftStickDown}); }
bool isLeft(int c) { return oneOf(c, {kKeyLeft, kPadDpadLeft, kPadLeftStickLeft}); }
bool isRight(int c) { return oneOf(c, {kKeyRight, kPadDpadRight, kPadLeftStickRight}); }

// ------------------------------------------------------------ layout

constexpr int kControlsRowsShown = 7;
// The actions take focus rows 0 to kActionCount - 1, so the buttons beneath them get kActionCount
// itself. Code that casts the focus row to an Action must first check that it is below this.
constexpr int kControlsBottomRow = kActionCount; // the row under the actions
// nameKey indexes these by focus row and column, so no row may be shorter than kNameEntryColumns.
// Letters are kept as capitals because the lower-case form is worked out from them.
constexpr const char* kNameRows[] = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ-.!?", "0123456789"};
// Doubles as the focus row of the buttons under the letters: the grid is rows 0 to 3, and Space,
// Done and the others are row 4.
constexpr int kNameGridRows = 4;

MenuText textAt(std::string s, float x, float y, float scale, MenuTone tone = MenuTone::plain)
{
    MenuText t;
    t.text = std::move(s);
    t.x = x;
    t.y = y;
    t.scale = scale;
    t.tone = tone;
    return t;
}

// The text is first made at x 0, since its width can be asked only once the text and scale are in
// place, then moved left of the centre by half that width.
MenuText centred(std::string s, float centre, float y, float scale, MenuTone tone = MenuTone::plain)
{
    MenuText t = textAt(std::move(s), 0.0f, y, scale, tone);
    t.x = centre - 0.5f * t.width();
    return t;
}

// The text of an item centred in its box.
MenuText inBox(std::string s, const MenuBox& box, float scale, MenuTone tone = MenuTone::plain)
{
    // For a box that rowBox made around pen line y, the equal pads cancel out and the pen lands at
    // y plus half a font unit at this scale.
    const float y = 0.5f * (box.bottom + box.top) - 0.5f * kMenuGlyphHeight * scale + 0.5f * kMenuFontUnit * scale;
    return centred(std::move(s), 0.5f * (box.left + box.right), y, scale, tone);
}

// A box around a row whose text pen sits at y with that scale.
MenuBox rowBox(float left, float right, float y, float scale, float pad)
{
    return {left, y - pad, right, y + kMenuGlyphHeight * scale + pad};
}

// Collects one page while a screen function runs, and knows from the menu state which row and
// column has the focus. It keeps a reference to the game state, so it must not outlive it, and
// finish empties it, so one builder serves one page.
class PageBuilder {
public:
    explicit PageBuilder(const GameState& g, Screen s)
        : g_(g)
        , tall_(tallLayout(g))
    {
        // The area is set for the tall layout alone; otherwise the page keeps the one a MenuPage
        // starts with.
        page_.screen = s;
        if (tall_) {
            page_.area = {-kMenuAreaHalfWidth, -kTallAreaHalfHeight, kMenuAreaHalfWidth, kTallAreaHalfHeight};
        }
    }
    // The tall layout: larger texts and rows, further apart.
    bool tall() const { return tall_; }

    // The reference points into the page's item vector, which may move when it grows: use it
    // before the next call of item. The screens set level, track or shown and read the box at once
    // for that reason.
    MenuItem& item(MenuItemId id, int row, int col, const MenuBox& box, int index = 0)
    {
        MenuItem it;
        it.id = id;
        it.row = row;
        it.col = col;
        it.box = box;
        it.index = index;
        page_.items.push_back(it);
        return page_.items.back();
    }
    // Focus is a row and column in the menu state, not an index, so it survives pages being
    // rebuilt. Items of one page therefore need distinct pairs.
    bool focused(int row, int col) const { return g_.menu.row == row && g_.menu.col == col; }
    MenuTone toneAt(int row, int col) const { return focused(row, col) ? MenuTone::focused : MenuTone::plain; }
    void text(MenuText t) { page_.texts.push_back(std::move(t)); }

    // Turns the focused row and column into an index into the items. If none matches, focus keeps
    // its starting value, and focusedItem reads a negative one as no item.
    MenuPage finish()
    {
        for (std::size_t i = 0; i < page_.items.size(); ++i) {
            if (focused(page_.items[i].row, page_.items[i].col)) {
                page_.focus = static_cast<int>(i);
            }
        }
        // The explicit move is needed because page_ is a member, which a plain return would copy.
        return std::move(page_);
    }

private:
    const GameState& g_;
    bool tall_;
    MenuPage page_;
};

// A game whose monster has died does not count, even while playing is still set. The pause list,
// the quit path and endRunningGame all rest on this.
bool gameRunning(const GameState& g)
{
    return g.playing != 0 && g.player.dead == 0;
}

// Rows are numbered by place in the list, so leaving out an optional entry leaves no gap. Quit is
// row 5 during a game and row 4 without one.
MenuPage pausePage(const GameState& g)
{
    PageBuilder b(g, Screen::pause);
    // Upright, the same list larger: about 1.8 times the texts, the rows
    // further apart.
    const float grow = b.tall() ? 1.8f : 1.0f;
    b.text(centred(gameRunning(g) ? "Paused" : "Menu", 0.0f, b.tall() ? 6.4f : 3.6f, 1.2f * grow, MenuTone::heading));
    struct Entry {
        MenuItemId id;
        const char* label;
    };
    std::vector<Entry> entries = {{MenuItemId::resume, gameRunning(g) ? "Resume" : "Back"},
                                  {MenuItemId::options, "Options"},
                                  {MenuItemId::controls, "Controls"},
                                  {MenuItemId::help, "Help"}};
    if (gameRunning(g)) {
        entries.push_back({MenuItemId::endGame, "End game"});
    }
    // A page has no Quit entry, just as menuOrQuit does not ask to quit there.
    if (g.inGameScreens != kScreensOfAPage) {
        entries.push_back({MenuItemId::quit, "Quit"});
    }
    const float scale = 0.7f * grow;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i);
        // Row 2, for example, has its pen at 2.2 - 2 * 0.95 = 0.3 over the square and at 3.9 - 2 *
        // 1.75 = 0.4 upright.
        const float y = b.tall() ? 3.9f - 1.75f * static_cast<float>(i) : 2.2f - 0.95f * static_cast<float>(i);
        const MenuBox box = rowBox(-2.4f * grow, 2.4f * grow, y, scale, 0.22f * grow);
        b.item(entries[i].id, row, 0, box);
        b.text(inBox(entries[i].label, box, scale, b.toneAt(row, 0)));
    }
    return b.finish();
}

const char* detailName(DetailLevel detail)
{
    switch (detail) {
    case DetailLevel::vector:
        return "Vector";
    case DetailLevel::low:
        return "Low";
    case DetailLevel::medium:
        return "Medium";
    default:
        return "High";
    }
}

// 0 is auto, 1 on and 2 off. changeValue steps through the same three numbers, so Right goes from
// auto to on to off and round again.
const char* touchModeName(int mode)
{
    return mode == 1 ? "on" : (mode == 2 ? "off" : "auto");
}

std::string frameRateName(int cap)
{
    return std::to_string(cap) + " a second";
}

// One table gives the rows for both shapes of window; the focus row is a running count of those in
// fact shown. Each value is read from the game state at build time, so a change appears on the
// next page built.
MenuPage optionsPage(const GameState& g)
{
    PageBuilder b(g, Screen::options);
    const bool tall = b.tall();
    b.text(centred("Options", 0.0f, tall ? 7.0f : 4.2f, tall ? 1.6f : 1.0f, MenuTone::heading));
    struct Row {
        MenuItemId id;
        const char* label;
        // Zero or more makes the row a slider with a track; -1 makes it a row with a text value. A
        // volume of 0 is still a slider.
        int level;         // sliders
        std::string value; // the others
    };
    const auto onOff = [](int v) { return std::string(v ? "on" : "off"); };
    const Row rows[] = {
        {MenuItemId::effectsVolume, "Effects volume", g.effectsVolume, {}},
        {MenuItemId::musicVolume, "Music volume", g.musicVolume, {}},
        {MenuItemId::detail, "Detail", -1, detailName(g.detail)},
        {MenuItemId::frameRateCap, "Frame-rate cap", -1, frameRateName(g.frameRateCap)},
        {MenuItemId::pointerSteering, "Pointer steering", -1, onOff(g.pointerSteering)},
        {MenuItemId::fullScreen, "Full screen", -1, onOff(g.fullScreen)},
        {MenuItemId::pauseOnFocusLoss, "Pause on focus loss", -1, onOff(g.pauseOnFocusLoss)},
        {MenuItemId::muteOnFocusLoss, "Mute on focus loss", -1, onOff(g.muteOnFocusLoss)},
        {MenuItemId::shareScores, "Share scores", -1, onOff(g.shareScores)},
        {MenuItemId::touchControls, "Touch controls", -1, touchModeName(g.touch.mode)},
        {MenuItemId::pointerLock, "Pointer lock", -1, onOff(g.pointerLock)},
        {MenuItemId::back, "Back", -1, {}},
    };
    // Upright: the rows as wide, their texts 1.7 times as large, the
    // values a little to the left to make room for the longest label.
    const float scale = tall ? 0.85f : 0.5f;
    const float pad = tall ? 0.35f : 0.2f;
    const float valueX = tall ? 0.1f : 0.4f;
    const float levelX = tall ? 3.75f : 3.85f;
    const float trackRight = tall ? 3.5f : 3.6f;
    // Only a page can lock the pointer; its twelve rows lie a little closer.
    const bool locks = g.inGameScreens == kScreensOfAPage;
    const float firstY = tall ? 5.4f : 3.2f;
    // With the pointer lock row, Back is row 11 and its pen sits at 3.2 - 11 * 0.65 = -3.95;
    // without it, Back is row 10 at 3.2 - 10 * 0.7 = -3.8. Both stay above the hint at -4.6.
    const float pitch = tall ? (locks ? 1.18f : 1.28f) : (locks ? 0.65f : 0.7f);
    int row = 0;
    for (const Row& r : rows) {
        // Skipped before the row count goes up, so Back takes the number this row would have had.
        if (r.id == MenuItemId::pointerLock && !locks) {
            continue;
        }
        const float y = firstY - pitch * static_cast<float>(row);
        const MenuTone tone = b.toneAt(row, 0);
        // Back has a narrow centred box and no value, and it ends the loop: a row added after it
        // in the table would not be shown.
        if (r.id == MenuItemId::back) {
            const MenuBox box = rowBox(-1.6f, 1.6f, y, scale, pad);
            b.item(r.id, row, 0, box);
            b.text(inBox(r.label, box, scale, tone));
            break;
        }
        const MenuBox box = rowBox(-4.8f, 4.8f, y, scale, pad);
        MenuItem& it = b.item(r.id, row, 0, box);
        b.text(textAt(r.label, -4.6f, y, scale, tone));
        if (r.level >= 0) {
            // Still valid here, since no item is added before the next turn of the loop. Setting
            // level marks the item as a slider for menuKey and menuClick.
            it.level = r.level;
            // menuClick turns the pointer's x into a level from the left and right of this track,
            // so it must match what is drawn as the slider.
            it.track = {valueX, y, trackRight, y + kMenuGlyphHeight * scale};
            b.text(textAt(std::to_string(r.level), levelX, y, scale, tone));
        } else {
            b.text(textAt(r.value, valueX, y, scale, tone));
        }
        ++row;
    }
    b.text(centred("Left / Right: change   Return: choose   Escape: back", 0.0f, tall ? -8.4f : -4.6f,
                   tall ? 0.6f : 0.33f, MenuTone::hint));
    return b.finish();
}

// An action's controls by their short names, as many as fit `room`, and
// " ..." where some do not.
std::string controlNames(const Bindings& bindings, Action a, float room, float scale)
{
    // The test passed in measures a candidate text at this scale, so both sides of the comparison
    // are in overlay units.
    return fittedControlNames(bindings, a, [&](const std::string& text) { return menuTextWidth(text) * scale <= room; });
}

// Names the first of the other actions and counts the rest: with three others the note ends in the
// first one's label and "and 2 more". With none it is empty, and controlsPage then draws no note.
std::string conflictNote(const Bindings& bindings, Action a)
{
    const std::vector<Action> others = bindings.conflicts(a);
    if (others.empty()) {
        return {};
    }
    std::string note = "Shares a control with ";
    note += actionInfo(others.front()).label;
    if (others.size() > 1) {
        note += " and " + std::to_string(others.size() - 1) + " more";
    }
    return note;
}

// Where the Controls screen puts its parts: over the square each action
// is one line (its label, its controls, Set, Add and Clear); upright it
// is two, the label above the controls, beside three taller cells.
struct ControlsLayout {
    // The two tables below fill these fields by position, so a field added or moved here has to be
    // added or moved in both.
    float headingY, headingScale, hintY, hintScale;
    float scale;          // the rows' texts
    // Row n of those shown has its upper line at firstPenY - n * rowPitch; the seventh is at 2.8 -
    // 6 * 0.78 = -1.88 over the square, clear of the note at -2.75.
    float firstPenY;      // the first row's (upper) line of text
    float rowPitch;
    float cellPad;        // the cells reach this far past the text
    // Left and right edges of Set, Add and Clear, in that order, which is also their focus column.
    float cellLeft[3], cellRight[3];
    // Where the controls' names begin and how wide they may run. The sum has to stay left of the
    // first cell: -2.2 + 3.75 = 1.55 against 1.75 over the square, -4.8 + 5.75 = 0.95 against 1.15
    // upright.
    float keysLeft, keysRoom;
    bool twoLines;
    float noteY, noteScale;
    float bottomY, bottomScale, bottomPad;
    float rangeY, rangeScale;
};

constexpr ControlsLayout kSquareControls = {
    4.3f, 0.9f, 3.65f, 0.33f, 0.42f,
    2.8f, 0.78f, 0.18f,
    {1.75f, 2.75f, 3.75f}, {2.65f, 3.65f, 4.85f},
    -2.2f, 3.75f, false,
    -2.75f, 0.4f,
    -3.6f, 0.5f, 0.2f,
    -4.5f, 0.33f,
};

constexpr ControlsLayout kTallControls = {
    7.4f, 1.3f, 6.6f, 0.48f, 0.6f,
    5.66f, 1.45f, 0.2f,
    {1.15f, 2.4f, 3.65f}, {2.3f, 3.55f, 4.85f},
    -4.8f, 5.75f, true,
    -4.4f, 0.5f,
    -5.9f, 0.8f, 0.38f,
    -7.2f, 0.6f,
};

// Makes items for all the actions, also those scrolled out of view, which are only marked as not
// shown. moveFocus needs them there to step onto the next hidden row and scroll it in.
MenuPage controlsPage(const GameState& g)
{
    PageBuilder b(g, Screen::controls);
    const ControlsLayout& L = b.tall() ? kTallControls : kSquareControls;
    const MenuState& m = g.menu;
    b.text(centred("Controls", 0.0f, L.headingY, L.headingScale, MenuTone::heading));
    const float scale = L.scale;
    // waiting holds the number of the action whose new control is awaited, or -1. While it is set,
    // the hint line says what to press instead of explaining the cells.
    if (m.waiting >= 0) {
        const std::string label = actionInfo(static_cast<Action>(m.waiting)).label;
        b.text(centred("Press a key or pad control for " + label + " (Escape / Start: keep)", 0.0f, L.hintY, L.hintScale,
                       MenuTone::warning));
    } else {
        b.text(centred("Set: a key or pad control alone   Add: one more   Clear: none", 0.0f, L.hintY, L.hintScale,
                       MenuTone::hint));
    }
    constexpr MenuItemId cells[] = {MenuItemId::bindAlone, MenuItemId::bindAdd, MenuItemId::bindClear};
    constexpr const char* cellLabels[] = {"Set", "Add", "Clear"};
    const float glyph = kMenuGlyphHeight * scale;
    for (int a = 0; a < kActionCount; ++a) {
        const Action action = static_cast<Action>(a);
        // Place in the visible window: with controlsTop at 3, action 5 is at 2, and action 1 is at
        // -2 and so hidden.
        const int shownAt = a - m.controlsTop;
        const bool shown = shownAt >= 0 && shownAt < kControlsRowsShown;
        // One line: the label, the controls and the cells' texts on one pen
        // line; two: the label, and the controls a line below it.
        const float labelY = L.firstPenY - L.rowPitch * static_cast<float>(shownAt);
        const float keysY = L.twoLines ? labelY - glyph - 0.22f : labelY;
        for (int c = 0; c < 3; ++c) {
            MenuBox box = rowBox(L.cellLeft[c], L.cellRight[c], labelY, scale, L.cellPad);
            // Stretches the cell down to the controls' line, so that upright one cell spans both
            // lines. With one line the two heights are equal and the box is unchanged.
            box.bottom = keysY - L.cellPad;
            // The action's number goes along as the index, from which choose knows which action to
            // bind or clear.
            MenuItem& it = b.item(cells[c], a, c, box, a);
            it.shown = shown;
            if (shown) {
                b.text(inBox(cellLabels[c], it.box, scale, b.toneAt(a, c)));
            }
        }
        if (!shown) {
            continue;
        }
        const bool rowFocused = m.row == a;
        const bool conflict = !g.bindings.conflicts(action).empty();
        b.text(textAt(actionInfo(action).label, -4.8f, labelY, scale, rowFocused ? MenuTone::focused : MenuTone::plain));
        // An awaited control shows as dots in place of the names. The small cut from the room
        // keeps a full line from touching its limit.
        const std::string keys = m.waiting == a ? "..." : controlNames(g.bindings, action, L.keysRoom - 0.05f, scale);
        b.text(textAt(keys, L.keysLeft, keysY, scale, conflict ? MenuTone::warning : MenuTone::plain));
    }
    // On the bottom row there is no action to ask about, and the row number would be no valid
    // Action.
    if (m.row < kActionCount) {
        const std::string note = conflictNote(g.bindings, static_cast<Action>(m.row));
        if (!note.empty()) {
            b.text(centred(note, 0.0f, L.noteY, L.noteScale, MenuTone::warning));
        }
    }
    struct Bottom {
        MenuItemId id;
        const char* label;
        float left, right;
    };
    // The arrow glyphs scroll the list for a pointer or a finger; the keys
    // and the stick scroll it by moving along it.
    const Bottom bottom[] = {{MenuItemId::scrollUp, "\x01", -4.8f, -3.8f},
                             {MenuItemId::scrollDown, "\x02", -3.6f, -2.6f},
                             {MenuItemId::defaults, "Defaults", -1.4f, 1.4f},
                             {MenuItemId::back, "Back", 2.2f, 4.85f}};
    // The four share the row under the actions, so Down from the last action reaches the one
    // nearest in column.
    for (int c = 0; c < 4; ++c) {
        MenuItem& it = b.item(bottom[c].id, kControlsBottomRow, c,
                              rowBox(bottom[c].left, bottom[c].right, L.bottomY, L.bottomScale, L.bottomPad));
        b.text(inBox(bottom[c].label, it.box, L.bottomScale, b.toneAt(kControlsBottomRow, c)));
    }
    // People count from 1 and controlsTop from 0: at the top of the list this reads "1-7 of" the
    // total. The minimum keeps the second number from passing the last action.
    const std::string range = std::to_string(m.controlsTop + 1) + "-" +
                              std::to_string(std::min(kActionCount, m.controlsTop + kControlsRowsShown)) + " of " +
                              std::to_string(kActionCount);
    b.text(centred(range, 0.0f, L.rangeY, L.rangeScale, MenuTone::hint));
    return b.finish();
}

// The character a grid place stands for under the present shift. Digits and signs are the same in
// both cases; the row and column must lie within the grid.
char nameKey(const MenuState& m, int row, int col)
{
    const char c = kNameRows[row][col];
    return m.lowerCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

MenuPage nameEntryPage(const GameState& g)
{
    PageBuilder b(g, Screen::nameEntry);
    const MenuState& m = g.menu;
    // Upright: the keys as wide (ten of them fill the width), but taller,
    // further apart and with larger letters; the texts 1.8 times as large.
    const bool tall = b.tall();
    const float grow = tall ? 1.8f : 1.0f;
    b.text(centred("A new high score!", 0.0f, tall ? 7.2f : 4.2f, 0.8f * grow, MenuTone::heading));
    b.text(centred("Your name for the table, up to 10 characters", 0.0f, tall ? 6.0f : 3.5f, 0.4f * grow,
                   MenuTone::hint));
    const float nameScale = 0.7f * grow;
    // The bar marks where the next character goes. At the length limit it disappears, as
    // typeCharacter takes no more.
    const std::string shown = m.name.size() < static_cast<std::size_t>(kPlayerNameMax) ? m.name + "|" : m.name;
    b.text(centred(shown, 0.0f, tall ? 4.2f : 2.35f, nameScale, MenuTone::focused));
    const float keyScale = tall ? 0.9f : 0.6f;
    for (int r = 0; r < kNameGridRows; ++r) {
        const float y = tall ? 2.0f - 1.6f * static_cast<float>(r) : 1.2f - 1.0f * static_cast<float>(r);
        for (int c = 0; c < kNameEntryColumns; ++c) {
            // Keys are 0.85 wide at steps of 0.95, leaving 0.1 between them: column 9 runs from
            // 3.85 to 4.7, level with the right end of Done below.
            const float left = -4.7f + 0.95f * static_cast<float>(c);
            const char key = nameKey(m, r, c);
            // The index carries the character itself, already in the case shown, so that choose
            // types exactly what the key displays. The cast keeps it from being negative.
            MenuItem& it = b.item(MenuItemId::letter, r, c,
                                  rowBox(left, left + 0.85f, y, keyScale, tall ? 0.4f : 0.18f),
                                  static_cast<unsigned char>(key));
            b.text(inBox(std::string(1, key), it.box, keyScale, b.toneAt(r, c)));
        }
    }
    struct Bottom {
        MenuItemId id;
        const char* label;
        float left, right;
        int character;
    };
    // Space is an ordinary letter item with a blank as its character and needs no handling of its
    // own. Done must stay in column 3, where openScreen puts the focus.
    const Bottom bottom[] = {{MenuItemId::shift, m.lowerCase ? "ABC" : "abc", -4.7f, -2.5f, 0},
                             {MenuItemId::letter, "Space", -2.3f, -0.1f, ' '},
                             {MenuItemId::erase, "Del", 0.1f, 2.3f, 0},
                             {MenuItemId::done, "Done", 2.5f, 4.7f, 0}};
    const float bottomScale = tall ? 0.83f : 0.55f;
    for (int c = 0; c < 4; ++c) {
        MenuItem& it = b.item(bottom[c].id, kNameGridRows, c,
                              rowBox(bottom[c].left, bottom[c].right, tall ? -5.0f : -3.0f, bottomScale,
                                     tall ? 0.4f : 0.2f),
                              bottom[c].character);
        b.text(inBox(bottom[c].label, it.box, bottomScale, b.toneAt(kNameGridRows, c)));
    }
    b.text(centred("Type, or pick letters   Backspace / B: erase   Escape / Start: done", 0.0f, tall ? -7.0f : -4.3f,
                   tall ? 0.55f : 0.3f, MenuTone::hint));
    return b.finish();
}

// Both buttons are on row 0, Quit in column 0 and Stay in column 1, so Quit has the focus when the
// screen opens. Stay is a plain Back item.
MenuPage confirmPage(const GameState& g)
{
    PageBuilder b(g, Screen::confirmQuit);
    // Upright: 1.8 times the texts, the two buttons wider and further apart.
    const bool tall = b.tall();
    const float grow = tall ? 1.8f : 1.0f;
    const float across = tall ? 1.3f : 1.0f;
    b.text(centred("Quit stompwick?", 0.0f, tall ? 3.2f : 1.8f, 0.9f * grow, MenuTone::heading));
    // Choosing Quit during a game does not leave at once: choose ends the game first and menuStep
    // asks to quit later.
    if (gameRunning(g)) {
        b.text(centred("The game ends first; its score is kept.", 0.0f, tall ? 1.4f : 0.8f, 0.45f * grow,
                       MenuTone::hint));
    }
    const float scale = 0.7f * grow;
    const float y = tall ? -1.0f : -0.6f;
    const MenuBox quit = rowBox(-3.5f * across, -0.5f * across, y, scale, 0.3f * grow);
    const MenuBox stay = rowBox(0.5f * across, 3.5f * across, y, scale, 0.3f * grow);
    b.item(MenuItemId::confirm, 0, 0, quit);
    b.text(inBox("Quit", quit, scale, b.toneAt(0, 0)));
    b.item(MenuItemId::back, 0, 1, stay);
    b.text(inBox("Stay", stay, scale, b.toneAt(0, 1)));
    return b.finish();
}

// Asked once, after a game: Yes opens the world table to the player's
// games (this one first), No keeps them here; Options changes it later.
MenuPage shareQuestionPage(const GameState& g)
{
    // The sizes here are the same in both layouts; only the page's area differs upright. No must
    // stay in column 1, since openScreen puts the focus there.
    PageBuilder b(g, Screen::shareQuestion);
    b.text(centred("Share your scores", 0.0f, 2.6f, 0.9f, MenuTone::heading));
    b.text(centred("with the world table?", 0.0f, 1.75f, 0.9f, MenuTone::heading));
    b.text(centred("The score service replays each finished game to check it.", 0.0f, 0.9f, 0.42f,
                   MenuTone::hint));
    b.text(centred("Options can change this later.", 0.0f, 0.4f, 0.42f, MenuTone::hint));
    const float scale = 0.7f;
    const MenuBox yes = rowBox(-3.5f, -0.5f, -0.9f, scale, 0.4f);
    const MenuBox no = rowBox(0.5f, 3.5f, -0.9f, scale, 0.4f);
    b.item(MenuItemId::shareYes, 0, 0, yes);
    b.text(inBox("Yes", yes, scale, b.toneAt(0, 0)));
    b.item(MenuItemId::shareNo, 0, 1, no);
    b.text(inBox("No", no, scale, b.toneAt(0, 1)));
    b.text(centred("Left / Right: pick   Return: choose   Escape: no", 0.0f, -3.2f, 0.33f, MenuTone::hint));
    return b.finish();
}

// ------------------------------------------------------------ state

MenuState& state(GameState& g)
{
    return g.menu;
}

// Adds just the codes not yet in the list, so a key held both when the menu opens and when it
// closes is entered once.
void pushHeldInto(std::vector<int>& out, const std::vector<int>& codes)
{
    for (int c : codes) {
        if (std::find(out.begin(), out.end(), c) == out.end()) {
            out.push_back(c);
        }
    }
}

} // namespace

// Goes back one screen. The last one goes through closeMenus, which also restores the pause;
// otherwise the focus returns to the row the screen was opened from. Options opened from row 1 of
// the pause list comes back to row 1, in column 0, as columns are not kept.
void closeScreen(GameState& g)
{
    MenuState& m = state(g);
    if (m.stack.size() <= 1) {
        closeMenus(g);
        return;
    }
    m.stack.pop_back();
    // A control still awaited belongs to the screen being left, and the next key must not be bound
    // to it.
    m.waiting = -1;
    m.row = m.rowsBelow.empty() ? 0 : m.rowsBelow.back();
    if (!m.rowsBelow.empty()) {
        m.rowsBelow.pop_back();
    }
    m.col = 0;
}

namespace {

void popScreen(GameState& g)
{
    closeScreen(g);
}

// Keeps the focused Controls row in view.
void followFocus(MenuState& m)
{
    // The bottom row is not part of the list, so moving onto it leaves the scroll as it is.
    if (m.stack.empty() || m.stack.back() != Screen::controls || m.row >= kControlsBottomRow) {
        return;
    }
    if (m.row < m.controlsTop) {
        m.controlsTop = m.row;
    } else if (m.row >= m.controlsTop + kControlsRowsShown) {
        // Scrolls just far enough to make the row the last one shown: row 9 gives a top of 9 - 7 +
        // 1 = 3, showing rows 3 to 9.
        m.controlsTop = m.row - kControlsRowsShown + 1;
    }
}

// The one place that sets the focus to an item, shared by keys and pointer, so the Controls list
// follows either.
void focusItem(MenuState& m, const MenuItem& it)
{
    m.row = it.row;
    m.col = it.col;
    followFocus(m);
}

// Up and down go to the nearest row that has items, at the nearest
// column; left and right along the row.
void moveFocus(GameState& g, int rows, int cols)
{
    MenuState& m = state(g);
    // A local page, so the best item found can be pointed to while the focus in the menu state
    // changes.
    const MenuPage page = menuPage(g);
    const MenuItem* best = nullptr;
    int bestRow = 0, bestCol = 0;
    for (const MenuItem& it : page.items) {
        const int dr = it.row - m.row;
        const int dc = it.col - m.col;
        // Keeps what lies in the wanted direction. For Up, rows is -1, and an item two rows higher
        // has dr -2, a product of 2, so it stays. Left and right look along the same row only.
        // Nothing wraps: at an edge no item is left, and neither focus nor sound changes.
        if (rows != 0 ? (dr * rows <= 0) : (dr != 0 || dc * cols <= 0)) {
            continue;
        }
        // A row scrolled out of view is reached only from the row next to
        // it, which scrolls it in: Up from the foot of the list goes to
        // the last row shown.
        if (!it.shown && (std::abs(dr) != 1 || m.row >= kControlsBottomRow)) {
            continue;
        }
        const int rowDistance = std::abs(dr);
        const int colDistance = std::abs(dc);
        // Rows count before columns, and of equals the first on the page wins. In the name grid,
        // Down from the 9 in column 9 lands on Done, the nearest of the four columns below.
        if (best == nullptr || rowDistance < bestRow || (rowDistance == bestRow && colDistance < bestCol)) {
            best = &it;
            bestRow = rowDistance;
            bestCol = colDistance;
        }
    }
    if (best != nullptr) {
        focusItem(m, *best);
        m.sounds.push_back(MenuSound::move);
    }
}

// The pointer leads into the page given, which must live as long as it is used.
const MenuItem* focusedItem(const MenuPage& page)
{
    return page.focus >= 0 ? &page.items[static_cast<std::size_t>(page.focus)] : nullptr;
}

// The value step places further on, going round at both ends. Adding n keeps a step of -1 from
// going below zero: from index 0 of 3, (0 - 1 + 3) % 3 = 2. A value not in the list counts as the
// first. The list must not be empty.
int cycle(int value, const std::vector<int>& values, int step)
{
    auto at = std::find(values.begin(), values.end(), value);
    const int n = static_cast<int>(values.size());
    const int i = at == values.end() ? 0 : static_cast<int>(at - values.begin());
    return values[static_cast<std::size_t>((i + step + n) % n)];
}

// Left and Right on an Options row change its value; false elsewhere.
bool changeValue(GameState& g, const MenuItem& it, int step)
{
    switch (it.id) {
    case MenuItemId::effectsVolume:
        // Volumes stop at 0 and 10 rather than going round. At the end the step still counts as
        // handled, so menuKey does not move the focus instead.
        g.effectsVolume = std::clamp(g.effectsVolume + step, 0, 10);
        return true;
    case MenuItemId::musicVolume:
        g.musicVolume = std::clamp(g.musicVolume + step, 0, 10);
        return true;
    case MenuItemId::detail:
        g.detail = static_cast<DetailLevel>(cycle(detailValue(g.detail),
                                                  {detailValue(DetailLevel::vector), detailValue(DetailLevel::low),
                                                   detailValue(DetailLevel::medium), detailValue(DetailLevel::high)},
                                                  step));
        return true;
    case MenuItemId::frameRateCap:
        g.frameRateCap = cycle(g.frameRateCap, {std::begin(kFrameRateCaps), std::end(kFrameRateCaps)}, step);
        return true;
    case MenuItemId::pointerSteering:
        // Switches ignore the direction: Left and Right both flip them. The same holds for the
        // other on/off rows below.
        g.pointerSteering = !g.pointerSteering;
        return true;
    case MenuItemId::fullScreen:
        g.fullScreen = !g.fullScreen;
        return true;
    case MenuItemId::pauseOnFocusLoss:
        g.pauseOnFocusLoss = !g.pauseOnFocusLoss;
        return true;
    case MenuItemId::muteOnFocusLoss:
        g.muteOnFocusLoss = !g.muteOnFocusLoss;
        return true;
    case MenuItemId::shareScores:
        g.shareScores = !g.shareScores;
        return true;
    case MenuItemId::touchControls:
        g.touch.mode = cycle(g.touch.mode, {0, 1, 2}, step);
        return true;
    case MenuItemId::pointerLock:
        g.pointerLock = !g.pointerLock;
        return true;
    default:
        // Tells menuKey that the item has no value, so Left and Right move the focus along the
        // row.
        return false;
    }
}

// Characters past the limit are dropped. Both the picked letters and the typed ones come through
// here, so the limit holds for either.
void typeCharacter(MenuState& m, char c)
{
    if (m.name.size() < static_cast<std::size_t>(kPlayerNameMax)) {
        m.name += c;
    }
}

// Hands over the name before its screen goes. If the name was asked over another screen, that one
// is shown again; otherwise the menus close.
void finishName(GameState& g)
{
    nameEntered(g, state(g).name);
    popScreen(g);
}

// Yes and No both mark the question as answered, and shareQuestionStep then does not open it
// again.
void answerShare(GameState& g, bool yes)
{
    g.shareScores = yes ? 1 : 0;
    g.shareQuestion = ShareQuestion::answered;
    popScreen(g);
}

// Does what Return, pad A or a click on the item does. The item must belong to a page the caller
// holds, because the menu state changes while it is still being read.
void choose(GameState& g, const MenuItem& it)
{
    MenuState& m = state(g);
    m.sounds.push_back(it.id == MenuItemId::back || it.id == MenuItemId::resume ? MenuSound::back
                                                                                : MenuSound::choose);
    switch (it.id) {
    case MenuItemId::resume:
    case MenuItemId::back:
        popScreen(g);
        break;
    case MenuItemId::options:
        openScreen(g, Screen::options);
        break;
    case MenuItemId::controls:
        openScreen(g, Screen::controls);
        break;
    case MenuItemId::help:
        showKeysHelp(g, true);
        break;
    case MenuItemId::endGame:
        // Closing comes first: it puts back the earlier pause value, which endRunningGame then
        // clears. The other way round, a game paused before the menu opened would stay paused and
        // not run to its end.
        closeMenus(g);
        endRunningGame(g);
        break;
    case MenuItemId::quit:
        openScreen(g, Screen::confirmQuit);
        break;
    case MenuItemId::confirm:
        // With a game running or a name still to be entered, quitting is only noted. The menus
        // close, the game is brought to its end, and menuStep asks for the name and then raises
        // quitRequested. With neither, it is raised at once.
        if (gameRunning(g) || g.nameWanted) {
            m.quitAfterGame = true;
            closeMenus(g);
            endRunningGame(g);
        } else {
            g.quitRequested = 1;
        }
        break;
    case MenuItemId::effectsVolume:
    case MenuItemId::musicVolume:
        // Return does nothing to a slider: Left and Right step it, and menuClick sets it before it
        // would get here.
        break;
    case MenuItemId::detail:
    case MenuItemId::frameRateCap:
    case MenuItemId::pointerSteering:
    case MenuItemId::fullScreen:
    case MenuItemId::pauseOnFocusLoss:
    case MenuItemId::muteOnFocusLoss:
    case MenuItemId::shareScores:
    case MenuItemId::touchControls:
    case MenuItemId::pointerLock:
        // Choosing a value row acts like Right: a switch flips and a list goes to its next value,
        // from the last back to the first.
        changeValue(g, it, 1);
        break;
    case MenuItemId::bindAlone:
    case MenuItemId::bindAdd:
        // From now on menuKey takes the next mapped key or pad control for this action instead of
        // using it in the menu.
        m.waiting = it.index;
        m.waitingAdds = it.id == MenuItemId::bindAdd;
        break;
    case MenuItemId::bindClear:
        g.bindings.clear(static_cast<Action>(it.index));
        break;
    case MenuItemId::scrollUp:
        // Scrolls by a whole window of seven rows and stops at the first action. The focus stays
        // on the arrow button.
        m.controlsTop = std::max(0, m.controlsTop - kControlsRowsShown);
        break;
    case MenuItemId::scrollDown:
        // Stops where the last window is still full: were there 20 actions, the top would go no
        // further than 13.
        m.controlsTop = std::min(kActionCount - kControlsRowsShown, m.controlsTop + kControlsRowsShown);
        break;
    case MenuItemId::defaults:
        g.bindings.resetToDefaults();
        break;
    case MenuItemId::letter:
        typeCharacter(m, static_cast<char>(it.index));
        break;
    case MenuItemId::shift:
        m.lowerCase = !m.lowerCase;
        break;
    case MenuItemId::erase:
        if (!m.name.empty()) {
            m.name.pop_back();
        }
        break;
    case MenuItemId::done:
        finishName(g);
        break;
    case MenuItemId::shareYes:
    case MenuItemId::shareNo:
        answerShare(g, it.id == MenuItemId::shareYes);
        break;
    }
}

// Gives the awaited control to its action, beside the ones it has or in their place, and ends the
// wait. Needs waiting to be a valid action number, which menuKey checks before calling.
void bindWaiting(GameState& g, int code)
{
    MenuState& m = state(g);
    const Action a = static_cast<Action>(m.waiting);
    if (m.waitingAdds) {
        g.bindings.add(a, code);
    } else {
        g.bindings.bindAlone(a, code);
    }
    m.waiting = -1;
}

const MenuItem* itemUnderPointer(const GameState& g, const MenuPage& page)
{
    float x = 0, y = 0;
    overlayPoint(g, x, y);
    for (const MenuItem& it : page.items) {
        // Rows scrolled out of view still have boxes, lying where the heading or the buttons are,
        // so they must not take the pointer.
        if (it.shown && it.box.contains(x, y)) {
            return &it;
        }
    }
    return nullptr;
}

// Mixes a number into a 64-bit FNV-1a hash a byte at a time, lowest first. Taking the bytes by
// shifting makes the result independent of the machine's byte order.
std::uint64_t fnv(std::uint64_t h, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        h = (h ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
    }
    return h;
}

} // namespace

bool menuOpen(const GameState& g)
{
    return !g.menu.stack.empty();
}

// Says pause when no screen is open, so a caller that needs to know the difference has to ask
// menuOpen as well.
Screen menuScreen(const GameState& g)
{
    return g.menu.stack.empty() ? Screen::pause : g.menu.stack.back();
}

// Puts a screen on top of the stack with the focus at its start. The row left behind is kept for
// closeScreen, so rowsBelow holds one entry fewer than the stack.
void openScreen(GameState& g, Screen s)
{
    MenuState& m = state(g);
    if (m.stack.empty()) {
        // Taken for the first screen alone: a later one would save the 1 set here, and the game
        // would stay paused after closing.
        m.pausedBefore = g.paused;
        g.paused = 1;
        // A key held in the game goes on repeating for the walk or the turn
        // it was pressed for: the screen takes it only pressed afresh.
        for (const MenuState::HeldKey& k : m.keysHeld) {
            pushHeldInto(m.swallowed, {k.code});
        }
    } else {
        m.rowsBelow.push_back(m.row);
    }
    m.stack.push_back(s);
    // The general starting focus. The screens that start elsewhere change it below, so this has to
    // come before them.
    m.row = 0;
    m.col = 0;
    m.waiting = -1;
    if (s == Screen::controls) {
        m.controlsTop = 0;
    }
    if (s == Screen::shareQuestion) {
        m.col = 1; // on No: sharing is the player's own choice, never a key pressed in passing
    }
    if (s == Screen::nameEntry) {
        // Editing starts from the player's present name, so confirming at once keeps it as
        // accepted.
        m.name = acceptedName("", g.playerName, kPlayerNameMax);
        m.lowerCase = false;
        // On Done: a keyboard player types and presses Return.
        m.row = kNameGridRows;
        m.col = 3;
    }
}

// Closes all the screens at once. With none open it does nothing, as otherwise a pause value left
// from an earlier opening would overwrite the present one.
void closeMenus(GameState& g)
{
    MenuState& m = state(g);
    if (m.stack.empty()) {
        return;
    }
    m.stack.clear();
    m.rowsBelow.clear();
    m.waiting = -1;
    g.paused = m.pausedBefore;
    // The key or button that closed the menu is probably still down; listing what is held keeps it
    // from acting in the game until it is pressed afresh.
    for (const MenuState::HeldKey& k : m.keysHeld) {
        pushHeldInto(m.swallowed, {k.code});
    }
    pushHeldInto(m.swallowed, g.padHeld);
}

bool tallLayout(const GameState& g)
{
    // Comparing by multiplying avoids a division by the width. A window without a width counts as
    // not tall.
    return g.windowWidth > 0 && static_cast<float>(g.windowHeight) >= kTallShape * static_cast<float>(g.windowWidth);
}

void overlayPoint(const GameState& g, float& x, float& y)
{
    // The shorter side of the window spans -kOverlayHalf to kOverlayHalf, with the origin in the
    // middle and y upwards. In a window of 800 by 600 the mouse at (700, 300) is at x = (700 -
    // 400) / 300 = 1 times kOverlayHalf and y = 0.
    const int shorter = std::min(g.windowWidth, g.windowHeight);
    if (shorter <= 0) {
        // A window without a size has no scale; a point this far off lies in none of the menu's
        // boxes.
        x = y = 1e9f;
        return;
    }
    const float half = 0.5f * static_cast<float>(shorter);
    x = (static_cast<float>(g.mouseX) - 0.5f * static_cast<float>(g.windowWidth)) / half * kOverlayHalf;
    y = (0.5f * static_cast<float>(g.windowHeight) - static_cast<float>(g.mouseY)) / half * kOverlayHalf;
}

// The reverse of overlayPoint: in the same 800 by 600 window, x = kOverlayHalf and y = 0 give 400
// + 300 = 700 and 300. The two must be changed together, or clicks miss what is drawn.
void surfaceOfOverlay(int width, int height, float x, float y, float& px, float& py)
{
    const float half = 0.5f * static_cast<float>(std::min(width, height));
    px = 0.5f * static_cast<float>(width) + x / kOverlayHalf * half;
    py = 0.5f * static_cast<float>(height) - y / kOverlayHalf * half;
}

// Builds the page anew at each call, so pointers and focus indices taken from one page say nothing
// about the next.
MenuPage menuPage(const GameState& g)
{
    switch (menuScreen(g)) {
    case Screen::pause:
        return pausePage(g);
    case Screen::options:
        return optionsPage(g);
    case Screen::controls:
        return controlsPage(g);
    case Screen::nameEntry:
        return nameEntryPage(g);
    case Screen::confirmQuit:
        return confirmPage(g);
    case Screen::shareQuestion:
        return shareQuestionPage(g);
    }
    return pausePage(g);
}

// A short-lived slider shown after a volume change, empty once menuStep has counted
// volumeNoteSteps down. It does not come from menuPage, so keys and clicks do not act on it.
MenuPage volumeNotePage(const GameState& g)
{
    MenuPage page;
    const MenuState& m = g.menu;
    if (m.volumeNoteSteps <= 0) {
        return page;
    }
    const int level = m.volumeNoteMusic ? g.musicVolume : g.effectsVolume;
    const float scale = 0.45f;
    const float y = -4.7f;
    page.texts.push_back(textAt(std::string(m.volumeNoteMusic ? "Music" : "Effects") + " volume " +
                                    std::to_string(level),
                                -3.9f, y, scale, MenuTone::heading));
    MenuItem it;
    it.id = m.volumeNoteMusic ? MenuItemId::musicVolume : MenuItemId::effectsVolume;
    it.level = level;
    it.box = rowBox(-4.0f, 4.0f, y, scale, 0.15f);
    it.track = {0.6f, y, 3.8f, y + kMenuGlyphHeight * scale};
    page.items.push_back(it);
    return page;
}

// Call this only with a screen open: with none, menuScreen says pause, and the key would act on a
// list nobody sees. The tests run from special to general: an awaited control, then repeats, then
// directions, then choosing, then what each screen makes of Escape.
void menuKey(GameState& g, int code, bool repeat)
{
    MenuState& m = state(g);
    const Screen screen = menuScreen(g);
    // Comes before all else, so that arrows, Return and the rest can be bound too. An unmapped key
    // has no code to bind and leaves the wait in place.
    if (m.waiting >= 0) {
        if (repeat || code == kKeyUnmapped) {
            return;
        }
        // Start is the pad's Escape: without it a pad could leave the row
        // only by binding something to it.
        if (code == kKeyEscape || code == kPadStart) {
            m.waiting = -1;
            m.sounds.push_back(MenuSound::back);
        } else {
            bindWaiting(g, code);
            m.sounds.push_back(MenuSound::choose);
        }
        return;
    }
    const bool move = isUp(code) || isDown(code) || isLeft(code) || isRight(code);
    // Held directions go on moving or changing a value; a held Return must not choose again and
    // again.
    if (repeat && !move) {
        return;
    }
    const MenuPage page = menuPage(g);
    const MenuItem* focused = focusedItem(page);
    if (isUp(code) || isDown(code)) {
        moveFocus(g, isUp(code) ? -1 : 1, 0);
    } else if (isLeft(code) || isRight(code)) {
        const int step = isLeft(code) ? -1 : 1;
        // The value is tried first, and only an item without one lets the focus move sideways. The
        // page was built before the change, but just the sign of level is read, to tell a slider
        // from the rest.
        if (focused != nullptr && changeValue(g, *focused, step)) {
            m.sounds.push_back(focused->level >= 0 ? MenuSound::sliderStep : MenuSound::choose);
        } else {
            moveFocus(g, 0, step);
        }
    } else if (code == kKeyEnter || code == kPadA || (code == kKeySpace && screen != Screen::nameEntry)) {
        if (focused != nullptr) {
            choose(g, *focused);
        }
    } else if (screen == Screen::nameEntry) {
        // Letters and Space do nothing here, since menuChar types them. Escape finishes the name
        // as Done does; it does not throw it away.
        if (code == kKeyBackspace || code == kPadB) {
            if (!m.name.empty()) {
                m.name.pop_back();
            }
        } else if (code == kKeyEscape || code == kPadStart) {
            finishName(g);
        }
    } else if (screen == Screen::shareQuestion &&
               (code == kKeyEscape || code == kKeyBackspace || code == kPadB || code == kPadStart)) {
        // Leaving the question answers it: asked once means once.
        m.sounds.push_back(MenuSound::back);
        answerShare(g, false);
    } else if (code == kKeyEscape || code == kKeyBackspace || code == kPadB) {
        m.sounds.push_back(MenuSound::back);
        popScreen(g);
    } else if (code == kPadStart) {
        // Start opened the menu; it closes it from any screen.
        m.sounds.push_back(MenuSound::back);
        closeMenus(g);
    }
}

// Between items the focus stays where it was. The sound comes only when another item gets the
// focus, not at each movement within one.
void menuPointerMoved(GameState& g)
{
    const MenuPage page = menuPage(g);
    if (const MenuItem* it = itemUnderPointer(g, page)) {
        const bool moved = it->row != g.menu.row || it->col != g.menu.col;
        focusItem(state(g), *it);
        if (moved) {
            state(g).sounds.push_back(MenuSound::move);
        }
    }
}

void menuClick(GameState& g)
{
    MenuState& m = state(g);
    if (m.waiting >= 0) {
        m.waiting = -1; // a click is no control to bind
        return;
    }
    const MenuPage page = menuPage(g);
    const MenuItem* it = itemUnderPointer(g, page);
    if (it == nullptr) {
        return;
    }
    // A click also moves the focus, so the keys carry on from the clicked item.
    focusItem(m, *it);
    if (it->level >= 0) {
        float x = 0, y = 0;
        overlayPoint(g, x, y);
        // Where the pointer lies along the track, 0 at its left end and 1 at its right. With the
        // square track from 0.4 to 3.6, x = 2 gives 0.5 and so level 5. Left of the track counts
        // as 0, right of it as 10.
        const float share = (x - it->track.left) / (it->track.right - it->track.left);
        const int level = std::clamp(static_cast<int>(std::lround(share * 10.0f)), 0, 10);
        (it->id == MenuItemId::effectsVolume ? g.effectsVolume : g.musicVolume) = level;
        m.sounds.push_back(MenuSound::sliderStep);
        return;
    }
    choose(g, *it);
}

// Takes printable ASCII, 32 to 126, and only on the name screen. The control characters that come
// with Return or Backspace are left to menuKey.
void menuChar(GameState& g, int character)
{
    if (menuScreen(g) == Screen::nameEntry && character >= 32 && character < 127) {
        typeCharacter(state(g), static_cast<char>(character));
        state(g).sounds.push_back(MenuSound::choose);
    }
}

namespace {

// After the name: a game that finished makes the question due, and its
// summary asks it. A game started before the summary came puts it off to
// the next one; a player who turned sharing on meanwhile was asked.
void shareQuestionStep(GameState& g)
{
    // A reference, so the assignments below change the game state. The states never and answered
    // end the step here; the others move between wanted and due.
    ShareQuestion& q = g.shareQuestion;
    if (q == ShareQuestion::never || q == ShareQuestion::answered) {
        return;
    }
    if (g.shareScores != 0) {
        q = ShareQuestion::answered;
        return;
    }
    if (g.playing != 0) {
        // While a game is on, its monster's death makes the question due, and a fresh game sets it
        // back to wanted. Asking therefore waits until playing has ended.
        q = g.player.dead != 0 ? ShareQuestion::due : ShareQuestion::wanted;
        return;
    }
    // Asks only when nothing else claims the screen: no menu, no name to enter, no quit under way,
    // no choosing. The same wait of 100 dead frames holds for the name in menuStep.
    if (q == ShareQuestion::due && !menuOpen(g) && !g.nameWanted && !g.menu.quitAfterGame && g.choosing == 0 &&
        g.player.dead != 0 && g.player.deadFrames > 100) {
        openScreen(g, Screen::shareQuestion);
    }
}

} // namespace

// Runs once a step, whether or not a screen is open. The order matters: an ending session passes
// over the screens, the name comes before quitting, and the share question comes last.
void menuStep(GameState& g)
{
    MenuState& m = state(g);
    if (m.volumeNoteSteps > 0) {
        --m.volumeNoteSteps;
    }
    // With no game on, this quits at once; with a dead monster it waits until deathCounter has
    // reached 1. While a game still runs it keeps waiting, and neither the name nor the question
    // is asked.
    if (g.sessionEnding) {
        // The score is entered the step after the death begins.
        if (!gameRunning(g) && (!g.playing || !g.player.dead || g.player.deathCounter >= 1)) {
            g.quitRequested = 1;
        }
        return;
    }
    if (!g.inGameScreens) {
        return;
    }
    // Without this the name screen would be opened on top of itself at each step while the name is
    // wanted.
    const bool naming = menuOpen(g) && menuScreen(g) == Screen::nameEntry;
    // The summary first, then the name, unless the player is leaving.
    if (g.nameWanted && !naming && (g.player.deadFrames > 100 || m.quitAfterGame)) {
        openScreen(g, Screen::nameEntry);
        return;
    }
    // The quit noted by choose is carried out here, once the name is no longer wanted, no screen
    // is open and the death has gone far enough for the score.
    if (m.quitAfterGame && !menuOpen(g) && !g.nameWanted && g.player.dead && g.player.deathCounter >= 1) {
        g.quitRequested = 1;
    }
    shareQuestionStep(g);
}

// Without in-game screens this quits. Otherwise a wanted name comes first, even before its usual
// wait is over; a running game or a pad gets the pause list; and with neither, it quits, except on
// a page, where nothing happens.
void menuOrQuit(GameState& g, bool fromPad)
{
    if (!g.inGameScreens) {
        g.quitRequested = 1;
    } else if (g.nameWanted) {
        openScreen(g, Screen::nameEntry);
    } else if (gameRunning(g) || fromPad) {
        openScreen(g, Screen::pause);
    } else if (g.inGameScreens != kScreensOfAPage) {
        g.quitRequested = 1;
    }
}

// Does not mark the monster dead itself: it takes away the energy and lifts the pause, so that the
// game's own steps run on from there. Without a running game it does nothing.
void endRunningGame(GameState& g)
{
    if (!gameRunning(g)) {
        return;
    }
    g.player.energy = 0.0f;
    g.paused = 0;
}

// A number for comparing menu states: 0 with no screen open and no quit pending, otherwise a hash
// of the screens, the focus, the scroll, the awaited control, the saved pause and the name. Sounds
// and held keys are left out.
std::uint64_t menuDigest(const GameState& g)
{
    const MenuState& m = g.menu;
    if (m.stack.empty() && !m.quitAfterGame) {
        return 0;
    }
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (Screen s : m.stack) {
        h = fnv(h, static_cast<std::uint64_t>(s));
    }
    for (int v : {m.row, m.col, m.controlsTop, m.waiting, m.waitingAdds ? 1 : 0, m.lowerCase ? 1 : 0,
                  m.quitAfterGame ? 1 : 0, m.pausedBefore}) {
        // Widened with its sign first, so that -1 in waiting gives the same eight bytes whatever
        // the size of int.
        h = fnv(h, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    for (char c : m.name) {
        // Goes through unsigned char because plain char is signed on some platforms and not on
        // others, which would change the hash.
        h = fnv(h, static_cast<unsigned char>(c));
    }
    return h;
}

} // namespace stompwick
