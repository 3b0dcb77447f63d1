#pragma once
// The menu and race screens' pictures, drawn in code rather than shipped as image files: "padlock"
// (over locked championships), "gear" (the settings button) and "circle" (start lights and touch
// buttons). Each is white or lightly coloured so that an Image's colour can tint it, with smooth
// edges, and is only drawn when first painted.
namespace dirtline {

class SpriteLibrary;

void addUiSprites(SpriteLibrary& sprites);

}  // namespace dirtline
