// GLU-like shapes, tessellated as GLU does (same vertices, same order). A
// sphere drawn at frame time is the unit sphere's mesh, scaled.
#pragma once

namespace stompwick::rc {

void disk(double innerRadius, double outerRadius, int slices, int loops);
void sphere(double radius, int slices, int stacks);

} // namespace stompwick::rc
