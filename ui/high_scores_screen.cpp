/*
 * Draws a panel, four monster models and a table of best scores beside each. The models go before
 * the text here, so the state set up for them is undone halfway, before the title and the tables
 * are drawn.
 */
#include "render/record.h"

#include <cstdio>

#include "game/records.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr float kRowSpacing = 0.5f;

// A model's place times five gives its place among the text, as the text is five times as far from
// the camera: x = -0.8 lands at -4.0, where the left tables begin.
constexpr float kModelScale = 0.2f;

// Three rows from y downwards. An empty first place says so; empty lower
// places stay blank.
void drawTable(const HighScoreEntry* table, float x, float y)
{
    for (int place = 0; place < kHighScorePlaces; ++place) {
        const float rowY = y - kRowSpacing * static_cast<float>(place);
        const char* text = nullptr;
        // Room for the widest int and a whole name field.
        char line[16 + kNameFieldSize];
        // A negative score marks an empty place, while 0 is a real score. A null table counts as
        // empty throughout, so it shows just "none".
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
            drawTextAt(x, rowY, text);
        }
    }
}

} // namespace

// The four tables share one type, so a swapped pair would still compile: the order is googelon,
// vapour, techs, flutter.
void drawHighScores(int christmas, const HighScoreEntry* googelonTable,
                    const HighScoreEntry* vapourTable, const HighScoreEntry* techsTable,
                    const HighScoreEntry* flutterTable, Monster monster, int gameFrame, float steer,
                    DetailLevel detail)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    monster = wholeAndAlive(monster);

    rc::disable(rc::kDepthTest);
    drawPanel(1.0f, 0.42f, -0.6f, 7.1f, detail);

    const float lineWidth = beginPanelModels(detail);

    drawPanelMonster(MonsterType::googelon, monster, -0.8f, 0.14f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(MonsterType::vapour, monster, -0.8f, -0.23f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(MonsterType::techs, monster, 0.14f, 0.1f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(MonsterType::flutter, monster, 0.14f, -0.26f, kModelScale, gameFrame, christmas, steer, detail);

    // Text takes the current width, so the models' wider lines must end before it is drawn.
    rc::lineWidth(lineWidth);
    rc::color4fv(white);
    // beginPanelModels may have turned the test on again, and the models, being nearer, would then
    // hide text behind them.
    rc::disable(rc::kDepthTest);

    drawTextAt(-2.0f, 1.4f, "High Scores");

    // Rows fall at 0.5, 0 and -0.5, which leaves a gap before the lower table starts at -1.5.
    drawTable(googelonTable, -4.0f, 0.5f);
    drawTable(vapourTable, -4.0f, -1.5f);
    drawTable(techsTable, 0.6f, 0.5f);
    drawTable(flutterTable, 0.6f, -1.5f);

    rc::popAttrib();
}

} // namespace stompwick
