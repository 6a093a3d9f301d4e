/*
 * Draws the city from stored drawings where an object's picture is steady, and object by object
 * where it is not. drawStoredCity splits the work: in the normal view each settled object goes to
 * placeObject, which finds or makes a drawing for its model and moves it into place. In the Map
 * view whole runs of settled objects are stored together in one bake, reused until the view or the
 * objects change. settledObject decides for both paths, and the draw callback does the actual
 * drawing.
 */
#include "render/static_city.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "game/object_types.h"
#include "render/lod.h"
#include "render/record.h"
#include "render/scenery_models.h"
#include "render/stored_drawing.h"

namespace stompwick {

namespace {

// drawStoredCity does not test this itself; callers ask through storedCity().
bool storedCityOn = true;
StoredCityCounts counts;

// sizeClass never returns this value: its own special result is INT_MIN + 1.
constexpr int kAnySize = INT_MIN;

// What a single object's drawing depends on besides its position.
struct ModelKey {
    TreeClass kind;
    signed char type;
    // Comparing bits also keeps the map's ordering valid for a NaN, which would break it as a
    // float.
    std::uint32_t y;  // its height, bit for bit (a tree's trunk is drawn from it)
    DetailLevel detail;
    int christmas;
    rc::StateKey state;
    int size;  // kAnySize, or its size on the screen in quarters of an octave
    bool lod;  // level of detail on
    // Every field has to appear in both ties, in the same order; one left out would let different
    // models share a drawing.
    bool operator<(const ModelKey& o) const
    {
        return std::tie(kind, type, y, detail, christmas, state, size, lod) <
               std::tie(o.kind, o.type, o.y, o.detail, o.christmas, o.state, o.size, o.lod);
    }
};

struct Model {
    rc::StoredId id = 0;
    bool live = false;  // cannot be kept: drawn as it always was
};

std::map<ModelKey, Model>& models()
{
    static std::map<ModelKey, Model> m;
    return m;
}

std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The size of an object of the city on the screen, a unit around its foot.
int sizeClass()
{
    // Measured under the current matrix, so the caller must have moved to the object first.
    const float centre[3] = {0.0f, 0.5f, 0.0f};
    const float pixels = currentScreenRadius(centre, 1.0f);
    // Written as a negation so that a NaN is caught too.
    if (!(pixels > 0.0f)) {
        return INT_MIN + 1;  // behind the eye or unknown: drawn in full
    }
    // 100 pixels give log2 6.64, times 4 is 26.6, so class 26; 120 pixels fall in class 27. A
    // class spans a factor of about 1.19 in size.
    return static_cast<int>(std::floor(std::log2(pixels) * 4.0f));
}

void placeObject(const SceneryRecord& object, DetailLevel detail, int christmas,
                 const std::function<void(const SceneryRecord&)>& draw)
{
    // Drawn at the origin and moved there, so that one drawing serves every
    // object of its model.
    SceneryRecord atOrigin = object;
    atOrigin.x = 0.0f;
    atOrigin.z = 0.0f;
    rc::pushMatrix();
    rc::translatef(object.x, 0.0f, object.z);
    // The lookup tries the entry for any size first, then the one for the present size class.
    // Entries whose drawing has become invalid are erased on the way and made again below.
    ModelKey key{object.kind, object.type, bits(object.y), detail, christmas, rc::stateKey(), kAnySize, levelOfDetail()};
    std::map<ModelKey, Model>& table = models();
    auto found = table.find(key);
    if (found == table.end() || (!found->second.live && !rc::storedDrawingValid(found->second.id))) {
        if (found != table.end()) {
            table.erase(found);
        }
        key.size = sizeClass();
        found = table.find(key);
        if (found != table.end() && !found->second.live && !rc::storedDrawingValid(found->second.id)) {
            table.erase(found);
            found = table.end();
        }
    }
    if (found != table.end()) {
        if (found->second.live) {
            draw(atOrigin);
        } else {
            rc::drawStoredDrawing(found->second.id);
        }
    } else {
        Model model;
        model.id = rc::storeDrawing([&] { draw(atOrigin); });
        // An id of 0 means that nothing was stored; the model is remembered as live so that later
        // calls draw it directly without trying again.
        model.live = model.id == 0;
        ++counts.models;
        // A drawing that does not depend on size is filed under kAnySize, where the first lookup
        // finds it at every distance.
        if (model.live || !rc::storedDrawingInfo(model.id).sizeDependent) {
            key.size = kAnySize;
        }
        table[key] = model;
    }
    // The stored drawing may have changed the current texture without useTexture knowing.
    forgetTextureInUse();
    rc::popMatrix();
}

// The Map view's bake: the objects as they were when it was built, and the
// pieces it draws them in.
struct Bake {
    bool built = false;
    DetailLevel detail = DetailLevel::low;
    int christmas = 0;
    bool lod = true;
    rc::StateKey state{};
    rc::Matrix camera{};
    rc::Matrix projection{};
    std::array<int, 4> viewport{};
    std::vector<SceneryRecord> objects;
    struct Piece {
        // A half-open range of indices into objects; the pieces follow the array's order and cover
        // it without gaps.
        std::size_t from, to;
        rc::StoredId id;  // 0: drawn object by object
    };
    std::vector<Piece> pieces;
};

Bake& bake()
{
    static Bake b;
    return b;
}

void releaseBake(Bake& b)
{
    for (const Bake::Piece& piece : b.pieces) {
        rc::releaseStoredDrawing(piece.id);
    }
    b.pieces.clear();
    b.objects.clear();
    b.built = false;
}

// How far the plane may have moved under the bake by rounding, in units.
constexpr float kBakeDrift = 1e-3f;

// Whether the bake still shows `objects`, and by how much the player has
// walked since it was built.
bool bakeHolds(const Bake& b, std::span<const SceneryRecord> objects, DetailLevel detail, int christmas, float& dx,
               float& dz)
{
    // Anything that affects the whole picture must match exactly. Equal object counts also keep
    // the piece ranges valid for the present array.
    if (!b.built || b.detail != detail || b.christmas != christmas || b.lod != levelOfDetail() || b.state != rc::stateKey() ||
        b.camera != rc::modelViewMatrix() || b.projection != rc::projectionMatrix() ||
        b.viewport != rc::currentViewport() || b.objects.size() != objects.size()) {
        return false;
    }
    for (const Bake::Piece& piece : b.pieces) {
        if (piece.id != 0 && !rc::storedDrawingValid(piece.id)) {
            return false;
        }
    }
    bool first = true;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const SceneryRecord& now = objects[i];
        const SceneryRecord& then = b.objects[i];
        const bool settled = settledObject(now);
        if (settled != settledObject(then)) {
            return false;
        }
        // Unsettled objects are drawn from the present array each time, so their changes do not
        // spoil the bake.
        if (!settled) {
            continue;
        }
        if (now.kind != then.kind || now.type != then.type || now.y != then.y) {
            return false;
        }
        // The first settled object sets the shift and the others must agree with it. If it moved
        // by -0.25, one that moved by -0.2495 is within the drift of 0.001, but one at -0.24
        // forces a rebuild.
        const float ox = now.x - then.x;
        const float oz = now.z - then.z;
        if (first) {
            dx = ox;
            dz = oz;
            first = false;
        } else if (std::fabs(ox - dx) > kBakeDrift || std::fabs(oz - dz) > kBakeDrift) {
            return false;
        }
    }
    if (first) {
        dx = dz = 0.0f;
    }
    return true;
}

void buildBake(Bake& b, std::span<const SceneryRecord> objects, DetailLevel detail, int christmas,
               const std::function<void(const SceneryRecord&)>& draw)
{
    releaseBake(b);
    ++counts.bakes;
    b.built = true;
    b.detail = detail;
    b.christmas = christmas;
    b.lod = levelOfDetail();
    b.state = rc::stateKey();
    b.camera = rc::modelViewMatrix();
    b.projection = rc::projectionMatrix();
    b.viewport = rc::currentViewport();
    b.objects.assign(objects.begin(), objects.end());
    std::size_t i = 0;
    // Cuts the array into runs. Settled, settled, unsettled, settled gives the pieces 0 to 2, 2 to
    // 3 and 3 to 4, the middle one with id 0. Keeping the array's order keeps the drawing order
    // too.
    while (i < objects.size()) {
        if (!settledObject(objects[i])) {
            draw(objects[i]);
            b.pieces.push_back({i, i + 1, 0});
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < objects.size() && settledObject(objects[end])) {
            ++end;
        }
        const rc::StoredId id = rc::storeDrawing(
            [&] {
                for (std::size_t k = i; k < end; ++k) {
                    draw(objects[k]);
                }
            },
            rc::kSameParallelView);
        forgetTextureInUse();
        b.pieces.push_back({i, end, id});
        i = end;
    }
}

void drawBake(const Bake& b, std::span<const SceneryRecord> objects, float dx, float dz,
              const std::function<void(const SceneryRecord&)>& draw)
{
    for (const Bake::Piece& piece : b.pieces) {
        if (piece.id == 0) {
            // Uses the present objects, not the bake's copies; they already hold their new
            // positions, so no shift is applied.
            for (std::size_t k = piece.from; k < piece.to; ++k) {
                draw(objects[k]);
            }
            continue;
        }
        rc::pushMatrix();
        rc::translatef(dx, 0.0f, dz);
        rc::drawStoredDrawing(piece.id);
        forgetTextureInUse();
        rc::popMatrix();
    }
}

} // namespace

bool settledObject(const SceneryRecord& object)
{
    switch (object.kind) {
    case TreeClass::tree:
        return object.intact != 0;
    case TreeClass::water:
    case TreeClass::hill:
        return true;
    case TreeClass::building:
        break;
    }
    // An unknown type counts as unsettled, so it reaches the draw callback every time.
    if (object.intact == 0 || !isBuildingType(object.type)) {
        return false;
    }
    // The counter is not part of ModelKey, so a type whose picture depends on it or on the frame
    // number must return false here. A pylon is steady only while its counter is 0.
    switch (asBuildingType(object.type)) {
    case BuildingType::redSignShop:
    case BuildingType::blueSignShop:
    case BuildingType::flameColumn:
        return false;
    case BuildingType::pylon:
        return object.counter == 0;
    default:
        return true;
    }
}

void drawStoredCity(std::span<const SceneryRecord> objects, DetailLevel detail, int christmas, bool map,
                    const std::function<void(const SceneryRecord&)>& draw)
{
    if (map) {
        Bake& b = bake();
        float dx = 0.0f;
        float dz = 0.0f;
        if (bakeHolds(b, objects, detail, christmas, dx, dz)) {
            drawBake(b, objects, dx, dz, draw);
        } else {
            buildBake(b, objects, detail, christmas, draw);
        }
        return;
    }
    // Settled and unsettled objects are drawn in the array's order, not grouped.
    for (const SceneryRecord& object : objects) {
        if (settledObject(object)) {
            placeObject(object, detail, christmas, draw);
        } else {
            draw(object);
        }
    }
}

void setStoredCity(bool on)
{
    // Switching off releases nothing: the models and the bake stay for the next use.
    storedCityOn = on;
}

bool storedCity()
{
    return storedCityOn;
}

StoredCityCounts storedCityCounts()
{
    return counts;
}

} // namespace stompwick
