#include "ui/font.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "game/game_state.h"
#include "game/report.h"

namespace stompwick {

namespace {

void compileGlyph(const GlyphRecord& glyph)
{
    bool inStrip = false;
    for (int i = 0; i < kGlyphCommands; ++i) {
        const int op = glyph.commands[3 * i];
        const float x = kFontUnit * static_cast<float>(glyph.commands[3 * i + 1]);
        const float y = kFontUnit * static_cast<float>(glyph.commands[3 * i + 2]);
        if (op == 1) {
            if (inStrip) {
                glEnd();
            }
            glBegin(GL_LINE_STRIP);
            inStrip = true;
            glVertex2f(x, y);
        } else if (op == 2 && inStrip) {
            glVertex2f(x, y);
        } else if (op == 3 && inStrip) {
            glVertex2f(x, y);
            glEnd();
            inStrip = false;
        } else if (op == 4 || op == 0) {
            // A strip left open by a damaged record is closed here, or the
            // translation below would land inside glBegin/glEnd.
            if (inStrip) {
                glEnd();
                inStrip = false;
            }
            if (op == 4) {
                glTranslatef(x, y, 0.0f);
            }
            return;
        }
    }
    if (inStrip) {
        glEnd();
    }
}

} // namespace

int buildFont(int base)
{
    if (base <= 0) {
        return 0;
    }
    for (const GlyphRecord* glyph = glyphTable; glyph->code != kGlyphTableEnd; ++glyph) {
        if (glyph->code < 0 || glyph->code > 255) {
            continue;
        }
        glNewList(static_cast<GLuint>(base + glyph->code), GL_COMPILE);
        compileGlyph(*glyph);
        glEndList();
    }
    return 1;
}

void createFont()
{
    gameState().fontBase = static_cast<int>(glGenLists(256));
    if (!buildFont(gameState().fontBase)) {
        reportError("Can't create font");
        std::exit(1);
    }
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
    glPushAttrib(GL_LIST_BIT);
    glListBase(static_cast<GLuint>(base));
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}

void drawTextAt(float x, float y, const char* text)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    drawText(gameState().fontBase, text);
    glPopMatrix();
}

} // namespace stompwick
