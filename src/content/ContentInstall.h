#pragma once
// The look of the game, installed once with the game: the model library learns to build models
// from data/models/.
namespace dirtline {

class Engine;

void installContent(Engine& engine);

}  // namespace dirtline
