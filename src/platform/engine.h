// Engine runtime adapter: the one header game code includes for scenes, objects, behaviours,
// UI elements, input, timed tasks, time, the local store, resources, audio, random numbers and
// the application.
#pragma once

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalStore.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/StoreKey.h"
#include "platform/engine/Task.h"
#include "platform/engine/Ui.h"
