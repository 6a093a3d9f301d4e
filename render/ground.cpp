#include "render/ground.h"

#include <GL/gl.h>
#include <cmath>

#include "render/gl_lists.h"
#include "render/palette.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

constexpr int kRoadBufferSize = 1000;
constexpr float kRoadHalf = 0.252f;
// Beyond this distance from the plane's origin the arrow shows the way home.
constexpr float kHomingDistance = 36.0f;

void drawHomingArrow(float originX, float originZ)
{
    const float z = originZ == 0.0f ? 0.0001f : originZ;
    float angle = std::atan(originX / z);
    if (z > 0.0f) {
        angle += 3.14159265f;
    }
    angle *= 57.29577951f;

    glPushMatrix();
    glRotatef(angle, 0, 1, 0);
    glColor4fv(red);
    glBegin(GL_QUADS);
    glVertex3f(-0.2f, -0.99f, -1.0f);
    glVertex3f(-0.2f, -0.99f, 1.0f);
    glVertex3f(0.2f, -0.99f, 1.0f);
    glVertex3f(0.2f, -0.99f, -1.0f);
    glEnd();
    glBegin(GL_TRIANGLES);
    glVertex3f(0, -0.99f, -1.75f);
    glVertex3f(-0.5f, -0.99f, -1.0f);
    glVertex3f(0.5f, -0.99f, -1.0f);
    glEnd();
    glPopMatrix();
}

void emitRoadSquare(float cx, float cz, bool textured)
{
    if (textured) {
        glTexCoord2f(0, 1);
    }
    glVertex3f(cx + kRoadHalf, -0.999f, cz - kRoadHalf);
    if (textured) {
        glTexCoord2f(0, 0);
    }
    glVertex3f(cx - kRoadHalf, -0.999f, cz - kRoadHalf);
    if (textured) {
        glTexCoord2f(1, 0);
    }
    glVertex3f(cx - kRoadHalf, -0.999f, cz + kRoadHalf);
    if (textured) {
        glTexCoord2f(1, 1);
    }
    glVertex3f(cx + kRoadHalf, -0.999f, cz + kRoadHalf);
}

void emitCentreMark(float cx, float cz, float hx, float hz)
{
    glVertex3f(cx - hx, -0.998f, cz - hz);
    glVertex3f(cx - hx, -0.998f, cz + hz);
    glVertex3f(cx + hx, -0.998f, cz + hz);
    glVertex3f(cx + hx, -0.998f, cz - hz);
}

} // namespace

float gridShift(float origin)
{
    float shift = origin - static_cast<float>(static_cast<int>(origin));
    if (shift > 0.0f) {
        shift -= 1.0f;
    }
    return shift;
}

void drawGround(const RoadSegment* roadTable, float originX, float originZ, int detail, int christmas,
                int view)
{
    const DisplayListIds& lists = gameState().lists;
    glColor3fv(christmas ? snowWhite : groundGreen);
    if (view == kMapView) {
        callList(lists.dlGroundFar);
    } else if (detail == kDetailHigh) {
        callList(lists.dlGroundTiled);
    } else {
        callList(lists.dlGround);
    }

    drawRoads(roadTable, originX, originZ, christmas, view, detail);

    if (std::sqrt(originX * originX + originZ * originZ) > kHomingDistance) {
        drawHomingArrow(originX, originZ);
    }
}

void drawRoads(const RoadSegment* roadTable, float originX, float originZ, int christmas, int view,
               int detail)
{
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    const DisplayListIds& lists = gameState().lists;

    if (view != kMapView) {
        glColor4fv(christmas ? darkGrey : yellow);
        glLineWidth(1.01f);
        glPushMatrix();
        glTranslatef(gridShift(originX), 0, gridShift(originZ));
        callList(detail == kDetailLow ? lists.dlGridPoints : lists.dlGridMarks);
        glPopMatrix();
    }

    const float reach = view == kMapView ? 50.0f : 8.25f;
    if (roadTable == nullptr) {
        glLineWidth(lineWidth);
        return;
    }

    static RoadSegment nearRoads[kRoadBufferSize];
    int count = 0;
    for (const RoadSegment* s = roadTable; s->kind != kRoadEndMark; ++s) {
        if (std::fabs(s->x + originX) <= reach && std::fabs(s->z + originZ) <= reach &&
            count < kRoadBufferSize - 1) {
            nearRoads[count++] = *s;
        }
    }

    if (count > 0) {
        const bool high = detail == kDetailHigh;
        glColor4fv(high ? white : darkGrey);
        const bool textured = high && useTexture(lists.texRoad);
        glBegin(GL_QUADS);
        for (int i = 0; i < count; ++i) {
            if (nearRoads[i].kind >= 0 && nearRoads[i].kind <= 2) {
                emitRoadSquare(nearRoads[i].x + originX, nearRoads[i].z + originZ, textured);
            }
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);

        glColor4fv(grey55);
        glBegin(GL_QUADS);
        for (int i = 0; i < count; ++i) {
            if (nearRoads[i].kind >= 3) {
                emitRoadSquare(nearRoads[i].x + originX, nearRoads[i].z + originZ, false);
            }
        }
        glEnd();

        if (detail != kDetailLow) {
            glColor4fv(yellow);
            glBegin(GL_QUADS);
            for (int i = 0; i < count; ++i) {
                const float cx = nearRoads[i].x + originX;
                const float cz = nearRoads[i].z + originZ;
                switch (nearRoads[i].kind) {
                case 0:
                    emitCentreMark(cx, cz, 0.13f, 0.04f);
                    break;
                case 1:
                    emitCentreMark(cx, cz, 0.04f, 0.13f);
                    break;
                case 2:
                    emitCentreMark(cx, cz, 0.04f, 0.04f);
                    break;
                default:
                    break;
                }
            }
            glEnd();
        }
    }
    glLineWidth(lineWidth);
}

} // namespace stompwick
