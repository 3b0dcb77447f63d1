/*
 * Fills one card of the track strip from the track name stored in its play button's LoadTrack
 * call. That name has to be in place before Start, which is why the menu writes it in Awake. The
 * same name serves twice, in lower case as the sprite key and in upper case on the label.
 */
#include "frontend/RacePicture.h"

#include <algorithm>
#include <cctype>

#include "frontend/MenuSupport.h"
#include "frontend/TrackPicture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dirtline {

void RacePicture::fields(FieldVisitor& v) {
    v("playButton", playButton);
    v("label", label);
    v("raceNumber", raceNumber);
}

std::string RacePicture::TrackSceneOf(const Button& button) {
    // The first LoadTrack call decides; later ones are ignored.
    for (const PersistentCall& call : button.onClick.persistentCalls)
        if (call.operation == "LoadTrack") return call.stringArgument;
    return "";
}

void RacePicture::Start() {
    const std::string scene = TrackSceneOf(menu::required(playButton, "playButton"));
    if (scene.empty()) throw std::runtime_error("RacePicture: 'playButton' loads no track");
    std::string file = scene;
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (auto* image = gameObject().GetComponent<Image>()) image->sprite = std::string(TrackPicture::spritePrefix) + file;
    std::string upper = scene;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (label) label->text = "RACE " + std::to_string(raceNumber) + "  " + upper;
}

}  // namespace dirtline
