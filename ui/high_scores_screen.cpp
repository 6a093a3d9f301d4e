#include <GL/gl.h>

#include <cstdio>

#include "game/game_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr float kRowSpacing = 0.5f;

void placeModel(float x, float y)
{
    glTranslatef(x, y, 7.2f);
    glScalef(0.2f, 0.2f, 0.2f);
}

// Three rows from y downwards. An empty first place says so; empty lower
// places stay blank.
void drawTable(const HighScoreEntry* table, float x, float y)
{
    for (int place = 0; place < kHighScorePlaces; ++place) {
        const float rowY = y - kRowSpacing * static_cast<float>(place);
        const char* text = nullptr;
        // Room for the widest int and a whole name field.
        char line[16 + kNameFieldSize];
        if (table != nullptr && table[place].score >= 0) {
            // The name field may arrive without its terminator; print at
            // most the field.
            std::snprintf(line, sizeof line, "%5d %.*s", table[place].score, kNameFieldSize - 1,
                          table[place].name);
            text = line;
        } else if (place == 0) {
            text = "  none";
        }
        if (text != nullptr) {
            glPushMatrix();
            glTranslatef(x, rowY, 0.0f);
            drawText(gameState().fontBase, text);
            glPopMatrix();
        }
    }
}

} // namespace

void drawHighScores(int christmas, const HighScoreEntry* googelonTable,
                    const HighScoreEntry* vapourTable, const HighScoreEntry* techsTable,
                    const HighScoreEntry* flutterTable, Monster monster, int gameFrame, float steer,
                    int detail)
{
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    monster.energy = 100;
    monster.dead = 0;
    monster.deathCounter = 0;

    glColor4fv(brown);
    glDisable(GL_DEPTH_TEST);
    if (detail > kDetailLow) {
        glEnable(GL_BLEND);
    }
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, 0.42f, 7.1f);
    glVertex3f(-1.0f, -0.6f, 7.1f);
    glVertex3f(1.0f, -0.6f, 7.1f);
    glVertex3f(1.0f, 0.42f, 7.1f);
    glEnd();
    glDisable(GL_BLEND);

    if (detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
    }
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glLineWidth(2.01f);

    glPushMatrix();
    placeModel(-0.8f, 0.14f);
    drawGoogelon(monster, gameFrame, christmas, detail);
    glPopMatrix();

    glPushMatrix();
    placeModel(-0.8f, -0.23f);
    drawVapour(monster, christmas, detail);
    glPopMatrix();

    glPushMatrix();
    placeModel(0.14f, 0.1f);
    drawTechs(monster, detail);
    glPopMatrix();

    glPushMatrix();
    placeModel(0.14f, -0.26f);
    drawFlutter(monster, gameFrame, christmas, steer, 0, detail);
    glPopMatrix();

    glLineWidth(lineWidth);
    glColor4fv(white);
    glDisable(GL_DEPTH_TEST);

    glPushMatrix();
    glTranslatef(-2.0f, 1.4f, 0.0f);
    drawText(gameState().fontBase, "High Scores");
    glPopMatrix();

    drawTable(googelonTable, -4.0f, 0.5f);
    drawTable(vapourTable, -4.0f, -1.5f);
    drawTable(techsTable, 0.6f, 0.5f);
    drawTable(flutterTable, 0.6f, -1.5f);

    glPopAttrib();
}

} // namespace stompwick
