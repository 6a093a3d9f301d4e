/*
 * Keeps the current model-view and projection matrices as two stacks in the shared Recorder and
 * changes the top of whichever one the matrix mode selects. While a mesh is being compiled, the
 * operations go into that mesh's list and leave the stacks alone. Otherwise they multiply on the
 * right of the top matrix, so the transform given last reaches a vertex first. Changes to the
 * projection also raise projectionDirty. The projection and camera builders end in multMatrix and
 * so follow the same two paths.
 */
#include "render/matrix_stack.h"

#include <cmath>

#include "render/recorder.h"

namespace stompwick::rc {

namespace detail {

// Column-major a * b: element (row, column) sits at column * 4 + row. The result is built in a
// separate matrix, so the caller may assign it over either operand.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
    return out;
}

} // namespace detail

using namespace detail;

namespace {

// The reference points into a vector, so it must not be held across a push on the same stack.
Matrix& top()
{
    Recorder& r = rec();
    return r.mode == kModelView ? r.modelView.back() : r.projection.back();
}

void touched()
{
    if (rec().mode == kProjection) {
        rec().projectionDirty = true;
    }
}

void applyMatrix(const Matrix& m)
{
    top() = multiply(top(), m);
    touched();
}

} // namespace

void matrixMode(MatrixMode mode)
{
    if (compilingOp(OpKind::kMatrixMode, static_cast<unsigned>(mode))) {
        return;
    }
    rec().mode = mode;
}

void loadIdentity()
{
    if (compilingOp(OpKind::kLoadIdentity)) {
        return;
    }
    top() = kIdentity;
    touched();
}

void loadMatrix(const Matrix& m)
{
    // There is no load operation to record, so a load is compiled as an identity followed by a
    // multiplication, which leaves the same matrix.
    if (rec().compiling != 0) {
        compilingOp(OpKind::kLoadIdentity);
        multMatrix(m);
        return;
    }
    top() = m;
    touched();
}

void multMatrix(const Matrix& m)
{
    Recorder& r = rec();
    if (r.compiling != 0) {
        Mesh& mesh = r.meshes[r.compiling];
        // The operation carries only an index into the mesh's matrices, so the matrix is stored
        // first: the first one gets index 0.
        mesh.matrices.push_back(m);
        compilingOp(OpKind::kMultMatrix, static_cast<unsigned>(mesh.matrices.size() - 1));
        return;
    }
    applyMatrix(m);
}

void pushMatrix()
{
    if (compilingOp(OpKind::kPush)) {
        return;
    }
    Recorder& r = rec();
    std::vector<Matrix>& stack = r.mode == kModelView ? r.modelView : r.projection;
    // GL's stacks hold 32 model-view and 2 projection matrices at least;
    // beyond that a push is an error and changes nothing.
    if (stack.size() >= (r.mode == kModelView ? 32u : 4u)) {
        misuse("Matrix stack overflow");
        return;
    }
    // The copy leaves the current matrix as it was, so nothing is marked dirty here, unlike in
    // popMatrix.
    stack.push_back(stack.back());
}

void popMatrix()
{
    if (compilingOp(OpKind::kPop)) {
        return;
    }
    Recorder& r = rec();
    std::vector<Matrix>& stack = r.mode == kModelView ? r.modelView : r.projection;
    // The bottom matrix stays, because top() and the getters call back() without checking for an
    // empty stack.
    if (stack.size() <= 1) {
        misuse("Matrix stack underflow");
        return;
    }
    stack.pop_back();
    touched();
}

void translatef(float x, float y, float z)
{
    if (compilingOp(OpKind::kTranslate, 0, x, y, z)) {
        return;
    }
    // Only the last column changes.
    Matrix& m = top();
    // Equals multiplying by a translation matrix: after a scale by 2, moving x by 3 adds 6 to
    // m[12].
    for (int row = 0; row < 4; ++row) {
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    }
    touched();
}

void rotatef(float degrees, float x, float y, float z)
{
    if (compilingOp(OpKind::kRotate, 0, degrees, x, y, z)) {
        return;
    }
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of no length has no direction and would divide by zero, so the matrix stays as it
    // is.
    if (length == 0.0f) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    // Written column by column: 90 degrees about z gives a first column of (0, 1, 0), turning x
    // towards y.
    const Matrix r = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                      t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                      t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                      0,                 0,                 0,                 1};
    applyMatrix(r);
}

void scalef(float x, float y, float z)
{
    if (compilingOp(OpKind::kScale, 0, x, y, z)) {
        return;
    }
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
    touched();
}

void perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double radians = fovyDegrees / 2.0 * 3.14159265358979323846 / 180.0;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // A degenerate volume returns before anything is multiplied or recorded.
    if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) {
        return;
    }
    const double cotangent = std::cos(radians) / sine;
    Matrix m = kIdentity;
    m[0] = static_cast<float>(cotangent / aspect);
    m[5] = static_cast<float>(cotangent);
    m[10] = static_cast<float>(-(zFar + zNear) / deltaZ);
    // Puts -z into w, so the later division shrinks what is far. With near 1 and far 3, m[10] is
    // -2 and m[14] is -3: z = -1 ends at depth -1 and z = -3 at 1.
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * zNear * zFar / deltaZ);
    m[15] = 0.0f;
    multMatrix(m);
}

void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ)
{
    auto normalise = [](double* v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l != 0.0) {
            v[0] /= l;
            v[1] /= l;
            v[2] /= l;
        }
    };
    auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    double up[3] = {upX, upY, upZ};
    normalise(forward);
    double side[3];
    cross(forward, up, side);
    normalise(side);
    // Recomputes up at right angles to both others; it needs no normalising, as side and forward
    // are perpendicular unit vectors. The up passed in must not lie along the view direction, or
    // side comes out zero.
    cross(side, forward, up);
    Matrix m = kIdentity;
    // The axes go in as rows, the inverse of the camera's rotation; forward is negated because the
    // eye looks down -z.
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = static_cast<float>(side[i]);
        m[i * 4 + 1] = static_cast<float>(up[i]);
        m[i * 4 + 2] = static_cast<float>(-forward[i]);
    }
    multMatrix(m);
    if (rec().compiling != 0) {
        translatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
    } else {
        translatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
    }
}

void ortho(double left, double right, double bottom, double top, double zNear, double zFar)
{
    if (right == left || top == bottom || zFar == zNear) {
        return;
    }
    Matrix m = kIdentity;
    // Maps each range onto -1 to 1: with left 0 and right 800 the scale is 0.0025 and the offset
    // -1, so 800 lands on 1.
    m[0] = static_cast<float>(2.0 / (right - left));
    m[5] = static_cast<float>(2.0 / (top - bottom));
    m[10] = static_cast<float>(-2.0 / (zFar - zNear));
    m[12] = static_cast<float>(-(right + left) / (right - left));
    m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
    m[14] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    multMatrix(m);
}

Matrix modelViewMatrix()
{
    // A copy of the model-view top whatever the matrix mode, so later changes to the stack don't
    // reach the caller.
    return rec().modelView.back();
}

int modelViewDepth()
{
    return static_cast<int>(rec().modelView.size());
}

Matrix projectionMatrix()
{
    return rec().projection.back();
}

} // namespace stompwick::rc
