#pragma once
// Finds the 3D object under the pointer: a ray from the main camera through the pointer into the
// scene's colliders. Our scenes are flat, so the camera looks straight along +z and a collider is
// a box; the nearest box the ray enters is hit.
#include <vector>

#include "platform/engine.h"

struct Point3D {
    float x = 0, y = 0, z = 0;
};

// The scene's camera: maps a screen point to a ray origin on its plane.
class Camera3D : public engine::Behaviour {
  public:
    bool isMain = true;
    Point3D position{0, 0, -10};
    float unitsPerPoint = 1.0f;  // world units per screen point

    Point3D ScreenToWorld(engine::Vec2 screen) const {
        return {position.x + (screen.x - engine::kScreenWidth / 2) * unitsPerPoint,
                position.y + (screen.y - engine::kScreenHeight / 2) * unitsPerPoint, position.z};
    }
    // the first camera marked main in the current scene, or none
    static Camera3D* Main();
};

class BoxCollider : public engine::Behaviour {
  public:
    Point3D center;
    Point3D size{1, 1, 1};
};

class TargetPoint : public engine::Behaviour {
  public:
    Camera3D* _mainCam = nullptr;

    void Awake() override { _mainCam = Camera3D::Main(); }
    engine::SceneObject* GetClickedObject() const;
};
