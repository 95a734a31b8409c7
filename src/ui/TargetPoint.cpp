/*
 * Picks the scene object under the pointer: Awake caches the main camera, and GetClickedObject
 * walks the current scene, testing a ray from that camera against the enabled box colliders and
 * keeping the nearest.
 */
#include "ui/TargetPoint.h"

#include <limits>

Camera3D* Camera3D::Main() {
    Camera3D* found = nullptr;
    engine::Current().CurrentScene().Walk(
        [&found](engine::SceneObject& o, int) {
            // The callback returns nothing, so it can't end the walk; this check keeps the first
            // match.
            if (found != nullptr) return;
            if (auto* cam = o.Get<Camera3D>(); cam != nullptr && cam->isMain) found = cam;
        },
        true);
    return found;
}

engine::SceneObject* TargetPoint::GetClickedObject() const {
    if (_mainCam == nullptr) return nullptr;
    const Point3D origin = _mainCam->ScreenToWorld(engine::Current().PointerPosition());
    engine::SceneObject* hit = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    engine::Current().CurrentScene().Walk(
        [&](engine::SceneObject& o, int) {
            const BoxCollider* box = o.Get<BoxCollider>();
            if (box == nullptr || !box->enabled) return;
            const bool inside = origin.x >= box->center.x - box->size.x / 2 &&
                                origin.x <= box->center.x + box->size.x / 2 &&
                                origin.y >= box->center.y - box->size.y / 2 &&
                                origin.y <= box->center.y + box->size.y / 2;
            const float entry = box->center.z - box->size.z / 2;
            const float far = box->center.z + box->size.z / 2;
            if (!inside || far < origin.z) return;  // behind the camera
            // A camera inside the box counts as distance 0. With the camera at z -10 and a unit
            // box centred at 0, entry is -0.5 and the distance 9.5.
            const float distance = entry > origin.z ? entry - origin.z : 0.0f;
            // Strictly less: of two boxes equally near, the one walked first stays.
            if (distance < nearest) {
                nearest = distance;
                hit = &o;
            }
        },
        true);
    return hit;
}
