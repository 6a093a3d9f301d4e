/*
 * Shows what a finished game destroyed: a panel, a headline, a line of text for each kind of
 * vehicle and a turning model of it. doSummary copies the kills out of their VehicleType order
 * into rows of its own, then walks those rows twice, for the texts and then for the models,
 * leaving out kinds with no kills. Wording and placement come from a table indexed by row, so a
 * new kind has to be added to the enum, the table, both orders, the counts and drawModel together.
 */
#include "render/record.h"
#include "render/catalogue.h"

#include <cstdio>

#include "game/records.h"
#include "game/report.h"
#include "render/army.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

// One kind of vehicle on the summary: its line and its turning model.
struct SummaryRow {
    // Both wordings are printf formats that take the count as their one unsigned argument.
    const char* singular;
    const char* plural;
    float textX, textY;
    // Not in the text's scale: models stand at z = 7.1, 1.9 from the camera, while the text plane
    // is 9 away. A model at x = -0.65 therefore appears over text x of about -3.1 (-0.65 * 9 /
    // 1.9).
    float modelX, modelY;
    float turn; // degrees, added to the common spin
    float scale;
};

// The values index kRows and the counts, so their order must match the table's.
enum Row { kRowFighter, kRowTank, kRowLauncher, kRowMaser, kRowHelo, kRowBomber, kRowMechaG,
           kRowHunter, kRowHero, kRowCount };

// Text rows in the order they are drawn; the models follow the same order
// except that the maser comes before the helo.
constexpr SummaryRow kRows[kRowCount] = {
    {"%1u Fighter", "%1u Fighters", -4.2f, -2.3f, -0.65f, -0.3f, 180, 0.6f},
    {"%1u Tank", "%1u Tanks", -4.1f, -1.0f, -0.65f, -0.1f, 270, 0.33f},
    {"%1u Launcher", "%1u Launchers", 1.0f, -2.3f, 0.5f, -0.35f, 270, 0.33f},
    {"%1u Maser", "%1u Masers", -1.4f, -2.8f, -0.1f, -0.42f, 45, 0.05f},
    {"%1u Helo", "%1u Helos", 2.1f, -1.0f, 0.65f, 0.0f, 180, 0.3f},
    {"%1u Bomber", "%1u Bombers", -1.4f, -1.0f, 0.0f, 0.0f, 0, 0.75f},
    {"%1u MechaG", "%1u MechaGs", 1.4f, -4.7f, 0.6f, -0.6f, 90, 0.25f},
    {"%1u Hunter", "%1u Hunters", -1.3f, -4.7f, -0.1f, -0.8f, 180, 0.3f},
    {"%1u Hero", "%1u Heros", -4.0f, -4.7f, -0.6f, -0.61f, 180, 0.25f},
};

// Each row must appear once in both orders. A forgotten entry would leave a zero at the end, which
// is kRowFighter, and draw the fighter twice.
constexpr Row kTextOrder[kRowCount] = {kRowFighter, kRowTank,   kRowLauncher, kRowHelo, kRowMaser,
                                       kRowBomber,  kRowMechaG, kRowHunter,   kRowHero};
constexpr Row kModelOrder[kRowCount] = {kRowFighter, kRowTank,   kRowLauncher, kRowMaser, kRowHelo,
                                        kRowBomber,  kRowMechaG, kRowHunter,   kRowHero};

// Draws at the origin of the current matrix; the caller has already placed, turned and scaled it.
// The helo's angle advances 9 degrees a frame and so repeats every 40 frames, the bomber's 2
// degrees and every 180.
void drawModel(Row row, int gameFrame, DetailLevel detail)
{
    const DisplayListIds& lists = catalogue().lists;
    switch (row) {
    case kRowFighter:
        drawFighter();
        break;
    case kRowTank:
        rc::callMesh(lists.dlTank);
        break;
    case kRowLauncher:
        rc::callMesh(lists.dlLauncher);
        break;
    case kRowMaser:
        rc::callMesh(lists.dlMaser);
        break;
    case kRowHelo:
        drawHelo((gameFrame * 9) % 360, 0);
        break;
    case kRowBomber:
        drawBomber((gameFrame * 2) % 360);
        break;
    case kRowMechaG:
        drawMechaG(50, gameFrame, detail);
        break;
    case kRowHunter:
        drawHunter(20);
        break;
    case kRowHero:
        drawHero(1, 100, gameFrame, 0, 0, detail);
        break;
    case kRowCount:
        break;
    }
}

// Others having joined outranks the type, which is then not looked at. Null means the type is no
// monster, and the caller must check for it before formatting.
const char* headlineFormat(MonsterType type, int monstersJoined)
{
    if (monstersJoined) {
        return "The monsters destroyed %s";
    }
    return isMonsterType(type) ? monsterInfo(type).headline : nullptr;
}

} // namespace

void doSummary(const GameSummary& summary, int gameFrame, DetailLevel detail)
{
    auto kills = [&summary](VehicleType type) { return summary.kills[vehicleTypeIndex(type)]; };
    using T = VehicleType;
    int counts[kRowCount] = {};
    counts[kRowFighter] = kills(T::fighter);
    counts[kRowTank] = kills(T::tank);
    counts[kRowLauncher] = kills(T::launcher);
    counts[kRowMaser] = kills(T::maser);
    counts[kRowHelo] = kills(T::helo);
    counts[kRowBomber] = kills(T::bomber);
    counts[kRowMechaG] = kills(T::mechaG);
    counts[kRowHunter] = kills(T::hunter);
    counts[kRowHero] = kills(T::hero);

    rc::pushAttrib(rc::kDepthBufferBit);
    // In tenths of a degree, so the models turn one degree a frame: at deadFrames 370 this is 3700
    // % 3600 = 100, or 10 degrees.
    const int spin = (summary.deadFrames * 10) % 3600;

    // The panel is nearer the camera than the text plane, so with the depth test on it could hide
    // the lines written after it.
    rc::disable(rc::kDepthTest);
    drawPanel(0.97f, 0.25f, -1.05f, 7.0f, detail);

    rc::color4fv(white);
    bool anything = false;
    for (int c : counts) {
        anything = anything || c > 0;
    }
    if (const char* format = headlineFormat(summary.monsterType, summary.monstersJoined)) {
        char headline[64];
        std::snprintf(headline, sizeof headline, format, anything ? ":" : " nothing.");
        drawTextAt(-4.25f, 0.5f, headline);
    } else {
        // Only the headline is lost here; the rows below are still drawn.
        reportError("Bogus Monster! (doSummary)");
    }

    for (Row row : kTextOrder) {
        if (counts[row] <= 0) {
            continue;
        }
        const SummaryRow& r = kRows[row];
        char line[48];
        std::snprintf(line, sizeof line, counts[row] == 1 ? r.singular : r.plural,
                      static_cast<unsigned>(counts[row]));
        drawTextAt(r.textX, r.textY, line);
    }

    // The line width is handed back separately at the end, because the attributes pushed above
    // cover only the depth state.
    const float lineWidth = beginPanelModels(detail);
    for (Row row : kModelOrder) {
        if (counts[row] <= 0) {
            continue;
        }
        const SummaryRow& r = kRows[row];
        rc::pushMatrix();
        // The calls apply to the model in reverse: it is scaled, turned about its own upright
        // axis, then moved, so it spins in place instead of circling the panel.
        rc::translatef(r.modelX, r.modelY, 7.1f);
        rc::rotatef(static_cast<float>(spin) * 0.1f + r.turn, 0.0f, 1.0f, 0.0f);
        rc::scalef(r.scale, r.scale, r.scale);
        drawModel(row, gameFrame, detail);
        rc::popMatrix();
    }

    rc::popAttrib();
    rc::lineWidth(lineWidth);
}

} // namespace stompwick
