/*
 * Moves the live camera from the lower right start toward the upper left target while zooming, as
 * a task that advances once a frame. CameraMovingSet places the camera, clears both progress
 * values and starts the task; CorStop and OriPosSet end it by resetting the handle.
 */
#include "stages/ScheduleCameraEffect.h"

#include <algorithm>

void ScheduleCameraEffect::Place(float x, float y) {
    if (!liveCamera) return;
    liveCamera->x = x;
    liveCamera->y = y;
    liveCamera->z = -10;
}

void ScheduleCameraEffect::CameraMovingSet() {
    oriPositon = {static_cast<float>(leftPos), static_cast<float>(upPos), -10};
    upDownTime = 0;
    Place(static_cast<float>(rightPos), static_cast<float>(downPos));
    waitTime = 0;
    if (liveCamera && liveCamera->orthographicSize == sizeB) liveCamera->orthographicSize = sizeA;
    changeSizeA = sizeA;
    changeSizeB = sizeB;
    cameraCor.Reset();
    cameraCor = StartTask(CameraMoving());
}

engine::Task ScheduleCameraEffect::CameraMoving() {
    for (;;) {
        co_await engine::NextFrame();
        if (!liveCamera) co_return;
        const float dt = static_cast<float>(engine::Time().SmoothDeltaTime());
        waitTime += dt * zoomCount;
        upDownTime += dt * moveCount;
        if (waitTime >= 1 && upDownTime >= 1) break;
        // Zoom and pan have their own rates, so one can pass 1 while the other still runs; the cap
        // keeps it from overshooting.
        const float zoom = std::min(waitTime, 1.0f);
        const float pan = std::min(upDownTime, 1.0f);
        liveCamera->orthographicSize = changeSizeA + (changeSizeB - changeSizeA) * zoom;
        // With x at 2, the target at -2 and pan at 0.25, this frame moves x by -1 to 1.
        liveCamera->x += (oriPositon.x - liveCamera->x) * pan;
        liveCamera->y += (oriPositon.y - liveCamera->y) * pan;
    }
    upDownTime = 0;
    if (liveCamera->y == static_cast<float>(upPos))
        Place(static_cast<float>(rightPos), static_cast<float>(downPos));
    waitTime = 0;
    if (liveCamera->orthographicSize == sizeB) {
        liveCamera->orthographicSize = sizeA;
        changeSizeA = sizeA;
        changeSizeB = sizeB;
    }
}

void ScheduleCameraEffect::OriPosSet() {
    CorStop();
    Place(0, -26);
    if (liveCamera) liveCamera->orthographicSize = 6.4f;
}

void ScheduleCameraEffect::CorStop() { cameraCor.Reset(); }
