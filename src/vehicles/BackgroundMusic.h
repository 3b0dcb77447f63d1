#pragma once
// Puts the scene's music on: before its first frame it adds a flat, looping audio source with
// SoundClip to its own object and hands it to the scene's SoundManager, which plays it.
#include <string>

#include "platform/scene/Component.h"

namespace dirtline {

class AudioSource;
class SoundManager;

class BackgroundMusic : public Behaviour {
    DIRTLINE_COMPONENT(BackgroundMusic)
public:
    std::string SoundClip;  // a sound in data/sounds/

    void fields(FieldVisitor& v) override { v("SoundClip", SoundClip); }
    void Start() override;

private:
    // Only good during Start: the SoundManager owns and may destroy the source afterwards.
    AudioSource* _source = nullptr;
    SoundManager* _soundManager = nullptr;
};

}  // namespace dirtline
