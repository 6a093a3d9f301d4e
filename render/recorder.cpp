#include "render/recorder.h"

#include "game/report.h"

namespace stompwick::rc::detail {

// Never destroyed, like the backend's slot: contexts that go after main
// still reset it.
Recorder& rec()
{
    static auto* r = new Recorder();
    return *r;
}

void misuse(const char* what)
{
    ++rec().errors;
    reportError(what);
}

bool compilingOp(OpKind kind, unsigned u, float a, float b, float c, float d)
{
    Recorder& r = rec();
    if (r.compiling == 0) {
        return false;
    }
    r.meshes[r.compiling].ops.push_back(Op{kind, u, {a, b, c, d}});
    return true;
}

} // namespace stompwick::rc::detail
