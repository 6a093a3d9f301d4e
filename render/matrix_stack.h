// The recorder's matrix stacks: the model-view moves the vertices of a run
// as they are given, the projection goes with each draw. Column-major, as
// GL keeps them; while a mesh is recorded the moves are recorded into it.
#pragma once

#include <array>

namespace stompwick::rc {

using Matrix = std::array<float, 16>;

enum MatrixMode : int { kModelView, kProjection };

void matrixMode(MatrixMode mode);
void loadIdentity();
void loadMatrix(const Matrix& m);
void multMatrix(const Matrix& m);
void pushMatrix();
void popMatrix();
void translatef(float x, float y, float z);
void rotatef(float degrees, float x, float y, float z);
void scalef(float x, float y, float z);
void perspective(double fovyDegrees, double aspect, double zNear, double zFar);
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ);
void ortho(double left, double right, double bottom, double top, double zNear, double zFar);
Matrix modelViewMatrix();
int modelViewDepth();
Matrix projectionMatrix();

} // namespace stompwick::rc
