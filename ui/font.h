// The built-in stroke font. Every character is a mesh of line strips in the
// z = 0 plane that ends by moving the pen to the next cell, so a whole
// string is one rc::callMeshes and needs no font file. Text takes the
// current colour, line width and model-view matrix.
#pragma once

namespace stompwick {

// The glyph of byte c is list catalogue().fontBase + c; fontBase is 0 until
// createFont has run.

// One font unit in world units, in x and in y. The usual pen advance is six
// units, so a string of n characters is 0.27 n wide.
constexpr float kFontUnit = 0.045f;

// One record of the glyph table: a character code (256 ends the table) and
// up to 20 commands of (op, x, y) in font units. Ops: 1 begins a line strip
// at (x, y), 2 adds a point, 3 adds the last point and ends the strip, 4
// ends the glyph moving the pen by (x, y), 0 ends it without moving.
constexpr int kGlyphCommands = 20;
struct GlyphRecord {
    int code;
    int commands[kGlyphCommands * 3];
};
constexpr int kGlyphTableEnd = 256;

// The table, ended by a record of code 256.
extern const GlyphRecord glyphTable[];

// Reserves the 256 ids, stores the first in the game state and builds the glyphs.
// A font that cannot be built is reported ("Can't create font") and ends
// the program with status 1: without it no screen can say anything.
void createFont();

// Compiles one list per glyph record at base + code. Returns 1, or 0 when
// no ids were reserved (base 0).
int buildFont(int base);

// Draws a zero-terminated byte string at the current matrix. The matrix is
// left moved by the sum of the advances, so push before and pop after.
// Bytes without a glyph draw nothing and do not move the pen.
void drawText(int base, const char* text);

// Draws text in the game's font with the pen starting at (x, y) of the
// current matrix, and leaves the matrix as it was.
void drawTextAt(float x, float y, const char* text);

} // namespace stompwick
