#pragma once
// Popups made from a template take their texts and buttons by child order: the helpers here find
// the n-th text element and the n-th button of a popup's subtree (from 0), depth first.

#include <functional>
#include <string>

#include "platform/engine.h"

// Active, at scale 1, in its parent.
void ShowPopup(engine::SceneObject& popup);
engine::Text* NthText(engine::SceneObject* popup, int index);
engine::Button* NthButton(engine::SceneObject* popup, int index);
// False when the popup has fewer text elements; the template's text then stays.
bool SetNthText(engine::SceneObject* popup, int index, const std::string& text);
bool AddNthButtonAction(engine::SceneObject* popup, int index, std::function<void()> action);

// A text asset of the content folder by path without extension; empty when missing.
std::string LoadTextAsset(const std::string& path);
