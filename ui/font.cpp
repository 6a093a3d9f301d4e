/*
 * Compiles a table of stroke glyphs into one mesh per byte code and draws strings by calling those
 * meshes in a row. Each mesh may end by moving the matrix, which is how the next character finds
 * its place. createFont has to run before drawTextAt, which reads the base id stored in the
 * catalogue. Measuring reads the table directly and needs no meshes.
 */
#include "ui/font.h"
#include "render/catalogue.h"

#include "render/record.h"

#include <cstdlib>
#include <cstring>

#include "game/records.h"
#include "game/report.h"

namespace stompwick {

namespace {

constexpr float kOutline[3] = {0.05f, 0.04f, 0.03f};
// Keeps the edge behind the text where the depth test is on; where it is off, drawing order does
// that.
constexpr float kOutlineDepth = 0.01f;
bool outlined = true;

// Replays one record into the mesh the caller has opened. Points that come with no strip open are
// dropped. A final (4, 6, 0) becomes a move of 6 * 0.045 = 0.27 in x.
void compileGlyph(const GlyphRecord& glyph)
{
    bool inStrip = false;
    for (int i = 0; i < kGlyphCommands; ++i) {
        const int op = glyph.commands[3 * i];
        const float x = kFontUnit * static_cast<float>(glyph.commands[3 * i + 1]);
        const float y = kFontUnit * static_cast<float>(glyph.commands[3 * i + 2]);
        if (op == 1) {
            if (inStrip) {
                rc::end();
            }
            rc::begin(rc::kLineStrip);
            inStrip = true;
            rc::vertex2f(x, y);
        } else if (op == 2 && inStrip) {
            rc::vertex2f(x, y);
        } else if (op == 3 && inStrip) {
            rc::vertex2f(x, y);
            rc::end();
            inStrip = false;
        } else if (op == 4 || op == 0) {
            // A strip left open by a damaged record is closed here, or the
            // translation below would land inside a run.
            if (inStrip) {
                rc::end();
                inStrip = false;
            }
            if (op == 4) {
                rc::translatef(x, y, 0.0f);
            }
            return;
        }
    }
    if (inStrip) {
        rc::end();
    }
}

} // namespace

int buildFont(int base)
{
    if (base <= 0) {
        return 0;
    }
    for (const GlyphRecord* glyph = glyphTable; glyph->code != kGlyphTableEnd; ++glyph) {
        // Only 256 ids are reserved, so a code outside a byte would build over a mesh that is not
        // the font's.
        if (glyph->code < 0 || glyph->code > 255) {
            continue;
        }
        rc::newMesh(static_cast<unsigned>(base + glyph->code));
        compileGlyph(*glyph);
        rc::endMesh();
    }
    return 1;
}

void createFont()
{
    catalogue().fontBase = rc::genMeshes(256);
    if (!buildFont(catalogue().fontBase)) {
        reportError("Can't create font");
        std::exit(1);
    }
}

void setTextOutline(bool on)
{
    outlined = on;
}

// Sums the x moves of the glyphs, stopping at the same ops as compileGlyph, so that it agrees with
// how far drawing moves the pen. Null or empty text gives 0, and a byte without a glyph adds
// nothing.
float textAdvance(const char* text)
{
    float advance = 0.0f;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        // Taken as unsigned, since a byte above 127 could otherwise turn negative and match no
        // record.
        const int code = static_cast<unsigned char>(*c);
        for (const GlyphRecord* glyph = glyphTable; glyph->code != kGlyphTableEnd; ++glyph) {
            if (glyph->code != code) {
                continue;
            }
            for (int i = 0; i < kGlyphCommands; ++i) {
                const int op = glyph->commands[3 * i];
                if (op == 4) {
                    advance += kFontUnit * static_cast<float>(glyph->commands[3 * i + 1]);
                }
                if (op == 4 || op == 0) {
                    break;
                }
            }
            break;
        }
    }
    return advance;
}

void drawText(int base, const char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t length = std::strlen(text);
    if (length == 0) {
        return;
    }
    rc::pushAttrib(rc::kListBit);
    rc::listBase(static_cast<unsigned>(base));
    // A dark edge one line wide on either side, drawn first and a little
    // behind, so that the text reads over fires, roofs and water alike.
    if (outlined) {
        rc::pushAttrib(rc::kCurrentBit | rc::kLineBit);
        // The edge pass moves the pen too; without this push the text would start where its own
        // edge ended.
        rc::pushMatrix();
        rc::color4f(kOutline[0], kOutline[1], kOutline[2], 1.0f);
        // With a width of 2 the edge is 6 wide, so 2 show on each side of the stroke.
        rc::lineWidth(rc::currentLineWidth() * 3.0f);
        rc::translatef(0.0f, 0.0f, -kOutlineDepth);
        rc::callMeshes(text, static_cast<int>(length));
        rc::popMatrix();
        rc::popAttrib();
    }
    // This pass has no matrix push, so the pen stays at the end of the string for a caller that
    // goes on from there.
    rc::callMeshes(text, static_cast<int>(length));
    rc::popAttrib();
}

void drawTextAt(float x, float y, const char* text)
{
    rc::pushMatrix();
    rc::translatef(x, y, 0.0f);
    drawText(catalogue().fontBase, text);
    rc::popMatrix();
}

} // namespace stompwick
