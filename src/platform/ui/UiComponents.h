#pragma once
// Content names of the UI component types. The app calls RegisterUiComponents once at start-up.
//
// Types and their content fields:
//   RectTransform  anchorMin anchorMax pivot sizeDelta anchoredPosition
//   Canvas         sortOrder referenceResolution scaleMode matchWidthOrHeight scaleFactor
//   CanvasGroup    alpha interactable blocksRaycasts ignoreParentGroups
//   RectMask       (none)
//   Image          color raycastTarget sprite texture cornerRadius preserveAspect fillAmount
//   Text           color raycastTarget text fontSize font bold alignment verticalAlignment wrap
//                  autoSize fontSizeMin lineSpacing spriteAsset shadowColor shadowOffset
//   Button         interactable colors targetGraphic pressedScale
//   Slider         the Button fields, direction fillRect handleRect minValue maxValue wholeNumbers value
//   Toggle         the Button fields, graphic isOn
//   EventSystem    (none)
// `colors` is a record: normalColor highlightedColor pressedColor disabledColor colorMultiplier.
namespace Engine {
class ComponentRegistry;
}  // namespace Engine

namespace Engine::Ui {


void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace Engine::Ui
